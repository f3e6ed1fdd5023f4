// The four screen lines of one roster entry, as the roster page and the roger batch show it:
// the identity line, the traffic summary, the status line and an empty line.
#pragma once
#include "flow/program.h"
#include "text/print_channel.h"

namespace netops {

// Entry number n in the number format, a blank and the callsign, then name, location and
// state/ZIP each at the next zone; the summary and status line each after three blanks.
void show_roster_entry(console::PrintChannel& out, int n, const netlog::RosterEntry& entry);

}  // namespace netops
