// The events of a running net, one value each, and the one function that applies an event
// to the net's state. A screen asks the operator, builds the event and records it; replaying
// a net's events in order on a fresh NetState rebuilds the net exactly.
//
// How a reader of a log (rather than a journal) produces the same events: every record of the
// log stands for one event, in the order written. A check-in record gives CheckIn (its summary
// split into the typed lines at the list letters "P-", "R-", "C-" behind the indents of one,
// two and three blanks, which a reader can only guess when a line holds such a run itself:
// the journal holds the lines one by one); "* ROGERED" gives RogerBatch (it covers the entries
// from the last one rogered to the last checked in); the handled-traffic heading with its
// detail line gives TrafficHandled; a "Comments" record, Comment; "* STATION CLOSING",
// StationClosed; "* ADDED TRAFFIC", TrafficAdded; "* MISTAKEN ENTRY", CallsignCorrected;
// "* NET CLOSED" with the member list, NetClosed; "* NET RESUMED", NetResumed; and the line
// "* NET CONTROL STATION - " behind it, NcsHandedOver. RosterRead writes no log line.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "netlog/net_state.h"

namespace netlog {

// A station checks in as entry `entry` (the roster's count + 1). `entered` is the callsign as
// the roster prompt took it (blank-filled); the identity is the one found in the member
// directory, or the callsign and "???" three times. `traffic` holds the lines filed, one by one as
// typed ("P-1 TO PARIS"); a line the full list refused is not among them. The net control
// station (entry 1, at set-up) has no summary and no status line and is never rogered.
struct CheckIn {
  int entry = 0;
  std::string entered;
  members::StationIdentity identity;
  std::vector<std::string> traffic;
  std::string dtg;
  bool net_control = false;
  friend bool operator==(const CheckIn&, const CheckIn&) = default;
};

// The check-ins after `last_rogered` up to `through` are rogered.
struct RogerBatch {
  int through = 0;
  friend bool operator==(const RogerBatch&, const RogerBatch&) = default;
};

// Item `item` of the list is passed to the station `passed_to` at `dtg`; the item gains the
// list's handling clause.
struct TrafficHandled {
  TrafficKind list = TrafficKind::Priority;
  int item = 0;
  std::string passed_to;
  std::string dtg;
  friend bool operator==(const TrafficHandled&, const TrafficHandled&) = default;
};

struct Comment {
  int entry = 0;
  std::string text;
  std::string dtg;
  friend bool operator==(const Comment&, const Comment&) = default;
};

struct StationClosed {
  int entry = 0;
  std::string dtg;
  friend bool operator==(const StationClosed&, const StationClosed&) = default;
};

// One line of traffic added to an entry ("R-3 TO OMAHA"), filed in the list its letter names;
// a line that names no list is recorded (and logged) but changes nothing.
struct TrafficAdded {
  int entry = 0;
  std::string line;
  std::string dtg;
  friend bool operator==(const TrafficAdded&, const TrafficAdded&) = default;
};

// The entry takes the identity found for the corrected callsign; summary and status stay.
struct CallsignCorrected {
  int entry = 0;
  members::StationIdentity identity;
  friend bool operator==(const CallsignCorrected&, const CallsignCorrected&) = default;
};

struct NetClosed {
  std::string dtg;
  friend bool operator==(const NetClosed&, const NetClosed&) = default;
};

// The net is carried on by a new run of the program, after a crash or on another machine.
struct NetResumed {
  std::string dtg;
  friend bool operator==(const NetResumed&, const NetResumed&) = default;
};

// A relief station takes over as net control.
struct NcsHandedOver {
  std::string callsign;
  std::string dtg;
  friend bool operator==(const NcsHandedOver&, const NcsHandedOver&) = default;
};

// The roster was read through to its last page, or paged on: the pending roger may clear
// and the next page's start moves. No log line.
struct RosterRead {
  int next_page_start = 1;
  bool roger_cleared = false;
  friend bool operator==(const RosterRead&, const RosterRead&) = default;
};

using Event =
    std::variant<CheckIn, RogerBatch, TrafficHandled, Comment, StationClosed, TrafficAdded,
                 CallsignCorrected, NetClosed, NetResumed, NcsHandedOver, RosterRead>;

// The event's kind as the journal names it: "check_in", "roger_batch", ...
std::string_view kind_name(const Event& event);

// Changes the state as the event says. An event naming an entry or an item that the state
// does not hold throws std::out_of_range (a journal's reader checks before applying).
void apply(NetState& state, const Event& event);

// True when the state holds what the event names (its entry, its item, room in its list).
bool applies_to(const NetState& state, const Event& event);

}  // namespace netlog
