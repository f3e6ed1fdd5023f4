#include "console/line_entry.h"
#include "flow/net_record.h"
#include "stations/stations.h"

namespace stations {
namespace {

// The confirmation shows the callsign as typed, before the blank fill.
bool confirms_closing(flow::Program& program, const std::string& callsign) {
  program.screen().text("CLOSE ").text(callsign).text(" <Y/N> ");
  program.key = program.console.wait_key();
  program.screen().end_line();
  return program.key.is('Y');
}

}  // namespace

flow::ScreenId close_station(flow::Program& program) {
  std::string callsign = station_prompt(program, "Closing Station <CALLX> ");
  if (callsign.empty()) return flow::ScreenId::roster_page;
  if (!confirms_closing(program, callsign)) return flow::ScreenId::roster_page;
  std::optional<int> n = find_roster_entry(program.roster, callsign);
  if (!n) return report_not_found(program);
  // The closing text replaces whatever the status line held: check-in, comments, a closing.
  flow::record(program, netlog::StationClosed{*n, program.net.current_dtg});
  return flow::ScreenId::roster_page;
}

}  // namespace stations
