// The net log's records, written in one place: one writer per record kind, each printing its
// lines through the log's print channel (the file rules: zones that continue, CR LF). The
// texts the log and the screens share (the handling clauses, the summary indents) are here.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "netlog/events.h"
#include "netlog/net_state.h"
#include "text/print_channel.h"

namespace netlog {

// The list a traffic line is filed in, by its first character exactly as typed.
std::optional<TrafficKind> traffic_kind_of(std::string_view line);
// The blanks before a line of that list in a check-in's traffic summary.
std::string_view summary_indent(TrafficKind kind);
// What a check-in's summary gains for a line it files: the line behind its list's indent.
std::string summary_part(std::string_view line);
void append_summary_part(std::string& summary, std::string_view line);

// What handling adds to an item and how its record reads.
struct HandlingClauses {
  std::string_view item_clause;  // added to the item: "<item> Passed To W1ABC 121530Z"
  std::string_view heading;      // the record's first line
  std::string_view log_clause;   // the record's detail line: "<item before> PASSED TO W1ABC ..."
  std::string_view line_tail;    // after the detail line's DTG
};
const HandlingClauses& handling_clauses(TrafficKind kind);

// The summary's closing blanks and the status line of a check-in at `dtg`.
inline constexpr std::string_view summary_end = "   ";
std::string check_in_status(std::string_view dtg);
std::string closing_status(std::string_view dtg);
std::string comment_mark(std::string_view dtg);
void append_comment_mark(std::string& status_line, std::string_view dtg);

// Where a record's lines go. The log holds them plain (the file's zones, no blank lines); on
// paper each record stands apart behind blank lines, its lines indented, the identity at the
// printer's tab columns where the paper has them.
enum class Layout { log, paper };

// The records, one writer each, in either layout.
void write_check_in(console::PrintChannel& out, Layout layout, int n, const RosterEntry& entry);
void write_roger_marker(console::PrintChannel& out, Layout layout);
void write_handled_traffic(console::PrintChannel& out, Layout layout, TrafficKind kind,
                           std::string_view item_before, std::string_view passed_to,
                           std::string_view dtg);
void write_comment(console::PrintChannel& out, Layout layout, std::string_view callsign,
                   std::string_view comment, std::string_view dtg);
void write_close_record(console::PrintChannel& out, Layout layout, std::string_view dtg);
void write_member_list(console::PrintChannel& out, Layout layout, const NetRoster& roster);
void write_station_closing(console::PrintChannel& out, Layout layout, const RosterEntry& entry);
void write_added_traffic(console::PrintChannel& out, Layout layout, int n,
                         const RosterEntry& entry, std::string_view dtg);
void write_mistaken_entry(console::PrintChannel& out, Layout layout, int n,
                          const RosterEntry& entry);
void write_resumed(console::PrintChannel& out, Layout layout, std::string_view dtg);
void write_ncs_handed_over(console::PrintChannel& out, Layout layout, std::string_view callsign,
                           std::string_view dtg);

// The header: four lines of the set-up values. The log writes it whole behind the net control
// station's check-in; the paper takes its title first and each line as its value is typed,
// and a blank line after the last.
enum class HeaderLine { net_designator, net_call, opening_dtg, net_control_station };
void write_header(console::PrintChannel& out, const NetParameters& net);
void write_paper_title(console::PrintChannel& out);
void write_header_line(console::PrintChannel& out, Layout layout, HeaderLine line,
                       std::string_view value);

// The first texts of the records, for readers of the log.
inline constexpr std::string_view resumed_text = "* NET RESUMED  ";
inline constexpr std::string_view ncs_handover_text = "* NET CONTROL STATION - ";
inline constexpr std::string_view added_traffic_text = "* ADDED TRAFFIC  ";
inline constexpr std::string_view close_text = "* NET CLOSED ";
// The words of a record's first text, without its mark and blanks ("ADDED TRAFFIC").
constexpr std::string_view record_words(std::string_view text) {
  text.remove_prefix(text.starts_with("* ") ? 2 : 0);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// What the net's messages (a communications log's rows, the callsign aid, a follower's status
// row) call a station closed and an entry of a closed station; the net's close and its
// resumption they name by their records' words.
inline constexpr std::string_view station_closed_words = "STATION CLOSED";
inline constexpr std::string_view closed_entry_mark = " (CLOSED)";

// A comment that begins with these ten characters closes the net instead of being stored.
bool closes_net(std::string_view comment);

// The lines of an event just applied, in the layout, from the state it left: what every
// recorded or replayed event writes. RosterRead writes nothing; the paper's net close is its
// close line only (the member list is printed when the operator asks for it).
void write_event(console::PrintChannel& out, Layout layout, const NetState& state,
                 const Event& event);

// The words of a record of the net as a whole, on one line with its DTG ("NET RESUMED" of
// "* NET RESUMED  102300Z"): the line the event writes in the log, before its DTG, without
// its mark and blanks.
std::string notice_words(const NetState& state, const Event& event, std::string_view dtg);

// Applies the event to the state and, when `out` is given, writes the event's log lines:
// the one step every recorded or replayed event takes.
void apply_and_log(NetState& state, const Event& event, console::PrintChannel* out);

}  // namespace netlog
