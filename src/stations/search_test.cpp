#include <gtest/gtest.h>

#include "stations/station_test_support.h"
#include "stations/stations.h"

namespace stations {
namespace {

using flow::ScreenId;
using testing::member;
using testing::net_control;
using testing::NetFixture;
using testing::row_of;
using testing::unknown_station;

// Net control, a member, a station not in the member file, the member checked in again, and
// a closed station.
void set_up_net(NetFixture& f) {
  f.check_in(net_control());
  f.check_in(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  // The two blanks bring the callsign to seven characters, the width a typed "K9XYZ" is filled to
  // before it is compared.
  f.check_in(unknown_station("K9XYZ  "));
  // Name and town differ from entry 2, so the row shown tells which of the two entries was found.
  f.check_in(member("W1ABC", "JANE", "SHELBYVILLE", "QQ 54321"));
  f.check_in(member("W1CLS", "CLOSER", "OGDENVILLE", "QQ 11111", "* CLOSED STATION 221440Z "));
}

const char* const pause_text = "Press <ENTER> To Return To Check-In Routine?";

TEST(SearchRoster, FoundShowsTheIdentityLineByZonesThenPauses) {
  NetFixture f(1);
  set_up_net(f);
  f.net().roster_page_start = 5;
  f.keys.type("W1ABC\r\r");

  EXPECT_EQ(search_roster(f.program), ScreenId::roster_page);

  for (int r = 1; r <= 5; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.trimmed_row(6), "SEARCH For CALLSIGN <CALLX> ? W1ABC");
  EXPECT_EQ(f.trimmed_row(7), "");
  EXPECT_EQ(f.trimmed_row(8), "Searching For W1ABC");
  EXPECT_EQ(f.trimmed_row(9), "");
  EXPECT_EQ(f.trimmed_row(10), "Member Checked In");
  EXPECT_EQ(f.row(11), row_of({{1, "W1ABC"}, {15, "JOHN"}, {29, "SPRINGFIELD"}, {57, "QQ 12345"}}));
  EXPECT_EQ(f.trimmed_row(12), "");
  EXPECT_EQ(f.trimmed_row(13), pause_text);
  // Entry 4 holds the same callsign; only the first is reported.
  EXPECT_EQ(f.trimmed_row(14), "");
  EXPECT_EQ(f.program.roster_page_start, 5);
  EXPECT_EQ(f.program.roster.at(2).status_line, "   * IN 221430Z ");
  EXPECT_EQ(f.log_bytes(), "");
  EXPECT_EQ(f.printed(), "");
}

TEST(SearchRoster, AStationNotInTheMemberFileHasItsStateAtZoneFour) {
  NetFixture f;
  set_up_net(f);
  f.keys.type("K9XYZ\r\r");

  EXPECT_EQ(search_roster(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(10), "Member Checked In");
  EXPECT_EQ(f.row(11), row_of({{1, "K9XYZ"}, {15, "???"}, {29, "???"}, {43, "???"}}));
}

TEST(SearchRoster, NotFoundShowsTheReportThenPauses) {
  NetFixture f;
  set_up_net(f);
  f.keys.type("W9ZZZ\r\r");

  EXPECT_EQ(search_roster(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(8), "Searching For W9ZZZ");
  EXPECT_EQ(f.trimmed_row(9), "");
  EXPECT_EQ(f.trimmed_row(10), "**  Member Has NOT Checked In  **");
  EXPECT_EQ(f.trimmed_row(11), "");
  EXPECT_EQ(f.trimmed_row(12), pause_text);
  EXPECT_EQ(f.log_bytes(), "");
}

TEST(SearchRoster, TheTypedItemIsFilledAndComparedExactly) {
  struct Case {
    const char* line;
    const char* searching_for;
    const char* found_name;  // nullptr: not found
  } cases[] = {
      {"W1ABC \r", "Searching For W1ABC ", "JOHN"},
      {"w1abc\r", "Searching For w1abc", nullptr},
      {"W1ABC,W1CLS\r", "Searching For W1ABC", "JOHN"},
      {"W1CLS\r", "Searching For W1CLS", "CLOSER"},
      {"K9\r", "Searching For K9", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NetFixture f;
    set_up_net(f);
    f.keys.type(c.line);
    f.keys.type("\r");

    EXPECT_EQ(search_roster(f.program), ScreenId::roster_page);
    EXPECT_EQ(f.row(8), row_of({{1, c.searching_for}}));
    if (c.found_name != nullptr) {
      EXPECT_EQ(f.trimmed_row(10), "Member Checked In");
      // Index 14 is column 15, where the name field begins, ten wide with its blanks.
      EXPECT_EQ(f.row(11).substr(14, 10), testing::padded(c.found_name, 10));
    } else {
      EXPECT_EQ(f.trimmed_row(10), "**  Member Has NOT Checked In  **");
    }
  }
}

// Only the prompt's own line is scripted, because an empty callsign returns before the search text
// and the pause. Leading blanks are skipped and the item ends at the comma, so ",W1ABC" is empty
// too.
TEST(SearchRoster, AnEmptyCallsignGoesStraightToTheRosterPage) {
  for (const char* line : {"\r", "   \r", ",W1ABC\r"}) {
    SCOPED_TRACE(line);
    NetFixture f;
    set_up_net(f);
    f.keys.type(line);

    EXPECT_EQ(search_roster(f.program), ScreenId::roster_page);
    EXPECT_EQ(f.console.screen.row(), 7);
    for (int r = 7; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  }
}

}  // namespace
}  // namespace stations
