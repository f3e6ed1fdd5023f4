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

std::string check_in_status(std::string_view dtg) {
  std::string status;
  status.reserve(dtg.size() + 9);
  return status.append("   * IN ").append(dtg).append(" ");
}
std::string closing_status(std::string_view dtg) {
  return "* CLOSED STATION " + std::string(dtg) + " ";
}
// Appended with no separator: the status line grows by the marker and the DTG each time.
std::string comment_mark(std::string_view dtg) {
  std::string mark;
  append_comment_mark(mark, dtg);
  return mark;
}
void append_comment_mark(std::string& status_line, std::string_view dtg) {
  constexpr std::string_view mark = "* Comments ";
  status_line.reserve(status_line.size() + mark.size() + dtg.size());
  status_line.append(mark).append(dtg);
}

namespace {

// The layout's pieces: the paper's indent and the blank line that sets records apart.
struct Style {
  explicit Style(Layout layout) : paper(layout == Layout::paper), indent(paper ? "    " : "") {}
  void gap(console::PrintChannel& out) const {
    if (paper) out.line(" ");
  }
  bool paper;
  std::string_view indent;
};

constexpr std::string_view header_labels[] = {"NET DESIGNATOR - ", "NET CALL - ",
                                              "NET OPEN DTG - ", "NET CONTROL STATION - "};

}  // namespace

std::string summary_part(std::string_view line) {
  std::string part;
  append_summary_part(part, line);
  return part;
}
void append_summary_part(std::string& summary, std::string_view line) {
  summary.append(summary_indent(*traffic_kind_of(line))).append(line);
}

bool closes_net(std::string_view comment) { return comment.starts_with("NET CLOSED"); }

// On paper the identity stands at the printer's tab columns and the net control station's
// missing summary leaves no line.
void write_check_in(console::PrintChannel& out, Layout layout, int n, const RosterEntry& entry) {
  if (layout == Layout::log) {
    print_identity_line(out, numbered(n, NumberGap::full_stop), entry);
    log_summary_and_status(out, entry);
    return;
  }
  print_columned_identity(out, n, entry);
  if (!entry.traffic_summary.empty()) out.tab(5).text(entry.traffic_summary).end_line();
  out.tab(5).text(entry.status_line).end_line();
  out.text(" ").end_line();
}

void write_header(console::PrintChannel& out, const NetParameters& net) {
  write_header_line(out, Layout::log, HeaderLine::net_designator, net.net_designator);
  write_header_line(out, Layout::log, HeaderLine::net_call, net.net_call);
  write_header_line(out, Layout::log, HeaderLine::opening_dtg, net.opening_dtg);
  write_header_line(out, Layout::log, HeaderLine::net_control_station, net.ncs_callsign);
}

void write_paper_title(console::PrintChannel& out) {
  out.line().line("NET OPERATIONS LOG - TALLYNET").line();
}

void write_header_line(console::PrintChannel& out, Layout layout, HeaderLine line,
                       std::string_view value) {
  out.text(header_labels[static_cast<int>(line)]).text(value).end_line();
  if (layout == Layout::paper && line == HeaderLine::net_control_station)
    out.text(" ").end_line();
}

void write_roger_marker(console::PrintChannel& out, Layout layout) {
  out.line("* ROGERED");
  Style(layout).gap(out);
}

// The detail line's pieces go one after another, so that on paper a piece that does not fit
// on the rest of the line starts a new one.
void write_handled_traffic(console::PrintChannel& out, Layout layout, TrafficKind kind,
                           std::string_view item_before, std::string_view passed_to,
                           std::string_view dtg) {
  const Style style(layout);
  const HandlingClauses& clauses = handling_clauses(kind);
  out.line(clauses.heading);
  style.gap(out);
  out.text(style.indent).text(item_before).text(clauses.log_clause).text(passed_to).text(" ");
  out.text(dtg).text(clauses.line_tail).end_line();
  style.gap(out);
}

void write_comment(console::PrintChannel& out, Layout layout, std::string_view callsign,
                   std::string_view comment, std::string_view dtg) {
  const Style style(layout);
  if (style.paper) {
    out.text("* ").text(callsign).text(" COMMENTS ").text(dtg).end_line();
  } else {
    out.text(callsign).zone().text(" Comments ").zone().text(dtg).end_line();
  }
  style.gap(out);
  out.text(style.indent).text(comment).end_line();
  style.gap(out);
}

// In the log the DTG stands at a zone; on paper and on the screen it follows directly.
void write_close_record(console::PrintChannel& out, Layout layout, std::string_view dtg) {
  out.text(close_text);
  if (layout == Layout::log) out.zone();
  out.text(dtg).end_line();
  Style(layout).gap(out);
}

// The printed list sets its columns by tab stops, so the callsign keeps column 5 from entry 10.
void write_member_list(console::PrintChannel& out, Layout layout, const NetRoster& roster) {
  const Style style(layout);
  out.line(style.paper ? "           <NET MEMBERS> " : "   <NET MEMBERS>");
  style.gap(out);
  for (int n = 1; n <= roster.count(); ++n) {
    if (style.paper) {
      print_columned_identity(out, n, roster.at(n));
    } else {
      print_identity_line(out, numbered(n, NumberGap::full_stop), roster.at(n));
    }
    style.gap(out);
  }
  style.gap(out);
  style.gap(out);
}

void write_station_closing(console::PrintChannel& out, Layout layout, const RosterEntry& entry) {
  const Style style(layout);
  out.line("* STATION CLOSING");
  style.gap(out);
  print_identity_line(out, {.indent = style.indent}, entry);
  if (style.paper) out.end_line();
  out.text(style.indent).text(entry.status_line).end_line();
  style.gap(out);
}

// On paper the record starts on a line of its own and the identity carries the entry number.
void write_added_traffic(console::PrintChannel& out, Layout layout, int n,
                         const RosterEntry& entry, std::string_view dtg) {
  const Style style(layout);
  if (style.paper) out.end_line();
  out.text(added_traffic_text);
  if (!style.paper) out.zone();
  out.text(dtg).end_line();
  style.gap(out);
  IdentityLead lead{.indent = style.indent};
  if (style.paper) lead = {.indent = style.indent, .number = n, .gap = NumberGap::zone};
  print_identity_line(out, lead, entry);
  out.text(style.indent).text(entry.traffic_summary).end_line();
  out.text(style.indent).text(entry.status_line).end_line();
  style.gap(out);
}

void write_mistaken_entry(console::PrintChannel& out, Layout layout, int n,
                          const RosterEntry& entry) {
  const Style style(layout);
  out.line("* MISTAKEN ENTRY ");
  style.gap(out);
  print_identity_line(out, {.indent = style.indent, .number = n, .gap = NumberGap::zone}, entry);
  style.gap(out);
  if (!entry.traffic_summary.empty())
    out.text(style.indent).text(entry.traffic_summary).end_line();
  out.text(style.indent).text(entry.status_line).end_line();
  style.gap(out);
}

void write_resumed(console::PrintChannel& out, Layout layout, std::string_view dtg) {
  out.text(resumed_text).text(dtg).end_line();
  Style(layout).gap(out);
}

void write_ncs_handed_over(console::PrintChannel& out, Layout layout, std::string_view callsign,
                           std::string_view dtg) {
  out.text(ncs_handover_text).text(callsign).text("  ").text(dtg).end_line();
  Style(layout).gap(out);
}

namespace {

// A handled item as it stood before the handling: the item now, less the clause it gained.
std::string_view item_before_handling(const NetState& state, const TrafficHandled& e) {
  std::string_view item = state.list(e.list).at(e.item);
  std::size_t gained =
      std::string_view(handling_clauses(e.list).item_clause).size() + e.passed_to.size() + 1 +
      e.dtg.size();
  return item.substr(0, item.size() - gained);
}

}  // namespace

void write_event(console::PrintChannel& out, Layout layout, const NetState& state,
                 const Event& event) {
  std::visit(
      Overloaded{
          [&](const CheckIn& e) {
            write_check_in(out, layout, e.entry, state.roster.at(e.entry));
            // In the log the header follows the net control station's check-in.
            if (e.net_control && layout == Layout::log) write_header(out, state.net);
          },
          [&](const RogerBatch&) { write_roger_marker(out, layout); },
          [&](const TrafficHandled& e) {
            write_handled_traffic(out, layout, e.list, item_before_handling(state, e), e.passed_to,
                                  e.dtg);
          },
          [&](const Comment& e) {
            write_comment(out, layout, state.roster.at(e.entry).callsign, e.text, e.dtg);
          },
          [&](const StationClosed& e) {
            write_station_closing(out, layout, state.roster.at(e.entry));
          },
          [&](const TrafficAdded& e) {
            write_added_traffic(out, layout, e.entry, state.roster.at(e.entry), e.dtg);
          },
          [&](const CallsignCorrected& e) {
            write_mistaken_entry(out, layout, e.entry, state.roster.at(e.entry));
          },
          [&](const NetClosed& e) {
            write_close_record(out, layout, e.dtg);
            if (layout == Layout::log) write_member_list(out, layout, state.roster);
          },
          [&](const NetResumed& e) { write_resumed(out, layout, e.dtg); },
          [&](const NcsHandedOver& e) { write_ncs_handed_over(out, layout, e.callsign, e.dtg); },
          [&](const RosterRead&) {},
      },
      event);
}

std::string notice_words(const NetState& state, const Event& event, std::string_view dtg) {
  console::StringChannel out;
  write_event(out, Layout::log, state, event);
  std::string_view line = out.bytes();
  line = line.substr(0, line.find("\r\n"));
  if (line.ends_with(dtg)) line.remove_suffix(dtg.size());
  return std::string(record_words(line));
}

void apply_and_log(NetState& state, const Event& event, console::PrintChannel* out) {
  netlog::apply(state, event);
  if (out != nullptr) write_event(*out, Layout::log, state, event);
}

}  // namespace netlog
