#include "console/line_entry.h"
#include "flow/net_record.h"
#include "netlog/log_records.h"
#include "stations/stations.h"

namespace stations {
namespace {

// Records the comment for entry n: logged, noted on the status line, and printed.
void record_comment(flow::Program& program, int n, const std::string& comment) {
  flow::record(program, netlog::Comment{n, comment, program.net.current_dtg});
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
  if (netlog::closes_net(comment)) return flow::ScreenId::close_net;
  record_comment(program, *n, comment);
  return flow::ScreenId::roster_page;
}

}  // namespace stations
