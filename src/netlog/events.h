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
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "netlog/net_state.h"

namespace netlog {

// One value of an event as the journal holds it: its member name and, for a number, the
// highest value it may take (the lowest is 1). A station's identity is held as its four
// members "callsign", "name", "location" and "state_zip". Each event lists its values in
// `fields()`, in the order the journal's reader takes them; the journal writes and reads every
// kind from it.
template <class Event, class Value>
struct Field {
  std::string_view name;
  Value Event::*member;
  int high = 0;
};
template <class Event, class Value>
constexpr Field<Event, Value> field(std::string_view name, Value Event::*member, int high = 0) {
  return {name, member, high};
}

// Where a check-in's identity came from: the member file (or "???" when the callsign is in
// none), or the licence database when the net fills a non-member's identity from it. The
// journal marks the second only, so that a check-in of the member file reads as it always has.
enum class IdentitySource { member_file, licences };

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
  IdentitySource identity_from = IdentitySource::member_file;
  friend bool operator==(const CheckIn&, const CheckIn&) = default;
  static constexpr auto fields() {
    return std::tuple{field("entry", &CheckIn::entry, roster_capacity),
                      field("entered", &CheckIn::entered),
                      field("identity", &CheckIn::identity),
                      field("dtg", &CheckIn::dtg),
                      field("net_control", &CheckIn::net_control),
                      field("traffic", &CheckIn::traffic),
                      field("identity_from", &CheckIn::identity_from)};
  }
};

// The check-ins after `last_rogered` up to `through` are rogered.
struct RogerBatch {
  int through = 0;
  friend bool operator==(const RogerBatch&, const RogerBatch&) = default;
  static constexpr auto fields() {
    return std::tuple{field("through", &RogerBatch::through, roster_capacity)};
  }
};

// Item `item` of the list is passed to the station `passed_to` at `dtg`; the item gains the
// list's handling clause.
struct TrafficHandled {
  TrafficKind list = TrafficKind::Priority;
  int item = 0;
  std::string passed_to;
  std::string dtg;
  friend bool operator==(const TrafficHandled&, const TrafficHandled&) = default;
  static constexpr auto fields() {
    return std::tuple{field("list", &TrafficHandled::list),
                      field("item", &TrafficHandled::item, traffic_capacity),
                      field("passed_to", &TrafficHandled::passed_to),
                      field("dtg", &TrafficHandled::dtg)};
  }
};

struct Comment {
  int entry = 0;
  std::string text;
  std::string dtg;
  friend bool operator==(const Comment&, const Comment&) = default;
  static constexpr auto fields() {
    return std::tuple{field("entry", &Comment::entry, roster_capacity),
                      field("text", &Comment::text), field("dtg", &Comment::dtg)};
  }
};

struct StationClosed {
  int entry = 0;
  std::string dtg;
  friend bool operator==(const StationClosed&, const StationClosed&) = default;
  static constexpr auto fields() {
    return std::tuple{field("entry", &StationClosed::entry, roster_capacity),
                      field("dtg", &StationClosed::dtg)};
  }
};

// One line of traffic added to an entry ("R-3 TO OMAHA"), filed in the list its letter names;
// a line that names no list is recorded (and logged) but changes nothing.
struct TrafficAdded {
  int entry = 0;
  std::string line;
  std::string dtg;
  friend bool operator==(const TrafficAdded&, const TrafficAdded&) = default;
  static constexpr auto fields() {
    return std::tuple{field("entry", &TrafficAdded::entry, roster_capacity),
                      field("line", &TrafficAdded::line), field("dtg", &TrafficAdded::dtg)};
  }
};

// The entry takes the identity found for the corrected callsign; summary and status stay.
// The DTG it was made at is in the journal only (the log's record has none, and journals
// written before it was kept lack it).
struct CallsignCorrected {
  int entry = 0;
  members::StationIdentity identity;
  std::optional<std::string> dtg = {};
  friend bool operator==(const CallsignCorrected&, const CallsignCorrected&) = default;
  static constexpr auto fields() {
    return std::tuple{field("entry", &CallsignCorrected::entry, roster_capacity),
                      field("identity", &CallsignCorrected::identity),
                      field("dtg", &CallsignCorrected::dtg)};
  }
};

struct NetClosed {
  std::string dtg;
  friend bool operator==(const NetClosed&, const NetClosed&) = default;
  static constexpr auto fields() { return std::tuple{field("dtg", &NetClosed::dtg)}; }
};

// The net is carried on by a new run of the program, after a crash or on another machine.
struct NetResumed {
  std::string dtg;
  friend bool operator==(const NetResumed&, const NetResumed&) = default;
  static constexpr auto fields() { return std::tuple{field("dtg", &NetResumed::dtg)}; }
};

// A relief station takes over as net control.
struct NcsHandedOver {
  std::string callsign;
  std::string dtg;
  friend bool operator==(const NcsHandedOver&, const NcsHandedOver&) = default;
  static constexpr auto fields() {
    return std::tuple{field("callsign", &NcsHandedOver::callsign),
                      field("dtg", &NcsHandedOver::dtg)};
  }
};

// The roster was read through to its last page, or paged on: the pending roger may clear
// and the next page's start moves. No log line.
struct RosterRead {
  int next_page_start = 1;
  bool roger_cleared = false;
  friend bool operator==(const RosterRead&, const RosterRead&) = default;
  static constexpr auto fields() {
    return std::tuple{field("next_page_start", &RosterRead::next_page_start, roster_capacity),
                      field("roger_cleared", &RosterRead::roger_cleared)};
  }
};

using Event =
    std::variant<CheckIn, RogerBatch, TrafficHandled, Comment, StationClosed, TrafficAdded,
                 CallsignCorrected, NetClosed, NetResumed, NcsHandedOver, RosterRead>;

// The journal's name of each kind of event, in the variant's order: one name for every kind.
inline constexpr std::array event_kind_names{
    std::string_view("check_in"),       std::string_view("roger_batch"),
    std::string_view("traffic_handled"), std::string_view("comment"),
    std::string_view("station_closed"), std::string_view("traffic_added"),
    std::string_view("callsign_corrected"), std::string_view("net_closed"),
    std::string_view("net_resumed"),    std::string_view("ncs_handed_over"),
    std::string_view("roster_read")};
static_assert(event_kind_names.size() == std::variant_size_v<Event>,
              "every kind of event needs its journal name in event_kind_names");
constexpr bool names_distinct() {
  for (std::size_t i = 0; i < event_kind_names.size(); ++i)
    for (std::size_t j = i + 1; j < event_kind_names.size(); ++j)
      if (event_kind_names[i] == event_kind_names[j]) return false;
  return true;
}
static_assert(names_distinct(), "two kinds of event share a journal name");

// The event's kind as the journal names it: "check_in", "roger_batch", ...
std::string_view kind_name(const Event& event);

// Changes the state as the event says. An event naming an entry or an item that the state
// does not hold throws std::out_of_range (a journal's reader checks before applying).
void apply(NetState& state, const Event& event);

// True when the state holds what the event names (its entry, its item, room in its list).
bool applies_to(const NetState& state, const Event& event);

}  // namespace netlog
