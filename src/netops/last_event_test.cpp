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

TEST(LastEvent, SaysTheDtgAndHowLongAgo) {
  EXPECT_EQ(last_event_text("031847Z", 133), "LAST EVENT 031847Z - 2 H 13 MIN AGO");
  EXPECT_EQ(last_event_text("031847Z", 7), "LAST EVENT 031847Z - 7 MIN AGO");
  EXPECT_EQ(last_event_text("031847Z", 1500), "LAST EVENT 031847Z - 25 H 0 MIN AGO");
  EXPECT_EQ(last_event_text("031847Z", std::nullopt), "LAST EVENT 031847Z");
}

}  // namespace
}  // namespace netops
