// Texts that several of the forms print the same way: a DTG's time with its zone letter, the
// month's three letters, the stations that ran the net.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "commands/report/net_tally.h"

namespace commands {

inline constexpr std::array<std::string_view, 12> month_names = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "100837Z" -> "0837Z": the hour and minutes and the zone letter; a DTG too short for them
// gives what it holds.
std::string time_with_zone(std::string_view dtg);

// Every net control station with its name and the time it took the net, in UTF-8:
// "W1ABC ALICE 1800Z; K2REL BOB 1847Z".
std::string net_controls_text(const NetTally& net);

}  // namespace commands
