// A whole net run through the real screens over the fakes, from "R" at the main menu to the
// "NET CLOSED" comment and back: the net log file and the printer output byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/testing/whole_program_fixture.h"

namespace shell {
namespace {

using shell::testing::placed;
using shell::testing::ProgramFixture;

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..
const std::string dtg = "100837Z";            // the fake clock stands at minute 37
// Has to stay below dtg, because constants in one file are initialised in the order they are
// declared. The space at the end is part of the record.
const std::string status = "   * IN " + dtg + " ";

// Each line gets its CR LF, the last one too, so an empty string in a list stands for a bare line
// break in the file.
std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A station that is not a member: the callsign for entry n ("W3XX", "W10XX").
std::string visitor(int n) { return "W" + std::to_string(n) + "XX"; }

// The callsign may have at most 7 characters: for a longer one the unsigned subtraction wraps
// round and the string constructor throws. "W3XX" gets three spaces.
std::string padded(const std::string& callsign) {
  return callsign + std::string(7 - callsign.size(), ' ');
}

// Queues the keys from R at the main menu to the roster prompt, with the printer answer left to
// the test. Nothing runs yet: a test adds its own keys and then calls run.
struct NetScript : ProgramFixture {
  explicit NetScript(char printer_answer) {
    write_member_file("31ABC", {{"W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"},
                                {"K5XYZ", "MARY", "SHELBYVILLE", "QQ 23456"}});
    keys.type("R");
    keys.type(std::string(1, printer_answer));
    keys.type("31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r");
  }
  // Each traffic line brings its own Enter, and the Enter added here is the empty line that ends
  // the list. With no traffic that empty line comes straight after the callsign.
  void check_in(const std::string& callsign, const std::string& traffic_lines) {
    keys.type("N" + callsign + "\r" + traffic_lines + "\r");
  }
};

// The log's identity line of entry n, and the member list's, which has the same shape.
std::string logged_member(int n, const std::string& callsign, const std::string& name,
                          const std::string& location, const std::string& state_zip) {
  std::string number = " " + std::to_string(n) + " . ";
  return placed({{1, number + callsign}, {15, name}, {29, location}, {57, state_zip}});
}

std::string logged_visitor(int n) {
  std::string number = " " + std::to_string(n) + " . ";
  return placed({{1, number + padded(visitor(n))}, {15, "???"}, {29, "???"}, {43, "???"}});
}

// The padding of the member fields, to 7, 10, 20 and 14 characters, is written to the files, so it
// has to be kept in these strings.
const std::string ncs_line =
    logged_member(1, "W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      ");
const std::string k5xyz_line =
    logged_member(2, "K5XYZ  ", "MARY      ", "SHELBYVILLE         ", "QQ 23456      ");

TEST(WholeNet, LogFileHoldsEveryEventInOrder) {
  NetScript f('N');
  f.check_in("K5XYZ", "P-1 AUSTIN\rR-2\r");
  // With K5XYZ this makes ten check-ins, which the roger batch shows as entries 2 to 4, 5 to 8 and
  // 9 to 11. The breaks follow the entry numbers, not how many have been shown.
  for (int n = 3; n <= 11; ++n) f.check_in(visitor(n), "");
  f.keys.type("\r\r\r");  // the roger batch of entries 2 to 11 pauses after 4 and 8
  f.keys.type("IK5XYZ\rRELAY TO DALLAS, TX\r");
  // Without a printer the closing needs no further key. The scripts that print type one more Y
  // after this comment.
  f.keys.type("IW1ABC\rNET CLOSED\r");
  f.keys.type("Q");

  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  // Net control's identity line comes before the net's own header, and unlike the other stations
  // it has no traffic line and no status line.
  std::vector<std::string> lines = {ncs_line,
                                    "",
                                    "NET DESIGNATOR - 31ABC",
                                    "NET CALL - CALLX/1",
                                    "NET OPEN DTG - 100800Z JAN 88",
                                    "NET CONTROL STATION - W1ABC",
                                    k5xyz_line,
                                    " P-1 AUSTIN  R-2   ",
                                    status};
  // A station without traffic still gets its traffic line, which is then three spaces.
  for (int n = 3; n <= 11; ++n) {
    lines.push_back(logged_visitor(n));
    lines.push_back("   ");
    lines.push_back(status);
  }
  // One record covers the whole batch, although the screen paused twice while showing it.
  lines.push_back("* ROGERED");
  lines.push_back(placed({{1, "K5XYZ  "}, {15, " Comments "}, {29, dtg}}));
  lines.push_back("RELAY TO DALLAS, TX");
  lines.push_back(placed({{1, "* NET CLOSED "}, {15, dtg}}));
  // The closing list repeats the identity lines without their traffic and status.
  lines.push_back("   <NET MEMBERS>");
  lines.push_back(ncs_line);
  lines.push_back(k5xyz_line);
  for (int n = 3; n <= 11; ++n) lines.push_back(logged_visitor(n));
  EXPECT_EQ(f.file(log_name), crlf(lines));
  // Declining the printer must leave no printer file at all, not even an empty one.
  EXPECT_FALSE(f.directory.exists(ProgramFixture::printer_file));
}

TEST(WholeNet, PrinterGetsTitleHeaderEventsAndMemberList) {
  NetScript f('Y');
  f.check_in("K5XYZ", "P-1 AUSTIN\r");
  f.check_in(visitor(3), "");
  // Entries 2 and 3 fit before the first break, so a single Enter sees the whole batch through.
  f.keys.type("\r");
  f.keys.type("IK5XYZ\rRELAY TO DALLAS, TX\r");
  f.keys.type("IW1ABC\rNET CLOSED\rY");
  f.keys.type("Q");

  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  // On paper the number has no dot and the columns are 5, 15, 40 and 60, so the log's identity
  // lines cannot be reused here.
  auto printed_member = [](int n, const std::string& callsign, const std::string& name,
                           const std::string& location, const std::string& state_zip) {
    return placed({{1, " " + std::to_string(n) + " "},
                   {5, callsign},
                   {15, name},
                   {40, location},
                   {60, state_zip}});
  };
  std::string ncs =
      printed_member(1, "W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      ");
  std::string k5xyz =
      printed_member(2, "K5XYZ  ", "MARY      ", "SHELBYVILLE         ", "QQ 23456      ");
  std::string w3xx = printed_member(3, "W3XX   ", "???", "???", "???");
  // The paper carries the log's events in another layout: a title on top, traffic and status lines
  // indented by four, and lines of one space between records. An empty string and a single space
  // are different bytes and both occur, so they cannot be swapped. The empty traffic line of W3XX
  // is four spaces of indent and its own three.
  EXPECT_EQ(f.printer_output(), crlf({"",
                                      "NET OPERATIONS LOG - TALLYNET",
                                      "",
                                      "NET DESIGNATOR - 31ABC",
                                      "NET CALL - CALLX/1",
                                      "NET OPEN DTG - 100800Z JAN 88",
                                      "NET CONTROL STATION - W1ABC",
                                      " ",
                                      ncs,
                                      "    ",
                                      " ",
                                      k5xyz,
                                      "     P-1 AUSTIN   ",
                                      "    " + status,
                                      " ",
                                      w3xx,
                                      "       ",
                                      "    " + status,
                                      " ",
                                      "* ROGERED",
                                      " ",
                                      "* K5XYZ   COMMENTS " + dtg,
                                      " ",
                                      "    RELAY TO DALLAS, TX",
                                      " ",
                                      "* NET CLOSED " + dtg,
                                      " ",
                                      "           <NET MEMBERS> ",
                                      " ",
                                      ncs,
                                      " ",
                                      k5xyz,
                                      " ",
                                      w3xx,
                                      " ",
                                      " ",
                                      " "}));
}

// The roster page, the command list and Enter share the page start and the pending roger:
// "L" and "H" step on through the pages, a display that reaches the end clears the pending
// roger, Enter then shows the roster from the top, and the next roger batch still covers
// every check-in since the last one.
TEST(WholeNet, PagesAndRogersAcrossListHelpAndEnter) {
  NetScript f('N');
  for (int n = 2; n <= 7; ++n) f.check_in(visitor(n), "");
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);
  EXPECT_EQ(f.program.pending_roger, 1);

  // Each step goes on from the roster prompt in the same program, so page start, pending roger and
  // last entry rogered carry over and the steps cannot be reordered.
  auto step = [&f](const std::string& keys) {
    f.keys.type(keys);
    return f.run_from(flow::ScreenId::roster_prompt);
  };
  auto first_entry_row = [&f] { return f.trimmed_row(4).substr(0, 4); };

  step("L");  // entries 1 to 4, then a break: the check-ins stay pending
  EXPECT_EQ(first_entry_row(), " 1  ");
  EXPECT_EQ(f.trimmed_row(23), std::string(39, ' ') + ">> MORE <<");
  // The page start names the next entry to show, not the first one on the screen.
  EXPECT_EQ(f.program.roster_page_start, 5);
  EXPECT_EQ(f.program.pending_roger, 1);

  step("H\r");  // the command list, then the page where the last one stopped
  EXPECT_EQ(first_entry_row(), " 5  ");
  // Entries 5 to 7 reach the end of the roster, so the start goes back to 1. The pending roger is
  // dropped although no batch has run.
  EXPECT_EQ(f.program.roster_page_start, 1);
  EXPECT_EQ(f.program.pending_roger, 0);

  step("\r");  // nothing pending: the roster from the top, no roger batch
  EXPECT_EQ(f.trimmed_row(2), "                     <<  NET MEMBERS  >>");
  EXPECT_EQ(first_entry_row(), " 1  ");
  // Still 1, net control's own entry: listing the stations did not count as rogering them, which
  // is why the next batch starts at entry 2.
  EXPECT_EQ(f.program.last_rogered, 1);

  // The new check-in makes a roger pending again; without it Enter would show the roster as in the
  // step before.
  step("N" + visitor(8) + "\r\r");
  step("\r\r");  // the batch covers entries 2 to 8, with a pause after entry 4
  EXPECT_EQ(f.row(1), shell::testing::row_of({{1, ">>ROGER"}, {70, dtg}}));
  EXPECT_EQ(f.trimmed_row(2).substr(0, 4), " 5  ");
  // Each entry takes four rows, so entry 8, three after entry 5 in row 2, begins in row 14.
  EXPECT_EQ(f.trimmed_row(14).substr(0, 4), " 8  ");
  EXPECT_EQ(f.program.last_rogered, 8);
  EXPECT_EQ(f.program.pending_roger, 0);
  // A key left over would mean that one of the prompts never came up.
  EXPECT_EQ(f.keys.remaining(), 0u);
}

// Traffic listed at check-in and added later, items handled from each list, a station
// closed and a callsign corrected: every record on paper and in the log, byte for byte.
TEST(WholeNet, TrafficStationClosingAndCorrectionWriteTheirRecords) {
  NetScript f('Y');
  f.check_in("K5XYZ", "P-1 AUSTIN\rR-2\rC-3 W5ZZZ\r");
  f.check_in(visitor(3), "");
  f.keys.type("\r");                         // the roger batch
  f.keys.type("P1\rW1ABC\r\r");              // priority item 1 to W1ABC
  f.keys.type("AK5XYZ\rY\rP-4 DALLAS\r\r");  // one more priority item
  // A handled item stays on its list and keeps its number, so the added P-4 DALLAS is item 2. The
  // routine and contacts lists count from 1 on their own.
  f.keys.type("P2\rW3XX\r\r");
  f.keys.type("R1\rW1ABC\r\r");
  f.keys.type("C1\rW3XX\r\r");
  // W3XX is closed before its callsign is corrected, so the correction's record ends with the
  // closed status instead of the check-in one.
  f.keys.type("QW3XX\rY");
  f.keys.type("M3\rY\rKA1NEW\r");
  f.keys.type("IW1ABC\rNET CLOSED\rY");
  f.keys.type("Q");

  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  const std::string summary = " P-1 AUSTIN  R-2   C-3 W5ZZZ   ";
  // Added traffic goes behind the old summary, whose three trailing spaces remain in the middle of
  // the line.
  const std::string added = summary + " P-4 DALLAS";
  const std::string closed = "* CLOSED STATION " + dtg + " ";
  const std::string k5xyz = "K5XYZ  ";
  const std::string k5xyz_fields[] = {"MARY      ", "SHELBYVILLE         ", "QQ 23456      "};
  const std::string ka1new = "KA1NEW ";
  // The spacing differs between records and is compared exactly: P-1 AUSTIN has three spaces
  // before it and the added P-4 DALLAS two, and the routine and contact records end in a space
  // where the priority ones do not. Records written before the correction keep W3XX, while the
  // closing list shows KA1NEW as entry 3.
  std::vector<std::string> log = {
      ncs_line,
      "",
      "NET DESIGNATOR - 31ABC",
      "NET CALL - CALLX/1",
      "NET OPEN DTG - 100800Z JAN 88",
      "NET CONTROL STATION - W1ABC",
      k5xyz_line,
      summary,
      status,
      logged_visitor(3),
      "   ",
      status,
      "* ROGERED",
      "* PRIORITY TRAFFIC HANDLED",
      "K5XYZ   P-1 AUSTIN PASSED TO W1ABC " + dtg,
      placed({{1, "* ADDED TRAFFIC  "}, {29, dtg}}),
      placed({{1, k5xyz}, {15, k5xyz_fields[0]}, {29, k5xyz_fields[1]}, {57, k5xyz_fields[2]}}),
      added,
      status,
      "* PRIORITY TRAFFIC HANDLED",
      "K5XYZ  P-4 DALLAS PASSED TO W3XX " + dtg,
      "* ROUTINE TRAFFIC HANDLED",
      "K5XYZ   R-2 PASSED TO W1ABC " + dtg + " ",
      "* CONTACT",
      "K5XYZ   C-3 W5ZZZ  CONTACTED W3XX " + dtg + " ",
      "* STATION CLOSING",
      placed({{1, "W3XX   "}, {15, "???"}, {29, "???"}, {43, "???"}}),
      closed,
      "* MISTAKEN ENTRY ",
      placed({{1, " 3 "}, {15, ka1new}, {29, "???"}, {43, "???"}, {57, "???"}}),
      "   ",
      closed,
      placed({{1, "* NET CLOSED "}, {15, dtg}}),
      "   <NET MEMBERS>",
      ncs_line,
      k5xyz_line,
      placed({{1, " 3 . " + ka1new}, {15, "???"}, {29, "???"}, {43, "???"}})};
  EXPECT_EQ(f.file(log_name), crlf(log));

  auto columned = [](int n, const std::string& callsign, const std::string& name,
                     const std::string& location, const std::string& state_zip) {
    return placed({{1, " " + std::to_string(n) + " "},
                   {5, callsign},
                   {15, name},
                   {40, location},
                   {60, state_zip}});
  };
  const std::string ncs =
      columned(1, "W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      ");
  const std::string k5xyz_printed =
      columned(2, k5xyz, k5xyz_fields[0], k5xyz_fields[1], k5xyz_fields[2]);
  std::vector<std::string> paper = {
      "",
      "NET OPERATIONS LOG - TALLYNET",
      "",
      "NET DESIGNATOR - 31ABC",
      "NET CALL - CALLX/1",
      "NET OPEN DTG - 100800Z JAN 88",
      "NET CONTROL STATION - W1ABC",
      " ",
      ncs,
      "    ",
      " ",
      k5xyz_printed,
      "    " + summary,
      "    " + status,
      " ",
      columned(3, "W3XX   ", "???", "???", "???"),
      "       ",
      "    " + status,
      " ",
      "* ROGERED",
      " ",
      "* PRIORITY TRAFFIC HANDLED",
      " ",
      "    K5XYZ   P-1 AUSTIN PASSED TO W1ABC " + dtg,
      " ",
      "",
      "* ADDED TRAFFIC  " + dtg,
      " ",
      placed({{5, " 2 "}, {15, k5xyz}, {29, k5xyz_fields[0]}, {43, k5xyz_fields[1]}}),
      k5xyz_fields[2],
      "    " + added,
      "    " + status,
      " ",
      "* PRIORITY TRAFFIC HANDLED",
      " ",
      "    K5XYZ  P-4 DALLAS PASSED TO W3XX " + dtg,
      " ",
      "* ROUTINE TRAFFIC HANDLED",
      " ",
      "    K5XYZ   R-2 PASSED TO W1ABC " + dtg + " ",
      " ",
      "* CONTACT",
      " ",
      "    K5XYZ   C-3 W5ZZZ  CONTACTED W3XX " + dtg + " ",
      " ",
      "* STATION CLOSING",
      " ",
      placed({{5, "W3XX   "}, {15, "???"}, {29, "???"}, {43, "???"}}),
      "",
      "    " + closed,
      " ",
      "* MISTAKEN ENTRY ",
      " ",
      placed({{5, " 3 "}, {15, ka1new}, {29, "???"}, {43, "???"}, {57, "???"}}),
      " ",
      "       ",
      "    " + closed,
      " ",
      "* NET CLOSED " + dtg,
      " ",
      "           <NET MEMBERS> ",
      " ",
      ncs,
      " ",
      k5xyz_printed,
      " ",
      columned(3, ka1new, "???", "???", "???"),
      " ",
      " ",
      " "};
  EXPECT_EQ(f.printer_output(), crlf(paper));
}

// Set-up remembers the time: a check-in an hour boundary later is stamped with the next hour.
TEST(WholeNet, ACheckInAfterTheHourIsStampedWithTheNextHour) {
  NetScript f('N');
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);  // set up at 14:37
  // From 14:37 to 15:02 is 25 minutes but crosses one hour boundary, so the net's hour goes from
  // 08 to 09 and the minute is the clock's 02: 100902Z.
  f.clock.reading.hour = 15;
  f.clock.reading.minute = 2;
  f.check_in("K5XYZ", "");
  f.run_from(flow::ScreenId::roster_prompt);

  EXPECT_EQ(f.program.roster.at(2).status_line, "   * IN 100902Z ");
  EXPECT_EQ(f.row(1), shell::testing::row_of({{70, "100902Z"}}));
}

}  // namespace
}  // namespace shell
