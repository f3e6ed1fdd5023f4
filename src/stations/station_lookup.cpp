#include "console/line_entry.h"
#include "flow/roster_pause.h"
#include "members/member_directory.h"
#include "stations/stations.h"

namespace stations {
namespace {

constexpr int lines_above_prompt = 5;

}  // namespace

std::string station_prompt(flow::Program& program, std::string_view prompt_text) {
  program.console.screen.clear();
  auto& out = program.screen();
  for (int i = 0; i < lines_above_prompt; ++i) out.end_line();
  return console::enter_item(program.console, prompt_text);
}

std::optional<int> find_roster_entry(const netlog::NetRoster& roster, std::string_view callsign) {
  std::string wanted = members::pad_callsign(callsign);
  // The first match wins, so a station checked in twice is its lowest-numbered entry.
  for (int n = 1; n <= roster.count(); ++n) {
    if (roster.at(n).callsign == wanted) return n;
  }
  return std::nullopt;
}

flow::ScreenId report_not_found(flow::Program& program) {
  program.screen().line("**  Member Has NOT Checked In  **").end_line();
  return flow::return_to_roster_pause(program);
}

}  // namespace stations
