// The net log's records, written in one place: one writer per record kind, each printing its
// lines through the log's print channel (the file rules: zones that continue, CR LF). The
// texts the log and the screens share (the handling clauses, the summary indents) are here.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "console/print_channel.h"
#include "netlog/events.h"
#include "netlog/net_state.h"

namespace netlog {

// The list a traffic line is filed in, by its first character exactly as typed.
std::optional<TrafficKind> traffic_kind_of(std::string_view line);
// The blanks before a line of that list in a check-in's traffic summary.
std::string_view summary_indent(TrafficKind kind);

// What handling adds to an item and how its record reads.
struct HandlingClauses {
  const char* item_clause;  // added to the item: "<item> Passed To W1ABC 121530Z"
  const char* heading;      // the record's first line
  const char* log_clause;   // the record's detail line: "<item before> PASSED TO W1ABC ..."
  const char* line_tail;    // after the detail line's DTG
};
const HandlingClauses& handling_clauses(TrafficKind kind);

// The summary's closing blanks and the status line of a check-in at `dtg`.
inline constexpr std::string_view summary_end = "   ";
std::string check_in_status(std::string_view dtg);
std::string closing_status(std::string_view dtg);
std::string comment_mark(std::string_view dtg);

// The records, one writer each.
void log_check_in(console::PrintChannel& out, int n, const RosterEntry& entry);
void log_header(console::PrintChannel& out, const NetParameters& net);
void log_roger_marker(console::PrintChannel& out);
void log_handled_traffic(console::PrintChannel& out, TrafficKind kind, std::string_view item_before,
                         std::string_view passed_to, std::string_view dtg);
void log_comment(console::PrintChannel& out, std::string_view callsign, std::string_view comment,
                 std::string_view dtg);
void log_close_record(console::PrintChannel& out, std::string_view dtg);
void log_member_list(console::PrintChannel& out, const NetRoster& roster);
void log_station_closing(console::PrintChannel& out, const RosterEntry& entry);
void log_added_traffic(console::PrintChannel& out, const RosterEntry& entry, std::string_view dtg);
void log_mistaken_entry(console::PrintChannel& out, int n, const RosterEntry& entry);
void log_resumed(console::PrintChannel& out, std::string_view dtg);
void log_ncs_handed_over(console::PrintChannel& out, std::string_view callsign,
                         std::string_view dtg);

// The first texts of the records, for readers of the log.
inline constexpr std::string_view resumed_text = "* NET RESUMED  ";
inline constexpr std::string_view ncs_handover_text = "* NET CONTROL STATION - ";

// Applies the event to the state and, when `out` is given, writes the event's log lines:
// the one step every recorded or replayed event takes.
void apply_and_log(NetState& state, const Event& event, console::PrintChannel* out);

}  // namespace netlog
