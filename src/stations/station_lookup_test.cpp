#include <gtest/gtest.h>

#include "stations/station_test_support.h"
#include "stations/stations.h"

namespace stations {
namespace {

using flow::ScreenId;
using testing::member;
using testing::net_control;
using testing::NetFixture;
using testing::unknown_station;

TEST(StationPrompt, ClearsTheScreenAndTakesTheFirstItemOnRowSix) {
  NetFixture f;
  // Text and a cursor away from the top left corner, so that the clearing shows in both the empty
  // rows and the prompt's place.
  f.console.screen.locate(3, 10);
  f.program.screen().text("LEFT OVER");
  f.keys.type("  W1ABC,MORE TEXT\r");

  EXPECT_EQ(station_prompt(f.program, "Station With Comments <CALLX> "), "W1ABC");

  for (int r = 1; r <= 5; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  // The screen keeps the line as typed, leading blanks and text after the comma included; only the
  // returned item is cut.
  EXPECT_EQ(f.trimmed_row(6), "Station With Comments <CALLX> ?   W1ABC,MORE TEXT");
  EXPECT_EQ(f.console.screen.row(), 7);
  EXPECT_EQ(f.console.screen.column(), 1);
}

TEST(StationPrompt, KeepsTheTrailingBlanksOfTheItem) {
  NetFixture f;
  f.keys.type("W1ABC \r");
  EXPECT_EQ(station_prompt(f.program, "SEARCH For CALLSIGN <CALLX> "), "W1ABC ");
}

TEST(FindRosterEntry, ComparesTheFilledCallsignExactly) {
  netlog::NetRoster roster;
  roster.append(net_control());
  roster.append(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  roster.append(unknown_station("K9"));
  roster.append(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  roster.append(unknown_station("KA1BCDEF"));

  struct Case {
    const char* typed;
    std::optional<int> entry;
  } cases[] = {
      {"N1CS", 1},      {"W1ABC", 2},  // checked in twice: the lowest entry
      {"W1ABC ", 2},                   // six characters fill to the same seven
      {"W1ABC  ", 2},                  // already seven
      {"w1abc", {}},                   // case counts
      {" W1ABC", {}},                  // a leading blank counts
      {"W1ABC   ", {}},                // eight characters are not cut
      {"K9", 3},                       // two characters are not filled
      {"K9 ", {}},                     // three characters are filled to seven
      {"KA1BCDEF", 5},  {"KA1BCDE", {}}, {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_roster_entry(roster, c.typed), c.entry) << '"' << c.typed << '"';
  }
  EXPECT_EQ(find_roster_entry(netlog::NetRoster{}, "W1ABC"), std::nullopt);
}

TEST(ReportNotFound, ShowsTheReportAndPausesThenTheRosterPage) {
  NetFixture f;
  f.net().roster.append(net_control());
  f.net().roster_page_start = 5;
  f.keys.type("W1ABC\r");

  EXPECT_EQ(report_not_found(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.trimmed_row(1), "**  Member Has NOT Checked In  **");
  EXPECT_EQ(f.trimmed_row(2), "");
  EXPECT_EQ(f.trimmed_row(3), "Press <ENTER> To Return To Check-In Routine? W1ABC");
  EXPECT_EQ(f.console.screen.row(), 4);
  EXPECT_EQ(f.program.roster_page_start, 5);
  EXPECT_EQ(f.program.roster.count(), 1);
  EXPECT_EQ(f.log_bytes(), "");
}

}  // namespace
}  // namespace stations
