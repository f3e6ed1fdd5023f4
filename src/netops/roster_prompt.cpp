#include <algorithm>
#include <chrono>
#include <string>

#include "console/line_entry.h"
#include "flow/net_record.h"
#include "members/member_directory.h"
#include "netops/check_in_aids.h"
#include "netops/netops.h"
#include "netops/running_dtg.h"

namespace netops {
namespace {

using flow::ScreenId;

constexpr const char* command_line =
    "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>";
constexpr int command_row = 24;
constexpr int command_column = 5;
constexpr int clock_row = 1;
constexpr int clock_column = 70;

// The clock shows minutes only, so the prompt sleeps in the kernel until just after the
// next minute begins. The wait is capped so that a clock step or a resume from suspend
// shows within a few seconds.
constexpr int minute_slack_ms = 20;
constexpr int longest_clock_wait_ms = 5000;

constexpr const char* roster_full_message = ">>> ROSTER FULL (51 STATIONS), CHECK-IN REFUSED <<<";

void empty_per_entry_values(flow::Program& program) {
  program.entry.clear();
  program.check_in = {};
}

// The running DTG follows the system clock: its minutes, and the hours passed since set-up.
void refresh_clock(flow::Program& program) {
  const netlog::NetParameters& net = program.net;
  flow::set_current_dtg(program, running_dtg(net.current_dtg, net.opening_dtg, net.setup_time,
                                             program.console.clock.now()));
  program.console.screen.locate(clock_row, clock_column);
  program.screen().text(net.current_dtg);
}

std::chrono::milliseconds time_to_next_minute(const console::ClockReading& now) {
  int left = (59 - now.second) * 1000 + (1000 - now.millisecond) + minute_slack_ms;
  return std::chrono::milliseconds(std::clamp(left, minute_slack_ms, longest_clock_wait_ms));
}

ScreenId dispatch(std::string_view entry) {
  return command_for(entry).value_or(ScreenId::roster_prompt);
}

// The roster has no room left: nothing is stored and the operator is told so.
ScreenId refuse_check_in(flow::Program& program) {
  program.screen().line().line(roster_full_message).line();
  console::enter_line(program.console, "Press <ENTER> To Continue");
  return ScreenId::roster_prompt;
}

}  // namespace

ScreenId roster_prompt(flow::Program& program) {
  empty_per_entry_values(program);
  program.console.screen.locate(command_row, command_column);
  program.screen().text(command_line);
  refresh_clock(program);
  for (;;) {
    std::optional<console::Key> key =
        program.console.wait_key_for(time_to_next_minute(program.console.clock.now()));
    refresh_clock(program);
    if (!key) continue;
    program.key = *key;
    if (key->is(static_cast<char>(console::key_enter))) return ScreenId::enter_handling;
    program.entry = key->text();
    return program.entry == "N" ? ScreenId::callsign_prompt : dispatch(program.entry);
  }
}

ScreenId callsign_prompt(flow::Program& program) {
  program.console.screen.clear();
  program.screen().line().line().line();
  program.entry = console::enter_item(program.console, "     CALLSIGN:  ", callsign_aid(program));
  clear_callsign_aid(program);
  if (program.entry.empty()) return ScreenId::enter_handling;
  if (program.entry.size() == 1) return dispatch(program.entry);
  if (program.roster.full()) return refuse_check_in(program);
  // Only 3 to 6 characters are filled; 2 and 7 or more stay as typed.
  // The check-in's record makes the roger pending.
  program.entry = members::pad_callsign(program.entry);
  return ScreenId::check_in_listing;
}

ScreenId enter_handling(flow::Program& program) {
  program.console.screen.clear();
  if (program.pending_roger == 1) return ScreenId::roger_batch;
  // Enter with nothing pending shows the roster from the top; "L" goes on where it stopped.
  program.roster_from_top = true;
  return ScreenId::roster_page;
}

std::optional<ScreenId> command_for(std::string_view entry) {
  static constexpr std::string_view letters = "PRMCIASQHL";
  static constexpr ScreenId targets[] = {
      ScreenId::priority_list, ScreenId::routine_list,        ScreenId::change_mistaken_callsign,
      ScreenId::contacts_list, ScreenId::add_station_comment, ScreenId::add_traffic,
      ScreenId::search_roster, ScreenId::close_station,       ScreenId::command_list,
      ScreenId::roster_page,
  };
  if (entry.size() != 1) return std::nullopt;
  size_t position = letters.find(entry.front());
  if (position == std::string_view::npos) return std::nullopt;
  return targets[position];
}

}  // namespace netops
