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
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "netlog/net_state.h"

namespace netlog {

// What the event check asks of one value, so that a kind's checks are declared by its fields:
// `typed`, a text no longer than a typed line; `dtg`, the running DTG's width; `held_entry`, an
// entry the roster holds; `next_entry`, the entry after the roster's last; `last_entry`, the
// roster's last entry; `listed_item`, an item of the list the event names; `page_start`, the
// first entry of a roster page; `member_identity`, a member's fields at their widths or a
// stranger's "???". A number's check also sets the highest value the journal takes.
enum class Check {
  none, typed, dtg, held_entry, next_entry, last_entry, listed_item, page_start, member_identity
};
constexpr int highest_value(Check check) {
  switch (check) {
    case Check::held_entry:
    case Check::next_entry:
    case Check::last_entry:
    case Check::page_start:
      return roster_capacity;
    case Check::listed_item:
      return traffic_capacity;
    case Check::none:
    case Check::typed:
    case Check::dtg:
    case Check::member_identity:
      break;
  }
  return 0;
}

// One value of an event as the journal holds it: its member name, its check and, for a
// number, the highest value it may take (the lowest is 1). A station's identity is held as its
// four members "callsign", "name", "location" and "state_zip".
//
// Each kind of event declares, besides its values:
//   `journal_name`, its name in the journal ("check_in");
//   `fields()`, its values in the order the journal's reader takes them, each with its check:
//     the journal writes and reads every kind from it, and the event check checks from it;
//   `fault_in(state)`, where the kind has a rule across its values, checked after them;
//   `apply_to(state)`, how it changes the net's state;
//   `report`, what the reports and forms make of it (`Reported`).
// So a new kind is declared here whole; its log writer, its log reader and the screen that
// makes it are the other places it needs, and the compiler names every one.
template <class Event, class Value, Check C>
struct Field {
  std::string_view name;
  Value Event::*member;
  static constexpr Check check = C;
  static constexpr int high = highest_value(C);
};
template <Check C = Check::none, class Event, class Value>
constexpr Field<Event, Value, C> field(std::string_view name, Value Event::*member) {
  return {name, member};
}

// What the reports and forms make of a kind of event: what the tally counts and which row of
// the net's messages (the ICS-309's, the ICS-214's) it gives. The tally and the rows go by it.
enum class Reported {
  nothing,          // no count and no row: a roger, a roster read
  check_in,         // a check-in counted; the net control station's opens the net
  handling,         // an item handled, counted by its list, a row from the item's station
  added_traffic,    // an item filed after the check-in, a row
  comment,          // counted, a row
  station_closing,  // a station counted as closed, a row
  correction,       // a row of the callsign as it was and as it is
  net_close,        // the net's closing time, a row
  net_notice,       // a row to all in its record's own words (the net's resumption)
  hand_over,        // a net control station more, a row
};
template <class E>
concept ReportedKind = requires {
  { E::report } -> std::convertible_to<Reported>;
};
// A kind's part as a type, for the reports to choose their overload by.
template <Reported R>
using ReportPart = std::integral_constant<Reported, R>;
template <ReportedKind E>
inline constexpr ReportPart<E::report> report_part{};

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
  static constexpr std::string_view journal_name = "check_in";
  static constexpr Reported report = Reported::check_in;
  int entry = 0;
  std::string entered;
  members::StationIdentity identity;
  std::vector<std::string> traffic;
  std::string dtg;
  bool net_control = false;
  IdentitySource identity_from = IdentitySource::member_file;
  friend bool operator==(const CheckIn&, const CheckIn&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::next_entry>("entry", &CheckIn::entry),
                      field("entered", &CheckIn::entered),
                      field("identity", &CheckIn::identity),
                      field("dtg", &CheckIn::dtg),
                      field("net_control", &CheckIn::net_control),
                      field("traffic", &CheckIn::traffic),
                      field("identity_from", &CheckIn::identity_from)};
  }
  std::string fault_in(const NetState& state) const;
  void apply_to(NetState& state) const;
};

// The check-ins after `last_rogered` up to `through` are rogered.
struct RogerBatch {
  static constexpr std::string_view journal_name = "roger_batch";
  static constexpr Reported report = Reported::nothing;
  int through = 0;
  friend bool operator==(const RogerBatch&, const RogerBatch&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::last_entry>("through", &RogerBatch::through)};
  }
  void apply_to(NetState& state) const {
    state.pending_roger = 0;
    state.last_rogered = through;
  }
};

// Item `item` of the list is passed to the station `passed_to` at `dtg`; the item gains the
// list's handling clause.
struct TrafficHandled {
  static constexpr std::string_view journal_name = "traffic_handled";
  static constexpr Reported report = Reported::handling;
  TrafficKind list = TrafficKind::Priority;
  int item = 0;
  std::string passed_to;
  std::string dtg;
  friend bool operator==(const TrafficHandled&, const TrafficHandled&) = default;
  static constexpr auto fields() {
    return std::tuple{field("list", &TrafficHandled::list),
                      field<Check::listed_item>("item", &TrafficHandled::item),
                      field<Check::typed>("passed_to", &TrafficHandled::passed_to),
                      field<Check::dtg>("dtg", &TrafficHandled::dtg)};
  }
  void apply_to(NetState& state) const;
};

struct Comment {
  static constexpr std::string_view journal_name = "comment";
  static constexpr Reported report = Reported::comment;
  int entry = 0;
  std::string text;
  std::string dtg;
  friend bool operator==(const Comment&, const Comment&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::held_entry>("entry", &Comment::entry),
                      field<Check::typed>("text", &Comment::text),
                      field<Check::dtg>("dtg", &Comment::dtg)};
  }
  void apply_to(NetState& state) const;
};

struct StationClosed {
  static constexpr std::string_view journal_name = "station_closed";
  static constexpr Reported report = Reported::station_closing;
  int entry = 0;
  std::string dtg;
  friend bool operator==(const StationClosed&, const StationClosed&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::held_entry>("entry", &StationClosed::entry),
                      field<Check::dtg>("dtg", &StationClosed::dtg)};
  }
  void apply_to(NetState& state) const;
};

// One line of traffic added to an entry ("R-3 TO OMAHA"), filed in the list its letter names;
// a line that names no list is recorded (and logged) but changes nothing.
struct TrafficAdded {
  static constexpr std::string_view journal_name = "traffic_added";
  static constexpr Reported report = Reported::added_traffic;
  int entry = 0;
  std::string line;
  std::string dtg;
  friend bool operator==(const TrafficAdded&, const TrafficAdded&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::held_entry>("entry", &TrafficAdded::entry),
                      field<Check::typed>("line", &TrafficAdded::line),
                      field<Check::dtg>("dtg", &TrafficAdded::dtg)};
  }
  std::string fault_in(const NetState& state) const;
  void apply_to(NetState& state) const;
};

// The entry takes the identity found for the corrected callsign; summary and status stay.
// The DTG it was made at is in the journal only (the log's record has none, and journals
// written before it was kept lack it).
struct CallsignCorrected {
  static constexpr std::string_view journal_name = "callsign_corrected";
  static constexpr Reported report = Reported::correction;
  int entry = 0;
  members::StationIdentity identity;
  std::optional<std::string> dtg = {};
  friend bool operator==(const CallsignCorrected&, const CallsignCorrected&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::held_entry>("entry", &CallsignCorrected::entry),
                      field<Check::member_identity>("identity", &CallsignCorrected::identity),
                      field("dtg", &CallsignCorrected::dtg)};
  }
  void apply_to(NetState& state) const;
};

struct NetClosed {
  static constexpr std::string_view journal_name = "net_closed";
  static constexpr Reported report = Reported::net_close;
  std::string dtg;
  friend bool operator==(const NetClosed&, const NetClosed&) = default;
  static constexpr auto fields() { return std::tuple{field<Check::dtg>("dtg", &NetClosed::dtg)}; }
  void apply_to(NetState& state) const { state.closed = true; }
};

// The net is carried on by a new run of the program, after a crash or on another machine.
struct NetResumed {
  static constexpr std::string_view journal_name = "net_resumed";
  static constexpr Reported report = Reported::net_notice;
  std::string dtg;
  friend bool operator==(const NetResumed&, const NetResumed&) = default;
  static constexpr auto fields() { return std::tuple{field<Check::dtg>("dtg", &NetResumed::dtg)}; }
  void apply_to(NetState&) const {}
};

// A relief station takes over as net control.
struct NcsHandedOver {
  static constexpr std::string_view journal_name = "ncs_handed_over";
  static constexpr Reported report = Reported::hand_over;
  std::string callsign;
  std::string dtg;
  friend bool operator==(const NcsHandedOver&, const NcsHandedOver&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::typed>("callsign", &NcsHandedOver::callsign),
                      field<Check::dtg>("dtg", &NcsHandedOver::dtg)};
  }
  void apply_to(NetState& state) const { state.net.ncs_callsign = callsign; }
};

// The roster was read through to its last page, or paged on: the pending roger may clear
// and the next page's start moves. No log line.
struct RosterRead {
  static constexpr std::string_view journal_name = "roster_read";
  static constexpr Reported report = Reported::nothing;
  int next_page_start = 1;
  bool roger_cleared = false;
  friend bool operator==(const RosterRead&, const RosterRead&) = default;
  static constexpr auto fields() {
    return std::tuple{field<Check::page_start>("next_page_start", &RosterRead::next_page_start),
                      field("roger_cleared", &RosterRead::roger_cleared)};
  }
  std::string fault_in(const NetState& state) const;
  void apply_to(NetState& state) const {
    if (roger_cleared) state.pending_roger = 0;
    state.roster_page_start = next_page_start;
  }
};

using Event =
    std::variant<CheckIn, RogerBatch, TrafficHandled, Comment, StationClosed, TrafficAdded,
                 CallsignCorrected, NetClosed, NetResumed, NcsHandedOver, RosterRead>;

// The journal's name of each kind of event, in the variant's order, as each kind declares it.
template <class... Kinds>
constexpr std::array<std::string_view, sizeof...(Kinds)> journal_names(const std::variant<Kinds...>*) {
  return {Kinds::journal_name...};
}
inline constexpr auto event_kind_names = journal_names(static_cast<const Event*>(nullptr));
static_assert(event_kind_names.size() == std::variant_size_v<Event>,
              "every kind of event needs its journal name in event_kind_names");
constexpr bool names_distinct() {
  for (std::size_t i = 0; i < event_kind_names.size(); ++i)
    for (std::size_t j = i + 1; j < event_kind_names.size(); ++j)
      if (event_kind_names[i] == event_kind_names[j]) return false;
  return true;
}
static_assert(names_distinct(), "two kinds of event share a journal name");

// Fails to compile, naming the kind, for a kind that does not declare its report part.
template <class Kind>
constexpr bool declares_report() {
  static_assert(ReportedKind<Kind>,
                "every kind of event declares what the reports make of it (`report`)");
  return true;
}
template <class... Kinds>
constexpr bool all_reported(const std::variant<Kinds...>*) {
  return (declares_report<Kinds>() && ...);
}
static_assert(all_reported(static_cast<const Event*>(nullptr)));

// The event's kind as the journal names it: "check_in", "roger_batch", ...
std::string_view kind_name(const Event& event);

// Changes the state as the event says. An event naming an entry or an item that the state
// does not hold throws std::out_of_range (a journal's reader checks before applying).
void apply(NetState& state, const Event& event);

// True when the state holds what the event names (its entry, its item, room in its list).
bool applies_to(const NetState& state, const Event& event);

}  // namespace netlog
