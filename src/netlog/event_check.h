// Whether an event is one the screens could have made at its point in the net: every text no
// longer than a typed line, a station's identity either a member's fields at their widths or
// a stranger's callsign with "???", every entry, item and page one the net holds. A journal's
// reader, resume, the reports and a follower check each event through this before applying it.
#pragma once
#include <string>

#include "netlog/events.h"

namespace netlog {

// Empty when the state can take the event; else what is wrong, naming the field
// ("\"through\" is 51, not the roster's last entry (5)").
std::string event_fault(const NetState& state, const Event& event);

}  // namespace netlog
