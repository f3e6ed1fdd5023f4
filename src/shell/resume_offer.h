// The start-up's offer of an open net: when the working directory holds a log whose last net
// is open, whose journal matches it and which no running copy holds, the operator may carry
// that net on before the main menu comes up.
#pragma once
#include <optional>
#include <string>

#include "flow/program.h"
#include "netlog/resume.h"

namespace shell {

// The plan for the net to offer, or nothing.
std::optional<netlog::ResumePlan> net_to_offer(const console::Disk& disk);

// Shows the net found and asks "Resume This Net <Y/N> "; Y resumes it, N (or no net to offer)
// goes to the main menu.
flow::ScreenId offer_resume(flow::Program& program);

}  // namespace shell
