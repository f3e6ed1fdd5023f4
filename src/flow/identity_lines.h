// The identity of a roster entry as the screens, the log and the printer show it: name,
// location and state/ZIP at the print zones, or the printer's fixed columns.
#pragma once
#include "console/print_channel.h"
#include "flow/program.h"

namespace flow {

// Name, location and state/ZIP, each after a zone advance.
void print_zoned_fields(console::PrintChannel& out, const RosterEntry& entry);

// The printer's identity line: the number, then the callsign, name, location and state/ZIP
// at columns 5, 15, 40 and 60, and the line end.
void print_columned_identity(console::PrintChannel& out, int n, const RosterEntry& entry);

}  // namespace flow
