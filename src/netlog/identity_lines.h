// The identity of a roster entry as the screens, the log and the printer show it: a lead
// (an indent, the entry number), the callsign, then name, location and state/ZIP at the
// print zones; or the printer's line at its fixed tab columns.
#pragma once
#include <optional>
#include <string_view>

#include "netlog/net_state.h"
#include "text/print_channel.h"

namespace netlog {

// What stands between the entry number and the callsign.
enum class NumberGap {
  blank,            // " 3  W1ABC": the roster page and the roger batch
  full_stop,        // " 3 . W1ABC": the log's check-in and member list
  callsign_column,  // the callsign at column 5 whatever the number's width: the check-in screen
  zone,             // the callsign at the next zone: the added-traffic and mistaken-entry records
};

// The part of an identity line before the callsign.
struct IdentityLead {
  std::string_view indent = {};    // printed first (the printer's four blanks)
  std::optional<int> number = {};  // the entry number in the number format, when shown
  NumberGap gap = NumberGap::blank;
};

// The lead, the callsign, then name, location and state/ZIP each after a zone advance, and
// the line end.
void print_identity_line(console::PrintChannel& out, const IdentityLead& lead,
                         const members::StationIdentity& station);

// The printer's identity line: the number, then the callsign, name, location and state/ZIP
// at columns 5, 15, 40 and 60, and the line end.
void print_columned_identity(console::PrintChannel& out, int n,
                             const members::StationIdentity& station);

}  // namespace netlog
