// Station operations: the station prompt and roster lookup shared by the operations that
// begin with a callsign, the search, station comments, the closing of the net, station
// closing, adding traffic and the mistaken callsign change.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "flow/program.h"

namespace stations {

// Clears the screen and takes the callsign on row 6 after the prompt text and "? ".
std::string station_prompt(flow::Program& program, std::string_view prompt_text);
// The first roster entry whose callsign equals the padded callsign exactly.
std::optional<int> find_roster_entry(const netlog::NetRoster& roster, std::string_view callsign);
// "**  Member Has NOT Checked In  **", an empty line, then the return pause.
flow::ScreenId report_not_found(flow::Program& program);

flow::ScreenId search_roster(flow::Program& program);
flow::ScreenId add_station_comment(flow::Program& program);
// Writes the close record and the member list, closes every file and restarts.
flow::ScreenId close_net(flow::Program& program);
// "Q": after a "Y", replaces the station's status line by the closing text and logs it.
flow::ScreenId close_station(flow::Program& program);
// "A": after a "Y", files further traffic lines of a station in the lists and its summary,
// and records each non-empty line.
flow::ScreenId add_traffic(flow::Program& program);
// "M": gives a roster entry chosen by number the callsign, name, location and state/ZIP of
// the corrected callsign, and logs the correction.
flow::ScreenId change_mistaken_callsign(flow::Program& program);

}  // namespace stations
