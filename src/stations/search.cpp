#include "netlog/identity_lines.h"
#include "flow/roster_pause.h"
#include "stations/stations.h"

namespace stations {

flow::ScreenId search_roster(flow::Program& program) {
  std::string callsign = station_prompt(program, "SEARCH For CALLSIGN <CALLX> ");
  if (callsign.empty()) return flow::ScreenId::roster_page;
  auto& out = program.screen();
  // The callsign is shown as typed, before the blank fill.
  out.end_line().text("Searching For ").text(callsign).end_line().end_line();
  std::optional<int> n = find_roster_entry(program.roster, callsign);
  if (!n) return report_not_found(program);
  out.line("Member Checked In");
  // The callsign from column 1, then name, location and state/ZIP each at the next zone.
  netlog::print_identity_line(out, {}, program.roster.at(*n));
  out.end_line();
  return flow::return_to_roster_pause(program);
}

}  // namespace stations
