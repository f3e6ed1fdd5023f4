#include "console/line_entry.h"
#include "flow/net_record.h"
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

// Records the comment for entry n: logged, noted on the status line, and printed.
void record_comment(flow::Program& program, int n, const std::string& comment) {
  flow::record(program, netlog::Comment{n, comment, program.net.current_dtg});
  if (program.printing()) print_comment(program, program.roster.at(n).callsign, comment);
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
