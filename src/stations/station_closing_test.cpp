#include <gtest/gtest.h>

#include <string>

#include "stations/station_test_support.h"
#include "stations/stations.h"
#include "terminal/key.h"

namespace stations {
namespace {

using flow::ScreenId;
using flow::testing::placed;
using testing::member;
using testing::net_control;
using testing::NetFixture;
using testing::unknown_station;

void set_up_net(NetFixture& f) {
  f.check_in(net_control());
  // The status line already holds a check-in and a comment, so a closing that appended to it
  // instead of replacing it would show.
  f.check_in(
      member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345", "   * IN 221430Z * Comments 221433Z"));
  f.check_in(unknown_station("K9XYZ  "));
}

const std::string closed = "* CLOSED STATION 221437Z ";

TEST(CloseStation, AfterYTheStatusLineIsReplacedAndTheClosingRecorded) {
  struct Case {
    const char* typed;
    int n;
    std::string logged;   // the identity line from column 1
    std::string printed;  // from column 5: the zones stay where they are
  } cases[] = {
      {"W1ABC", 2,
       placed({{1, "W1ABC  "},
               {15, "JOHN      "},
               {29, "SPRINGFIELD         "},
               {57, "QQ 12345      "}}),
       placed({{5, "W1ABC  "},
               {15, "JOHN      "},
               {29, "SPRINGFIELD         "},
               {57, "QQ 12345      "}})},
      {"K9XYZ", 3, placed({{1, "K9XYZ  "}, {15, "???"}, {29, "???"}, {43, "???"}}),
       placed({{5, "K9XYZ  "}, {15, "???"}, {29, "???"}, {43, "???"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    NetFixture f(1);
    set_up_net(f);
    netlog::RosterEntry before = f.program.roster.at(c.n);
    f.keys.type(std::string(c.typed) + "\rY");

    EXPECT_EQ(close_station(f.program), ScreenId::roster_page);

    EXPECT_EQ(f.trimmed_row(6), "Closing Station <CALLX> ? " + std::string(c.typed));
    EXPECT_EQ(f.trimmed_row(7), "CLOSE " + std::string(c.typed) + " <Y/N>");
    EXPECT_EQ(f.console.screen.row(), 8);
    const netlog::RosterEntry& after = f.program.roster.at(c.n);
    EXPECT_EQ(after.status_line, closed);
    EXPECT_EQ(after.traffic_summary, before.traffic_summary);
    EXPECT_EQ(after.callsign, before.callsign);
    EXPECT_EQ(f.log_bytes(), "* STATION CLOSING\r\n" + c.logged + "\r\n" + closed + "\r\n");
    EXPECT_EQ(f.printed(),
              "* STATION CLOSING\r\n \r\n" + c.printed + "\r\n\r\n    " + closed + "\r\n \r\n");
  }
}

TEST(CloseStation, ClosingAgainStampsTheNewTimeAndThePrinterOffLeavesPaperAlone) {
  NetFixture f(0);
  set_up_net(f);
  f.keys.type("W1ABC\rY");
  close_station(f.program);
  f.net().net.current_dtg = "221502Z";
  f.keys.type("W1ABC\rY");
  close_station(f.program);

  EXPECT_EQ(f.program.roster.at(2).status_line, "* CLOSED STATION 221502Z ");
  std::string identity = placed(
      {{1, "W1ABC  "}, {15, "JOHN      "}, {29, "SPRINGFIELD         "}, {57, "QQ 12345      "}});
  EXPECT_EQ(f.log_bytes(), "* STATION CLOSING\r\n" + identity + "\r\n" + closed + "\r\n" +
                               "* STATION CLOSING\r\n" + identity +
                               "\r\n* CLOSED STATION 221502Z \r\n");
  EXPECT_EQ(f.printed(), "");
}

// The confirmation takes a single key and needs no ENTER, so one key press uses up the script. The
// arrow key has no character at all and counts as a refusal like the others.
TEST(CloseStation, AnyKeyButYLeavesEverythingAsItWas) {
  for (console::Key key :
       {console::Key::byte('y'), console::Key::byte('N'), console::Key::byte('\r'),
        console::Key::byte(' '), console::Key::extended(console::scan_up)}) {
    SCOPED_TRACE(key.code);
    NetFixture f(1);
    set_up_net(f);
    f.keys.type("W1ABC\r");
    f.keys.press(key);

    EXPECT_EQ(close_station(f.program), ScreenId::roster_page);

    EXPECT_EQ(f.program.roster.at(2).status_line, "   * IN 221430Z * Comments 221433Z");
    EXPECT_EQ(f.log_bytes(), "");
    EXPECT_EQ(f.printed(), "");
    EXPECT_EQ(f.keys.remaining(), 0u);
  }
}

TEST(CloseStation, TheConfirmationShowsTheCallsignAsTypedBeforeTheComma) {
  NetFixture f;
  set_up_net(f);
  f.keys.type("  W1ABC, LEAVING\rY");

  EXPECT_EQ(close_station(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(7), "CLOSE W1ABC <Y/N>");
  EXPECT_EQ(f.program.roster.at(2).status_line, closed);
}

// The roster is searched only after the "Y", so the question on row 7 comes before the report on
// row 8. The last ENTER answers the pause.
TEST(CloseStation, AStationNotOnTheRosterIsConfirmedFirstThenReported) {
  NetFixture f(1);
  set_up_net(f);
  f.keys.type("W9ZZZ\rY\r");

  EXPECT_EQ(close_station(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(7), "CLOSE W9ZZZ <Y/N>");
  EXPECT_EQ(f.trimmed_row(8), "**  Member Has NOT Checked In  **");
  EXPECT_EQ(f.trimmed_row(9), "");
  EXPECT_EQ(f.trimmed_row(10), "Press <ENTER> To Return To Check-In Routine?");
  EXPECT_EQ(f.log_bytes(), "");
  EXPECT_EQ(f.printed(), "");
}

// Row 7 is where the confirmation would stand; it stays empty because the operation returns first,
// without waiting for a key.
TEST(CloseStation, AnEmptyCallsignAsksNothing) {
  NetFixture f;
  set_up_net(f);
  f.keys.type("\r");
  EXPECT_EQ(close_station(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(7), "");
  EXPECT_EQ(f.log_bytes(), "");
}

}  // namespace
}  // namespace stations
