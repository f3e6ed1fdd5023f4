#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stations/station_test_support.h"
#include "stations/stations.h"

namespace stations {
namespace {

using flow::ScreenId;
using flow::testing::placed;
using testing::member;
using testing::net_control;
using testing::NetFixture;
using testing::unknown_station;

const std::string prompt = "ADD Traffic: <P-/R-/C-> <ENTER>=Done   ? ";
// The status line is the same before and after a traffic line, so it closes the expected records
// unchanged. Its 221430Z is the check-in time, while the records themselves carry 221437Z.
const std::string status = "   * IN 221430Z ";

// Net control, a member at entry 2, strangers up to entry 11, and a member at entry 12.
void set_up_net(NetFixture& f) {
  // Entry numbers follow the order of these calls: net control is 1, W1ABC is 2, the loop fills 3
  // to 11 and KB2QRST becomes 12. The tests rely on entry 2 and on the two-digit 12.
  f.check_in(net_control());
  f.check_in(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  for (int n = 3; n <= 11; ++n) f.check_in(unknown_station("W" + std::to_string(n) + "XX   "));
  f.check_in(unknown_station("KB2QRST"));
}

// The last line gets its line end too, so the bytes of several records can be joined with a plain
// +.
std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The log record: the heading with the DTG at zone 29, the identity line, summary, status.
std::string logged(const std::string& identity, const std::string& summary) {
  // The heading text is 17 characters long and so runs past column 15; the DTG therefore lands on
  // the next zone, column 29.
  return crlf({placed({{1, "* ADDED TRAFFIC  "}, {29, "221437Z"}}), identity, summary, status});
}

// The printed record: the identity line from column 5 with the number and zoned fields.
std::string printed(const std::vector<std::string>& identity, const std::string& summary) {
  // The leading empty line comes from the end_line that print_added_traffic sends before its
  // heading. Here the DTG follows the heading directly instead of moving to a zone.
  std::vector<std::string> lines = {"", "* ADDED TRAFFIC  221437Z", " "};
  lines.insert(lines.end(), identity.begin(), identity.end());
  lines.insert(lines.end(), {"    " + summary, "    " + status, " "});
  return crlf(lines);
}

// The location fills columns 29 to 48 and so runs over the zone at 43, which puts the state/ZIP at
// 57.
const std::string w1abc_logged = placed(
    {{1, "W1ABC  "}, {15, "JOHN      "}, {29, "SPRINGFIELD         "}, {57, "QQ 12345      "}});
// After the 20-character location the state/ZIP starts a new printer line.
const std::vector<std::string> w1abc_printed = {
    placed({{5, " 2 "}, {15, "W1ABC  "}, {29, "JOHN      "}, {43, "SPRINGFIELD         "}}),
    "QQ 12345      "};

TEST(AddTraffic, EachListLineFilesAnItemGrowsTheSummaryAndIsRecorded) {
  NetFixture f(1);
  set_up_net(f);
  f.net().priority_list.append("K9OLD   P-0 EARLIER");
  f.keys.type("W1ABC\rY\rP-1 AUSTIN, TX\rR-2 HOUSTON\rC-3 W5ZZZ\r\r");

  EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.trimmed_row(6), "ADD Traffic CALLSIGN <CALLX> ? W1ABC");
  EXPECT_EQ(f.trimmed_row(7), "");
  EXPECT_EQ(f.trimmed_row(8), "Change W1ABC  <Y/N>");
  EXPECT_EQ(f.trimmed_row(9), "? Y");
  EXPECT_EQ(f.trimmed_row(10), "");
  EXPECT_EQ(f.trimmed_row(11), prompt + "P-1 AUSTIN, TX");
  EXPECT_EQ(f.trimmed_row(12), prompt + "R-2 HOUSTON");
  EXPECT_EQ(f.trimmed_row(13), prompt + "C-3 W5ZZZ");
  EXPECT_EQ(f.trimmed_row(14), prompt.substr(0, prompt.size() - 1));
  // The callsign runs straight into the line: a member's line starts at character 8.
  EXPECT_EQ(f.program.priority_list.count(), 2);
  EXPECT_EQ(f.program.priority_list.at(2), "W1ABC  P-1 AUSTIN, TX");
  EXPECT_EQ(f.program.routine_list.at(1), "W1ABC  R-2 HOUSTON");
  EXPECT_EQ(f.program.contacts_list.at(1), "W1ABC  C-3 W5ZZZ");
  const std::string s1 = "    P-1 AUSTIN, TX";
  const std::string s2 = s1 + " R-2 HOUSTON";
  const std::string s3 = s2 + " C-3 W5ZZZ";
  EXPECT_EQ(f.program.roster.at(2).traffic_summary, s3);
  EXPECT_EQ(f.program.roster.at(2).status_line, status);
  EXPECT_EQ(f.log_bytes(),
            logged(w1abc_logged, s1) + logged(w1abc_logged, s2) + logged(w1abc_logged, s3));
  EXPECT_EQ(f.printed(),
            printed(w1abc_printed, s1) + printed(w1abc_printed, s2) + printed(w1abc_printed, s3));
}

TEST(AddTraffic, AStrangerWithATwoDigitEntryKeepsItsStateZipOnThePrinterLine) {
  NetFixture f(1);
  set_up_net(f);
  f.keys.type("KB2QRST\rY\rP-9\r\r");

  EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.program.priority_list.at(1), "KB2QRSTP-9");
  EXPECT_EQ(f.log_bytes(),
            logged(placed({{1, "KB2QRST"}, {15, "???"}, {29, "???"}, {43, "???"}}), "    P-9"));
  EXPECT_EQ(f.printed(),
            printed({placed({{5, " 12 "}, {15, "KB2QRST"}, {29, "???"}, {43, "???"}, {57, "???"}})},
                    "    P-9"));
}

TEST(AddTraffic, ALineForNoListChangesNothingButIsStillRecorded) {
  NetFixture f(0);
  set_up_net(f);
  // Neither line names a list: the prefix must be a capital letter and must stand first, and
  // whole-line entry keeps the leading blanks of the second line.
  f.keys.type("W1ABC\rY\rp-1 lower case\r  P-2 AFTER BLANKS\r\r");

  EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.program.priority_list.count(), 0);
  EXPECT_EQ(f.program.roster.at(2).traffic_summary, "   ");
  // Two records with the same untouched summary: the event is logged for a line without a list,
  // but the three blanks do not grow.
  EXPECT_EQ(f.log_bytes(), logged(w1abc_logged, "   ") + logged(w1abc_logged, "   "));
  EXPECT_EQ(f.printed(), "");
}

// The answer is read as an item, which drops leading blanks, stops at a comma and takes off
// quotes, so "Y,ES" counts as Y. A trailing blank stays, and "Y " is refused.
TEST(AddTraffic, OnlyAnAnswerOfExactlyYGoesOn) {
  struct Case {
    const char* answer;
    bool accepted;
  } cases[] = {
      {"Y", true},  {"   Y", true}, {"Y,ES", true}, {"\"Y\"", true}, {"YES", false},
      {"y", false}, {"Y ", false},  {"N", false},   {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    NetFixture f;
    set_up_net(f);
    f.keys.type(std::string("W1ABC\r") + c.answer + "\r");
    // Traffic keys are queued for accepted answers alone; after a refusal they would stay unread
    // and fail the check on remaining keys.
    if (c.accepted) f.keys.type("R-1\r\r");

    EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);

    EXPECT_EQ(f.program.routine_list.count(), c.accepted ? 1 : 0);
    EXPECT_EQ(f.log_bytes().empty(), !c.accepted);
    EXPECT_EQ(f.keys.remaining(), 0u);
  }
}

// The typed W5XYZ has five characters but the item shows seven, so the text comes from the roster
// entry. Both sessions run on one fixture, which is why the second item is number 2.
TEST(AddTraffic, TheItemHasTheCallsignAsTheRosterHoldsIt) {
  NetFixture f;
  f.check_in(net_control());
  f.check_in(unknown_station("W5XYZ  "));
  f.check_in(unknown_station("KB2QRST"));
  f.keys.type("W5XYZ\rY\rC-1\r\r");
  add_traffic(f.program);
  f.keys.type("KB2QRST\rY\rC-2\r\r");
  add_traffic(f.program);

  EXPECT_EQ(f.program.contacts_list.at(1), "W5XYZ  C-1");
  EXPECT_EQ(f.program.contacts_list.at(2), "KB2QRSTC-2");
}

// A closing note on the status line neither hides the entry from the lookup nor blocks filing, and
// it is still there afterwards.
TEST(AddTraffic, AClosedStationStillReceivesTraffic) {
  NetFixture f;
  f.check_in(net_control());
  f.check_in(member("W1CLS", "CLOSER", "OGDENVILLE", "QQ 11111", "* CLOSED STATION 221440Z "));
  f.keys.type("W1CLS\rY\rR-1 LATE\r\r");

  EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.program.routine_list.at(1), "W1CLS  R-1 LATE");
  EXPECT_EQ(f.program.roster.at(2).traffic_summary, "    R-1 LATE");
  EXPECT_EQ(f.program.roster.at(2).status_line, "* CLOSED STATION 221440Z ");
}

// A full list refuses the line with the check-in's message and records nothing for it;
// the next line for another list is filed as usual.
TEST(AddTraffic, ALineForAFullListIsRefusedAndNotRecorded) {
  NetFixture f(1);
  set_up_net(f);
  for (int n = 1; n <= 51; ++n) f.net().priority_list.append("K9OLD   P-" + std::to_string(n));
  f.keys.type("W1ABC\rY\rP-52 ONE TOO MANY\rR-1\r\r");

  EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.trimmed_row(11), prompt + "P-52 ONE TOO MANY");
  EXPECT_EQ(f.trimmed_row(12), ">>> PRIORITY LIST FULL (51 ITEMS), LINE NOT FILED <<<");
  EXPECT_EQ(f.trimmed_row(13), prompt + "R-1");
  EXPECT_EQ(f.program.priority_list.count(), 51);
  EXPECT_EQ(f.program.priority_list.at(51), "K9OLD   P-51");
  EXPECT_EQ(f.program.routine_list.at(1), "W1ABC  R-1");
  EXPECT_EQ(f.program.roster.at(2).traffic_summary, "    R-1");
  EXPECT_EQ(f.log_bytes(), logged(w1abc_logged, "    R-1"));
  EXPECT_EQ(f.printed(), printed(w1abc_printed, "    R-1"));
}

// The roster is searched after the Y, so an unknown callsign still gets the question. The P-1
// meant as traffic is then taken by the pause of the report and filed nowhere.
TEST(AddTraffic, AStationNotOnTheRosterIsConfirmedFirstThenReported) {
  NetFixture f(1);
  set_up_net(f);
  f.keys.type("W9ZZZ\rY\rP-1\r");

  EXPECT_EQ(add_traffic(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(8), "Change W9ZZZ  <Y/N>");
  EXPECT_EQ(f.trimmed_row(11), "**  Member Has NOT Checked In  **");
  EXPECT_EQ(f.trimmed_row(13), "Press <ENTER> To Return To Check-In Routine? P-1");
  EXPECT_EQ(f.program.priority_list.count(), 0);
  EXPECT_EQ(f.log_bytes(), "");
  EXPECT_EQ(f.printed(), "");
}

}  // namespace
}  // namespace stations
