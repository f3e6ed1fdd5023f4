// The age of a net's last event on the start-up's offer and on resume: the minutes between
// two DTGs of the net, across a day and a month's end, and the line that says it.
#include "netops/last_event.h"

#include <gtest/gtest.h>

namespace netops {
namespace {

TEST(LastEvent, MinutesBetweenDtgsCrossDaysAndTheMonthsEnd) {
  EXPECT_EQ(minutes_between_dtgs("031847Z", "032100Z", 31), 133);
  EXPECT_EQ(minutes_between_dtgs("031847Z", "040100Z", 31), 373);
  EXPECT_EQ(minutes_between_dtgs("302350Z", "010003Z", 30), 13);
  EXPECT_EQ(minutes_between_dtgs("031847Z", "031847Z", 31), 0);
  EXPECT_EQ(minutes_between_dtgs("0318", "032100Z", 31), std::nullopt);
  EXPECT_EQ(minutes_between_dtgs("032460Z", "032100Z", 31), std::nullopt);
}

// A net set up at 14:37 on the 22nd of December with the opening DTG 100800Z: its running
// DTG stood at 100837Z then.
TEST(LastEvent, TheAgeIsTheClocksTimeSinceSetUpLessTheEventsTimeIntoTheNet) {
  netlog::NetParameters net;
  net.opening_dtg = "100800Z JAN 88";
  net.setup_time = {2026, 12, 22, 14, 37, 0};
  const struct {
    const char* dtg;
    console::ClockReading now;
    std::optional<long> minutes;
  } cases[] = {
      {"100837Z", {2026, 12, 22, 16, 50, 0}, 133},
      {"100902Z", {2026, 12, 22, 16, 50, 0}, 108},          // 25 minutes into the net
      {"100800Z", {2026, 12, 22, 14, 40, 0}, 3},            // the typed minutes: at set-up
      {"100837Z", {2026, 12, 22, 14, 30, 0}, 0},            // a clock 7 minutes behind
      {"100837Z", {2026, 12, 21, 9, 0, 0}, 0},              // a clock a day behind
      {"110105Z", {2026, 12, 23, 8, 0, 0}, 55},  // 16 h 28 min into the net, past midnight
      {"100837Z", {2027, 1, 23, 16, 50, 0}, 32 * 24 * 60 + 133},  // a month and more away
      {"1008", {2026, 12, 22, 16, 50, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(minutes_ago(c.dtg, net, c.now), c.minutes) << c.dtg;
  net.opening_dtg = "AT 6 PM";  // no DTG: nothing to count from
  EXPECT_EQ(minutes_ago("AT 6 PM", net, {2026, 12, 22, 16, 50, 0}), std::nullopt);
  net.opening_dtg = "302350Z";  // a net whose events run into the next month
  net.setup_time = {2026, 11, 30, 23, 50, 0};
  EXPECT_EQ(minutes_ago("010010Z", net, {2026, 12, 1, 0, 30, 0}), 20);
}

TEST(LastEvent, SaysTheDtgAndHowLongAgo) {
  EXPECT_EQ(last_event_text("031847Z", 133), "LAST EVENT 031847Z - 2 H 13 MIN AGO");
  EXPECT_EQ(last_event_text("031847Z", 7), "LAST EVENT 031847Z - 7 MIN AGO");
  EXPECT_EQ(last_event_text("031847Z", 1500), "LAST EVENT 031847Z - 25 H 0 MIN AGO");
  EXPECT_EQ(last_event_text("031847Z", std::nullopt), "LAST EVENT 031847Z");
}

}  // namespace
}  // namespace netops
