#include <gtest/gtest.h>

#include <string>

#include "stations/station_test_support.h"
#include "stations/stations.h"

namespace stations {
namespace {

using flow::ScreenId;
using testing::member;
using testing::net_control;
using testing::NetFixture;

// Gives N1CS entry 1, W1ABC entry 2 and W1CLS entry 3. Their status lines differ on purpose:
// empty, checked in and closed.
void set_up_net(NetFixture& f) {
  f.check_in(net_control());
  f.check_in(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  f.check_in(member("W1CLS", "CLOSER", "OGDENVILLE", "QQ 11111", "* CLOSED STATION 221440Z "));
}

// The two log lines of a comment on a seven-character callsign: " Comments " at column 15
// and the DTG at column 29.
std::string comment_record(const std::string& callsign, const std::string& dtg,
                           const std::string& comment) {
  // Seven characters of callsign and seven blanks fill columns 1 to 14. The ten characters of "
  // Comments " then end at column 24, and four blanks lead to the DTG at 29. A callsign passed in
  // without its padding would shift the whole line.
  return callsign + std::string(7, ' ') + " Comments " + std::string(4, ' ') + dtg + "\r\n" +
         comment + "\r\n";
}

TEST(AddStationComment, LogsPrintsAndNotesTheCommentOnTheStatusLine) {
  NetFixture f(1);
  set_up_net(f);
  // The comment has leading blanks and a comma because whole-line entry must keep both, where item
  // entry would drop the blanks and stop at the comma.
  f.keys.type("W1ABC\r  QSY 3.940, THEN QRT\r");

  EXPECT_EQ(add_station_comment(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.trimmed_row(6), "Station With Comments <CALLX> ? W1ABC");
  EXPECT_EQ(f.trimmed_row(7), "");
  // Compared untrimmed to cover the trailing blanks: the message is 40 characters long, and column
  // 41 is still blank because the comment is typed on the next row.
  EXPECT_EQ(f.row(8).substr(0, 41), "Comments: <ENTER>=Done (MAX=255 Chars)   ");
  EXPECT_EQ(f.trimmed_row(9), " ?   QSY 3.940, THEN QRT");
  EXPECT_EQ(f.console.screen.row(), 10);
  EXPECT_EQ(f.log_bytes(), comment_record("W1ABC  ", "221437Z", "  QSY 3.940, THEN QRT"));
  // The paper heading has COMMENTS in capitals, unlike the log. The comment's own two blanks
  // follow the indent of four, which makes six.
  EXPECT_EQ(f.printed(),
            "* W1ABC   COMMENTS 221437Z\r\n"
            " \r\n"
            "      QSY 3.940, THEN QRT\r\n"
            " \r\n");
  // The marker is added without a blank after it, so a second one would follow the Z directly.
  EXPECT_EQ(f.program.roster.at(2).status_line, "   * IN 221430Z * Comments 221437Z");
}

// The status line and log do not depend on the printer; the printing check guards the paper copy
// alone.
TEST(AddStationComment, WithThePrinterOffLineOnlyTheLogIsWritten) {
  NetFixture f(0);
  set_up_net(f);
  f.keys.type("W1ABC\rGOING MOBILE\r");

  EXPECT_EQ(add_station_comment(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.log_bytes(), comment_record("W1ABC  ", "221437Z", "GOING MOBILE"));
  EXPECT_EQ(f.printed(), "");
}

TEST(AddStationComment, EachCommentAppendsItsMarkerAndDtgToTheStatusLine) {
  NetFixture f;
  set_up_net(f);
  f.keys.type("W1ABC\rFIRST\r");
  add_station_comment(f.program);
  f.net().net.current_dtg = "221452Z";
  f.keys.type("W1ABC\rSECOND\r");
  add_station_comment(f.program);
  f.keys.type("N1CS\rON FREQUENCY\r");
  add_station_comment(f.program);
  f.keys.type("W1CLS\rSTILL LISTENING\r");
  add_station_comment(f.program);

  EXPECT_EQ(f.program.roster.at(2).status_line,
            "   * IN 221430Z * Comments 221437Z* Comments 221452Z");
  // The net control station's status line starts empty.
  EXPECT_EQ(f.program.roster.at(1).status_line, "* Comments 221452Z");
  EXPECT_EQ(f.program.roster.at(3).status_line, "* CLOSED STATION 221440Z * Comments 221452Z");
  EXPECT_EQ(f.log_bytes(), comment_record("W1ABC  ", "221437Z", "FIRST") +
                               comment_record("W1ABC  ", "221452Z", "SECOND") +
                               comment_record("N1CS   ", "221452Z", "ON FREQUENCY") +
                               comment_record("W1CLS  ", "221452Z", "STILL LISTENING"));
}

// An empty comment is caught before anything is recorded, so not even a marker is added.
TEST(AddStationComment, AnEmptyCommentChangesNothing) {
  NetFixture f(1);
  set_up_net(f);
  f.keys.type("W1ABC\r\r");

  EXPECT_EQ(add_station_comment(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(9), " ?");
  EXPECT_EQ(f.program.roster.at(2).status_line, "   * IN 221430Z ");
  EXPECT_EQ(f.log_bytes(), "");
  EXPECT_EQ(f.printed(), "");
}

// The lookup comes before the comment prompt, so the second typed line is never tested for the
// closing words.
TEST(AddStationComment, AStationNotOnTheRosterGetsTheReportAndNoCommentPrompt) {
  NetFixture f(1);
  set_up_net(f);
  f.keys.type("W9ZZZ\rNET CLOSED\r");

  EXPECT_EQ(add_station_comment(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(7), "");
  EXPECT_EQ(f.trimmed_row(8), "**  Member Has NOT Checked In  **");
  EXPECT_EQ(f.trimmed_row(9), "");
  // What was meant as the comment is typed at the pause and ignored: the net stays open.
  EXPECT_EQ(f.trimmed_row(10), "Press <ENTER> To Return To Check-In Routine? NET CLOSED");
  EXPECT_EQ(f.log_bytes(), "");
  EXPECT_EQ(f.printed(), "");
}

TEST(AddStationComment, AnEmptyCallsignGoesStraightToTheRosterPage) {
  NetFixture f;
  set_up_net(f);
  f.keys.type("\r");

  EXPECT_EQ(add_station_comment(f.program), ScreenId::roster_page);
  // Row 6 holds the callsign prompt. Blank rows below it show that neither the not-found report
  // nor the comment prompt appeared.
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.log_bytes(), "");
}

// The test is a plain prefix match on exact characters. "NET CLOSEDOWN" closes the net because its
// first ten characters match, while a leading blank, a doubled blank or lower case makes the line
// an ordinary comment.
TEST(AddStationComment, OnlyTheFirstTenCharactersNetClosedCloseTheNet) {
  struct Case {
    const char* callsign;
    const char* comment;
    bool closes;
  } cases[] = {
      {"W1ABC", "NET CLOSED", true},    {"W1ABC", "NET CLOSED 2215Z, 73 ALL", true},
      {"W1ABC", "NET CLOSEDOWN", true}, {"N1CS", "NET CLOSED", true},
      {"W1CLS", "NET CLOSED", true},    {"W1ABC", "net closed", false},
      {"W1ABC", "Net Closed", false},   {"W1ABC", " NET CLOSED", false},
      {"W1ABC", "NET CLOSE", false},    {"W1ABC", "NET CLOSD TODAY", false},
      {"W1ABC", "NET  CLOSED", false},  {"W1ABC", "NETCLOSED", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    NetFixture f(1);
    set_up_net(f);
    auto n = find_roster_entry(f.program.roster, c.callsign);
    ASSERT_TRUE(n.has_value());
    // Copied before the call, since the three stations start with different status lines and the
    // check below needs the old text.
    std::string status = f.program.roster.at(*n).status_line;
    f.keys.type(std::string(c.callsign) + "\r" + c.comment + "\r");

    ScreenId next = add_station_comment(f.program);

    if (c.closes) {
      // The closing takes over: no comment record and no change to the status line.
      EXPECT_EQ(next, ScreenId::close_net);
      EXPECT_EQ(f.program.roster.at(*n).status_line, status);
      EXPECT_EQ(f.log_bytes(), "");
      EXPECT_EQ(f.printed(), "");
    } else {
      EXPECT_EQ(next, ScreenId::roster_page);
      EXPECT_EQ(f.program.roster.at(*n).status_line, status + "* Comments 221437Z");
      // The callsign is fixed here because all the cases that do not close the net use W1ABC; such
      // a case for another station would need its own padded callsign.
      EXPECT_EQ(f.log_bytes(), comment_record("W1ABC  ", "221437Z", c.comment));
    }
  }
}

}  // namespace
}  // namespace stations
