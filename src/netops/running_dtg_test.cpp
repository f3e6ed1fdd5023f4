#include "netops/running_dtg.h"

#include <gtest/gtest.h>

#include <string>

namespace netops {
namespace {

using console::ClockReading;

// Seconds may be left out because hour boundaries are counted, not elapsed time: 14:59:30 to 15:00
// is already one hour.
ClockReading at(int year, int month, int day, int hour, int minute, int second = 0) {
  return ClockReading{year, month, day, hour, minute, second, 0};
}

TEST(RunningDtg, DayAndHourFollowTheHoursPassedSinceSetUp) {
  struct Case {
    const char* what;
    std::string opening;
    ClockReading setup, now;
    std::string expected;
  } cases[] = {
      {"same hour", "221437Z DEC 26", at(2026, 12, 22, 14, 37), at(2026, 12, 22, 14, 59),
       "221459Z"},
      {"over the hour", "221459Z", at(2026, 12, 22, 14, 59, 30), at(2026, 12, 22, 15, 0),
       "221500Z"},
      {"typed ahead of the clock", "100800Z JAN 88", at(1988, 1, 10, 7, 58), at(1988, 1, 10, 8, 1),
       "100801Z"},
      {"typed with the clock hours off", "100800Z JAN 88", at(1988, 1, 10, 14, 37),
       at(1988, 1, 10, 14, 37), "100837Z"},
      {"two hours on", "221350Z", at(2026, 12, 22, 13, 50), at(2026, 12, 22, 15, 10), "221510Z"},
      {"midnight", "222350Z", at(2026, 12, 22, 23, 50), at(2026, 12, 23, 0, 10), "230010Z"},
      {"end of the year", "312350Z", at(2026, 12, 31, 23, 50), at(2027, 1, 1, 0, 5), "010005Z"},
      {"end of February", "282300Z", at(2027, 2, 28, 23, 0), at(2027, 3, 1, 1, 30), "010130Z"},
      {"leap day", "282300Z", at(2028, 2, 28, 23, 0), at(2028, 2, 29, 1, 30), "290130Z"},
      {"end of a 30-day month", "302330Z", at(2026, 11, 30, 23, 30), at(2026, 12, 1, 0, 0),
       "010000Z"},
      {"day 31 typed in a 30-day month", "312330Z", at(2026, 11, 30, 23, 30), at(2026, 12, 1, 0, 0),
       "010000Z"},
      {"three days on", "221437Z", at(2026, 12, 22, 14, 37), at(2026, 12, 25, 14, 40), "251440Z"},
      {"through February", "311200Z", at(2026, 1, 31, 12, 0), at(2026, 3, 1, 12, 0), "011200Z"},
      {"a year on", "221437Z", at(2026, 12, 22, 14, 37), at(2027, 12, 22, 14, 37), "221437Z"},
      {"clock set back", "221437Z", at(2026, 12, 22, 14, 37), at(2026, 12, 22, 13, 10), "221410Z"},
      {"a DTG of four characters", "1008", at(2026, 12, 10, 8, 0), at(2026, 12, 10, 9, 5), "1009"},
      {"letters", "ABCD00Z", at(2026, 12, 22, 14, 37), at(2026, 12, 22, 16, 5), "ABCD05Z"},
      {"a blank among the digits", "1 0800Z", at(2026, 12, 22, 14, 37), at(2026, 12, 22, 16, 5),
       "1 0805Z"},
      {"no such hour", "102500Z", at(2026, 12, 22, 14, 37), at(2026, 12, 22, 16, 5), "102505Z"},
      {"no such day", "000800Z", at(2026, 12, 22, 14, 37), at(2026, 12, 22, 16, 5), "000805Z"},
      {"short", "10080", at(2026, 12, 10, 8, 0), at(2026, 12, 10, 10, 37), "10103"},
      {"shorter", "10", at(2026, 12, 10, 8, 0), at(2026, 12, 10, 10, 37), "10"},
      {"empty", "", at(2026, 12, 10, 8, 0), at(2026, 12, 10, 10, 37), ""},
      {"no set-up time", "100800Z", ClockReading{}, at(2026, 12, 10, 10, 37), "100837Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string current = c.opening.substr(0, 7);
    EXPECT_EQ(running_dtg(current, c.opening, c.setup, c.now), c.expected);
  }
}

// A net opened in the quarter hour before the time typed counts from the hour that time names.
TEST(RunningDtg, DtgTypedJustBeforeItsHourNamesThatHourFromItsStart) {
  struct Case {
    const char* what;
    std::string opening;
    ClockReading setup, now;
    std::string expected;
  } cases[] = {
      {"before the hour", "111900Z JAN 27", at(2027, 1, 11, 18, 59, 30), at(2027, 1, 11, 18, 59, 50),
       "111859Z"},
      {"just after it", "111900Z JAN 27", at(2027, 1, 11, 18, 59, 30), at(2027, 1, 11, 19, 0, 10),
       "111900Z"},
      {"the hour's end", "111900Z JAN 27", at(2027, 1, 11, 18, 59, 30), at(2027, 1, 11, 19, 59),
       "111959Z"},
      {"the next hour", "111900Z JAN 27", at(2027, 1, 11, 18, 59, 30), at(2027, 1, 11, 20, 0),
       "112000Z"},
      {"a quarter hour early", "111900Z", at(2027, 1, 11, 18, 45), at(2027, 1, 11, 18, 45),
       "111845Z"},
      {"a quarter hour early, on the hour", "111900Z", at(2027, 1, 11, 18, 45),
       at(2027, 1, 11, 19, 0), "111900Z"},
      {"minutes typed", "111905Z", at(2027, 1, 11, 18, 50), at(2027, 1, 11, 19, 2), "111902Z"},
      {"sixteen minutes early", "111900Z", at(2027, 1, 11, 18, 44), at(2027, 1, 11, 19, 0),
       "112000Z"},
      {"on time", "111900Z", at(2027, 1, 11, 19, 0), at(2027, 1, 11, 19, 59), "111959Z"},
      {"late", "111900Z", at(2027, 1, 11, 19, 5), at(2027, 1, 11, 20, 1), "112001Z"},
      {"fifty minutes late", "111900Z", at(2027, 1, 11, 19, 50), at(2027, 1, 11, 20, 1),
       "112001Z"},
      {"another zone", "111400Z", at(2027, 1, 11, 18, 50), at(2027, 1, 11, 19, 1), "111501Z"},
      {"before midnight", "120000Z", at(2027, 1, 11, 23, 50), at(2027, 1, 11, 23, 55), "112355Z"},
      {"after midnight", "120000Z", at(2027, 1, 11, 23, 50), at(2027, 1, 12, 0, 10), "120010Z"},
      {"before a new month", "010000Z", at(2027, 1, 31, 23, 50), at(2027, 1, 31, 23, 58),
       "312358Z"},
      {"into the new month", "010000Z", at(2027, 1, 31, 23, 50), at(2027, 2, 1, 0, 1), "010001Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(running_dtg(c.opening.substr(0, 7), c.opening, c.setup, c.now), c.expected);
  }
}

TEST(CalendarClock, DaysInMonthAndHoursAcrossTheCalendar) {
  EXPECT_EQ(console::days_in_month(2026, 2), 28);
  EXPECT_EQ(console::days_in_month(2028, 2), 29);
  // A century year is a leap year only when 400 divides it, so 2100 and 2000 differ.
  EXPECT_EQ(console::days_in_month(2100, 2), 28);
  EXPECT_EQ(console::days_in_month(2000, 2), 29);
  EXPECT_EQ(console::days_in_month(2026, 11), 30);
  EXPECT_EQ(console::days_in_month(2026, 12), 31);
  // Nearly two hours lie between the readings, but only midnight is passed, so the difference is
  // 1.
  EXPECT_EQ(console::calendar_hour(at(2027, 1, 1, 0, 59)) -
                console::calendar_hour(at(2026, 12, 31, 23, 0)),
            1);
  // The count starts at 0 with the first hour of 1970: one day of 24 hours and 3 more give 27.
  EXPECT_EQ(console::calendar_hour(at(1970, 1, 2, 3, 0)), 27);
}

}  // namespace
}  // namespace netops
