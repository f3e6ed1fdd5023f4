/*
 * Applies each net event to the state and then, if a print channel is given, prints its log
 * record. apply_and_log is the driver: it updates the state first, then picks the log function for
 * the event type, so records that show roster entries show them as the event left them. The
 * exception is handled traffic, whose item text is saved before the update. The functions near the
 * top supply fixed wording and spacing, which the log functions and status lines join without
 * adjusting.
 */
#include "netlog/log_records.h"

#include "netlog/identity_lines.h"
#include "netlog/overloaded.h"

namespace netlog {
namespace {

// The priority item clause is in mixed case, every other clause in capitals.
constexpr HandlingClauses priority_clauses{" Passed To ", "* PRIORITY TRAFFIC HANDLED",
                                           " PASSED TO ", ""};
// The outer spaces are part of the record: log_handled_traffic adds only one space itself, between
// the receiving station and the DTG.
constexpr HandlingClauses routine_clauses{" PASSED TO ", "* ROUTINE TRAFFIC HANDLED", " PASSED TO ",
                                          " "};
constexpr HandlingClauses contacts_clauses{" CONTACTED ", "* CONTACT", "  CONTACTED ", " "};

constexpr IdentityLead numbered(int n, NumberGap gap) { return {.number = n, .gap = gap}; }

// The summary and the status line under an identity line; a summary may be empty.
void log_summary_and_status(console::PrintChannel& out, const RosterEntry& entry) {
  if (!entry.traffic_summary.empty()) out.line(entry.traffic_summary);
  out.line(entry.status_line);
}

}  // namespace

// Only the first character counts, and case matters: "R 2" gives Routine, while "r 2" or " R 2"
// gives nullopt.
std::optional<TrafficKind> traffic_kind_of(std::string_view line) {
  // front() is undefined on an empty view, so this test has to come first.
  if (line.empty()) return std::nullopt;
  switch (line.front()) {
    case 'P':
      return TrafficKind::Priority;
    case 'R':
      return TrafficKind::Routine;
    case 'C':
      return TrafficKind::Contacts;
    default:
      return std::nullopt;
  }
}

// The indent widens by kind: one space for priority, two for routine, three for contacts.
std::string_view summary_indent(TrafficKind kind) {
  switch (kind) {
    case TrafficKind::Priority:
      return " ";
    case TrafficKind::Routine:
      return "  ";
    case TrafficKind::Contacts:
      break;
  }
  return "   ";
}

// The reference is to a constant with static lifetime, so callers may hold on to it.
const HandlingClauses& handling_clauses(TrafficKind kind) {
  switch (kind) {
    case TrafficKind::Priority:
      return priority_clauses;
    case TrafficKind::Routine:
      return routine_clauses;
    case TrafficKind::Contacts:
      break;
  }
  return contacts_clauses;
}

// The trailing space separates a following mark: "   * IN 011200Z " plus "* Comments 011230Z"
// stays readable.
std::string check_in_status(std::string_view dtg) { return "   * IN " + std::string(dtg) + " "; }
std::string closing_status(std::string_view dtg) {
  return "* CLOSED STATION " + std::string(dtg) + " ";
}
// Appended with no separator: the status line grows by the marker and the DTG each time.
std::string comment_mark(std::string_view dtg) { return "* Comments " + std::string(dtg); }

void log_check_in(console::PrintChannel& out, int n, const RosterEntry& entry) {
  print_identity_line(out, numbered(n, NumberGap::full_stop), entry);
  log_summary_and_status(out, entry);
}

void log_header(console::PrintChannel& out, const NetParameters& net) {
  out.text("NET DESIGNATOR - ").text(net.net_designator).end_line();
  out.text("NET CALL - ").text(net.net_call).end_line();
  out.text("NET OPEN DTG - ").text(net.opening_dtg).end_line();
  out.text("NET CONTROL STATION - ").text(net.ncs_callsign).end_line();
}

void log_roger_marker(console::PrintChannel& out) { out.line("* ROGERED"); }

void log_handled_traffic(console::PrintChannel& out, TrafficKind kind, std::string_view item_before,
                         std::string_view passed_to, std::string_view dtg) {
  const HandlingClauses& clauses = handling_clauses(kind);
  out.line(clauses.heading);
  // For routine traffic, item "R1" passed to "ALFA" at 011200Z gives "R1 PASSED TO ALFA 011200Z"
  // plus the tail. With an empty item the line starts at the clause.
  std::string detail(item_before);
  detail.append(clauses.log_clause).append(passed_to).append(" ").append(dtg);
  out.line(detail + clauses.line_tail);
}

void log_comment(console::PrintChannel& out, std::string_view callsign, std::string_view comment,
                 std::string_view dtg) {
  out.text(callsign).zone().text(" Comments ").zone().text(dtg).end_line();
  out.line(comment);
}

// In the log the DTG stands at a zone; on the printer and the screen it follows directly.
void log_close_record(console::PrintChannel& out, std::string_view dtg) {
  out.text("* NET CLOSED ").zone().text(dtg).end_line();
}

void log_member_list(console::PrintChannel& out, const NetRoster& roster) {
  out.line("   <NET MEMBERS>");
  // Roster positions start at 1, so count() itself is included; an empty roster prints just the
  // heading.
  for (int n = 1; n <= roster.count(); ++n)
    print_identity_line(out, numbered(n, NumberGap::full_stop), roster.at(n));
}

void log_station_closing(console::PrintChannel& out, const RosterEntry& entry) {
  out.line("* STATION CLOSING");
  // The empty lead leaves the entry without a number, unlike the check-in and member list records.
  print_identity_line(out, {}, entry);
  out.line(entry.status_line);
}

void log_added_traffic(console::PrintChannel& out, const RosterEntry& entry, std::string_view dtg) {
  out.text("* ADDED TRAFFIC  ").zone().text(dtg).end_line();
  print_identity_line(out, {}, entry);
  out.line(entry.traffic_summary);
  out.line(entry.status_line);
}

void log_mistaken_entry(console::PrintChannel& out, int n, const RosterEntry& entry) {
  out.line("* MISTAKEN ENTRY ");
  print_identity_line(out, numbered(n, NumberGap::zone), entry);
  log_summary_and_status(out, entry);
}

void log_resumed(console::PrintChannel& out, std::string_view dtg) {
  // No separator is added here, so any space before the DTG has to be in resumed_text.
  out.text(resumed_text).text(dtg).end_line();
}

void log_ncs_handed_over(console::PrintChannel& out, std::string_view callsign,
                         std::string_view dtg) {
  out.text(ncs_handover_text).text(callsign).text("  ").text(dtg).end_line();
}

// With a null channel the event still changes the state, but nothing is printed.
void apply_and_log(NetState& state, const Event& event, console::PrintChannel* out) {
  // Handling's record shows the item as it stood before this handling.
  std::string item_before;
  if (const auto* handled = std::get_if<TrafficHandled>(&event)) {
    const TrafficList& list = state.list(handled->list);
    // Items count from 1. A number outside the list leaves item_before empty instead of reading
    // past the end.
    if (handled->item >= 1 && handled->item <= list.count()) item_before = list.at(handled->item);
  }
  // This must precede the visit, because the handlers look up roster entries that the event may
  // have just added or changed. The namespace qualifier keeps std::apply out of the overload
  // search, which the variant argument would otherwise bring in.
  netlog::apply(state, event);
  if (out == nullptr) return;
  // Each event type needs its own handler, even an empty one as for RosterRead, or the visit does
  // not compile.
  std::visit(
      Overloaded{
          [&](const CheckIn& e) {
            log_check_in(*out, e.entry, state.roster.at(e.entry));
            // The header follows the net control station's check-in.
            if (e.net_control) log_header(*out, state.net);
          },
          [&](const RogerBatch&) { log_roger_marker(*out); },
          [&](const TrafficHandled& e) {
            log_handled_traffic(*out, e.list, item_before, e.passed_to, e.dtg);
          },
          [&](const Comment& e) {
            log_comment(*out, state.roster.at(e.entry).callsign, e.text, e.dtg);
          },
          [&](const StationClosed& e) { log_station_closing(*out, state.roster.at(e.entry)); },
          [&](const TrafficAdded& e) { log_added_traffic(*out, state.roster.at(e.entry), e.dtg); },
          [&](const CallsignCorrected& e) {
            log_mistaken_entry(*out, e.entry, state.roster.at(e.entry));
          },
          [&](const NetClosed& e) {
            log_close_record(*out, e.dtg);
            log_member_list(*out, state.roster);
          },
          [&](const NetResumed& e) { log_resumed(*out, e.dtg); },
          [&](const NcsHandedOver& e) { log_ncs_handed_over(*out, e.callsign, e.dtg); },
          [&](const RosterRead&) {},
      },
      event);
}

}  // namespace netlog
