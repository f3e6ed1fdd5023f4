#include "console/line_entry.h"
#include "flow/net_record.h"
#include "stations/stations.h"
#include "traffic/traffic_filing.h"

namespace stations {
namespace {

constexpr const char* traffic_prompt = "ADD Traffic: <P-/R-/C-> <ENTER>=Done   ? ";

enum class Filing { filed, not_traffic, list_full };

// The item is the entry's callsign run straight into the line, with no blank between; the
// summary grows by one blank and the line whatever the list. A line that names no list is
// recorded too, and changes nothing.
Filing file_added_line(flow::Program& program, int n, const std::string& line) {
  std::optional<traffic::TrafficTarget> target = traffic::traffic_target_for(program, line);
  if (!target) {
    flow::record(program, netlog::TrafficAdded{n, line, program.net.current_dtg});
    return Filing::not_traffic;
  }
  if (target->list->full()) {
    program.screen().line(traffic::list_full_message(*target));
    return Filing::list_full;
  }
  flow::record(program, netlog::TrafficAdded{n, line, program.net.current_dtg});
  return Filing::filed;
}

bool confirms_adding(flow::Program& program, const std::string& callsign) {
  auto& out = program.screen();
  out.end_line().text("Change ").text(callsign).text("  <Y/N> ").end_line();
  std::string answer = console::enter_item(program.console, "");
  out.end_line();
  return answer == "Y";
}

}  // namespace

flow::ScreenId add_traffic(flow::Program& program) {
  std::string callsign = station_prompt(program, "ADD Traffic CALLSIGN <CALLX> ");
  if (callsign.empty()) return flow::ScreenId::roster_page;
  if (!confirms_adding(program, callsign)) return flow::ScreenId::roster_page;
  std::optional<int> n = find_roster_entry(program.roster, callsign);
  if (!n) return report_not_found(program);
  // Each round waits for a typed line; an empty one ends the operation.
  for (;;) {
    std::string line = console::enter_whole_line(program.console, traffic_prompt);
    if (line.empty()) return flow::ScreenId::roster_page;
    // A refused line is not recorded: nothing about the station changed.
    if (file_added_line(program, *n, line) == Filing::list_full) continue;
  }
}

}  // namespace stations
