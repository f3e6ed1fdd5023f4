// The running date-time group of a net: the typed day and hour moved on by the hours that
// the system clock has passed since set-up, and the system's minutes.
#pragma once
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace netops {

// The DTG as it stands at `now`. Characters 1-4 are the first four of the opening DTG
// (day, hour) advanced by the hour boundaries passed since `setup`: hour 23 rolls to 00 and
// the day on, the day after the last of the month (by the system calendar) is 01. An opening
// DTG whose first four characters are not a day and an hour keeps them as they stand.
// A DTG typed 1 to 15 minutes before the hour it names (111900Z at 18:45 to 18:59) names
// that hour from its start: until then the clock shows the hour before (111859Z).
// Characters 5 and 6 take the minutes, as far as the DTG reaches; the rest stays.
std::string running_dtg(std::string_view current_dtg, std::string_view opening_dtg,
                        const console::ClockReading& setup, const console::ClockReading& now);

}  // namespace netops
