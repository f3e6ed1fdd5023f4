// Texts that several of the forms print the same way: a DTG's time with its zone letter, the
// month's three letters, the stations that ran the net.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "commands/report/form_page.h"
#include "commands/report/net_tally.h"
#include "members/member_directory.h"
#include "platform/clock.h"

namespace commands {

inline constexpr std::array<std::string_view, 12> month_names = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "100837Z" -> "0837Z": the hour and minutes and the zone letter; a DTG too short for them
// gives what it holds.
std::string time_with_zone(std::string_view dtg);

// The net's zone letter, the seventh character of its opening DTG; 0 when it has none.
char net_zone(const netlog::NetParameters& net);

// The clock in the zone of the letter: UTC moved by the zone's hours (Z 0, A to M without J
// +1 to +12, N to Y -1 to -12); the local clock for J, the observer's own time, and for a
// letter that names no zone.
console::ClockReading time_in_zone(char zone, const console::ClockReading& utc,
                                   const console::ClockReading& local);

// "24 DEC 2026 1706Z": a clock reading with the zone letter (none for 0).
std::string date_and_time(const console::ClockReading& time, char zone);

// "102330Z DEC 2026": the DTG's day and time on its month and year; the DTG as it stands
// when its date is not known.
std::string dtg_on_date(std::string_view dtg, const std::optional<Moment>& moment);

// The station that ran the net last, its name first ("BOB K2REL"), in UTF-8: who prepares
// a form when no one is named.
std::string last_net_control(const NetTally& net);

// "From 102330Z DEC 2026  To 110015Z DEC 2026" ("To OPEN" for a net not closed).
std::string operational_period(const NetTally& net);

// Who prepared a form, on three lines from the label on: the preparer ("NAME CALL"; the
// last net control station when empty), the position or title, a line to sign on.
void preparer_lines(FormLayout& page, const std::string& label, const std::string& prepared_by,
                    const std::string& position, const NetTally& net);

// When a form is made, in the net's zone: "24 DEC 2026 1706Z".
std::string prepared_time(const NetTally& net, const console::ClockReading& utc,
                          const console::ClockReading& local);

// Gives each net control station that no check-in names the name its member record has.
void name_net_controls(NetTally& net, const members::MemberDirectory& directory);

// Every net control station with its name and the time it took the net, in UTF-8:
// "W1ABC ALICE 1800Z; K2REL BOB 1847Z".
std::string net_controls_text(const NetTally& net);

}  // namespace commands
