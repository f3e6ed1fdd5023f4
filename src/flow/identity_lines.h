// The identity lines of a roster entry are shared by the screens, the log and the printer.
#pragma once
#include "flow/program.h"
#include "netlog/identity_lines.h"

namespace flow {
using netlog::IdentityLead;
using netlog::NumberGap;
using netlog::print_columned_identity;
using netlog::print_identity_line;
}  // namespace flow
