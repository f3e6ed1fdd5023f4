#include "console/line_entry.h"
#include "stations/stations.h"

namespace stations {
namespace {

// A comment that begins with these ten characters closes the net instead of being stored.
constexpr std::string_view net_close_marker = "NET CLOSED";

bool closes_net(std::string_view comment) { return comment.starts_with(net_close_marker); }

void print_comment(flow::Program& program, const std::string& callsign,
                   const std::string& comment) {
  auto& out = program.printer();
  out.text("* ").text(callsign).text(" COMMENTS ").text(program.net.current_dtg).end_line();
  out.line(" ");
  out.text("    ").text(comment).end_line();
  out.line(" ");
}

void log_comment(flow::Program& program, const std::string& callsign, const std::string& comment) {
  auto& out = program.log();
  out.text(callsign).zone().text(" Comments ").zone().text(program.net.current_dtg).end_line();
  out.line(comment);
}

// Records the comment for entry n: printed, logged, and noted on the status line.
void record_comment(flow::Program& program, int n, const std::string& comment) {
  flow::RosterEntry& entry = program.roster.at(n);
  if (program.printing()) print_comment(program, entry.callsign, comment);
  log_comment(program, entry.callsign, comment);
  // Appended with no separator: the status line grows by the marker and the DTG each time.
  entry.status_line += "* Comments " + program.net.current_dtg;
}

}  // namespace

flow::ScreenId add_station_comment(flow::Program& program) {
  std::string callsign = station_prompt(program, "Station With Comments <CALLX> ");
  if (callsign.empty()) return flow::ScreenId::roster_page;
  program.screen().end_line();
  std::optional<int> n = find_roster_entry(program.roster, callsign);
  if (!n) return report_not_found(program);
  program.screen().line("Comments: <ENTER>=Done (MAX=255 Chars)  ");
  std::string comment = console::enter_whole_line(program.console, " ? ");
  if (comment.empty()) return flow::ScreenId::roster_page;
  if (closes_net(comment)) return flow::ScreenId::close_net;
  record_comment(program, *n, comment);
  return flow::ScreenId::roster_page;
}

}  // namespace stations
