// Net operations: the roster prompt (the hub of a running net) and its command dispatch, the
// check-in, the roger batch, the command list and the roster page. Each screen returns the id
// of the screen that follows it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "flow/program.h"
#include "netlog/events.h"

namespace netops {

// Shows the command line and the clock, waits for a key and routes it.
flow::ScreenId roster_prompt(flow::Program& program);
// "N": takes the callsign and applies its length rules.
flow::ScreenId callsign_prompt(flow::Program& program);
// Enter with an empty entry: the roger batch when a check-in is pending, else the roster.
flow::ScreenId enter_handling(flow::Program& program);
// Takes the station's traffic lines, then records the check-in.
flow::ScreenId check_in_listing(flow::Program& program);
// Looks the entry up and records its check-in with the traffic lines taken; then shows and
// prints it. The net control station's (at set-up) has no summary and no status line.
void record_check_in(flow::Program& program, bool net_control);
// The check-in of the current entry as entry `entry` at `dtg`, looked up in the member
// directory (and in the licences when the net fills from them), as an event.
netlog::CheckIn check_in_event(flow::Program& program, int entry, const std::string& dtg,
                               bool net_control);
// Shows the roster's last entry as checked in, and prints it when the printer is on-line.
void show_recorded_check_in(flow::Program& program);
flow::ScreenId roger_batch(flow::Program& program);
flow::ScreenId show_command_list(flow::Program& program);
flow::ScreenId show_roster_page(flow::Program& program);
// Draws the roster page that begins at entry `start` as the roster page shows it, writing
// nothing and recording nothing: for the screen and for a read-only view of the net.
struct RosterPageDrawn {
  int next_start = 1;        // the entry the next page begins at
  bool reached_end = false;  // the page showed the roster's last entry
};
RosterPageDrawn draw_roster_page(flow::Program& program, int start);

// The screen a one-character command entry selects, or nothing for a key that is no command.
std::optional<flow::ScreenId> command_for(std::string_view entry);

}  // namespace netops
