#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "members/member_directory.h"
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

const std::string status = "   * IN 221430Z ";

// Member K5XYZ on file; net control, a member with traffic, strangers up to entry 12.
struct MistakeFixture : NetFixture {
  explicit MistakeFixture(int printer_online = 0) : NetFixture(printer_online) {
    write_member_file("31ABC", {{"K5XYZ", "MARY", "SHELBYVILLE", "QQ 23456"}});
    program.directory = *members::load_member_directory(console.disk, "31ABC");
    check_in(net_control());
    netlog::RosterEntry w1abd = member("W1ABD", "JOHN", "SPRINGFIELD", "QQ 12345");
    w1abd.traffic_summary = " P-1 AUSTIN   ";
    check_in(w1abd);
    for (int n = 3; n <= 12; ++n) check_in(unknown_station("W" + std::to_string(n) + "XX   "));
  }
};

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The location fills columns 43 to 62, past the zone at 57, so the state/ZIP goes to 71. The log
// keeps it on the same line, where the printer starts a new one.
const std::string k5xyz_logged = placed({{1, " 2 "},
                                         {15, "K5XYZ  "},
                                         {29, "MARY      "},
                                         {43, "SHELBYVILLE         "},
                                         {71, "QQ 23456      "}});

TEST(ChangeMistakenCallsign, TheEntryTakesTheMembersTextsAndKeepsItsSummaryAndStatus) {
  MistakeFixture f(1);
  f.net().priority_list.append("W1ABD   P-1 AUSTIN");
  f.keys.type("2\rY\rK5XYZ\r");

  EXPECT_EQ(change_mistaken_callsign(f.program), ScreenId::roster_page);

  for (int r = 1; r <= 5; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.trimmed_row(6), "MISTAKEN CALLSIGN Check-In NUMBER <1 -  12 > ? 2");
  EXPECT_EQ(f.trimmed_row(7), "");
  EXPECT_EQ(f.trimmed_row(8), "CORRECT W1ABD   ?  <Y/N>");
  EXPECT_EQ(f.trimmed_row(9), "? Y");
  EXPECT_EQ(f.trimmed_row(10), "");
  EXPECT_EQ(f.trimmed_row(11), "CORRECT CALLSIGN <CALLX> ? K5XYZ");
  for (int r = 12; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  const netlog::RosterEntry& e = f.program.roster.at(2);
  EXPECT_EQ(e.callsign, "K5XYZ  ");
  EXPECT_EQ(e.name, "MARY      ");
  EXPECT_EQ(e.location, "SHELBYVILLE         ");
  EXPECT_EQ(e.state_zip, "QQ 23456      ");
  EXPECT_EQ(e.traffic_summary, " P-1 AUSTIN   ");
  EXPECT_EQ(e.status_line, status);
  // The items listed at check-in keep the old callsign.
  EXPECT_EQ(f.program.priority_list.at(1), "W1ABD   P-1 AUSTIN");
  EXPECT_EQ(f.log_bytes(), crlf({"* MISTAKEN ENTRY ", k5xyz_logged, " P-1 AUSTIN   ", status}));
  // After the location the zone advance starts a new printer line for the state/ZIP.
  EXPECT_EQ(
      f.printed(),
      crlf({"* MISTAKEN ENTRY ", " ",
            placed({{5, " 2 "}, {15, "K5XYZ  "}, {29, "MARY      "}, {43, "SHELBYVILLE         "}}),
            "QQ 23456      ", " ", "     P-1 AUSTIN   ", "    " + status, " "}));
}

TEST(ChangeMistakenCallsign, AStrangerWithATwoDigitEntryGetsThreeQuestionMarks) {
  MistakeFixture f(1);
  f.keys.type("12\rY\rW9NEW\r");

  EXPECT_EQ(change_mistaken_callsign(f.program), ScreenId::roster_page);

  const netlog::RosterEntry& e = f.program.roster.at(12);
  EXPECT_EQ(e.callsign, "W9NEW  ");
  EXPECT_EQ(e.name, "???");
  EXPECT_EQ(f.log_bytes(),
            crlf({"* MISTAKEN ENTRY ",
                  placed({{1, " 12 "}, {15, "W9NEW  "}, {29, "???"}, {43, "???"}, {57, "???"}}),
                  "   ", status}));
  EXPECT_EQ(f.printed(),
            crlf({"* MISTAKEN ENTRY ", " ",
                  placed({{5, " 12 "}, {15, "W9NEW  "}, {29, "???"}, {43, "???"}, {57, "???"}}),
                  " ", "       ", "    " + status, " "}));
}

// The net control station has no summary, so neither block has a summary line.
TEST(ChangeMistakenCallsign, TheNetControlStationCanBeCorrected) {
  MistakeFixture f(1);
  f.keys.type("1\rY\rK5XYZ\r");

  EXPECT_EQ(change_mistaken_callsign(f.program), ScreenId::roster_page);

  EXPECT_EQ(f.trimmed_row(8), "CORRECT N1CS    ?  <Y/N>");
  EXPECT_EQ(f.program.roster.at(1).callsign, "K5XYZ  ");
  // The expected line is built for entry 2; index 1 is the digit after the leading blank, so
  // changing it gives the line for entry 1. The empty status line still produces a line of its
  // own, the "" at the end of the log block.
  std::string logged = k5xyz_logged;
  logged[1] = '1';
  EXPECT_EQ(f.log_bytes(), crlf({"* MISTAKEN ENTRY ", logged, ""}));
  EXPECT_EQ(
      f.printed(),
      crlf({"* MISTAKEN ENTRY ", " ",
            placed({{5, " 1 "}, {15, "K5XYZ  "}, {29, "MARY      "}, {43, "SHELBYVILLE         "}}),
            "QQ 23456      ", " ", "    ", " "}));
}

TEST(ChangeMistakenCallsign, AnEmptyCallsignIsTakenAsAnEmptyStranger) {
  MistakeFixture f(0);
  f.keys.type("3\rY\r\r");

  EXPECT_EQ(change_mistaken_callsign(f.program), ScreenId::roster_page);

  const netlog::RosterEntry& e = f.program.roster.at(3);
  EXPECT_EQ(e.callsign, "");
  EXPECT_EQ(e.state_zip, "???");
  EXPECT_EQ(f.log_bytes(),
            crlf({"* MISTAKEN ENTRY ", placed({{1, " 3 "}, {15, "???"}, {29, "???"}, {43, "???"}}),
                  "   ", status}));
  EXPECT_EQ(f.printed(), "");
}

// Halves round to the even number, so 2.5 gives 2 and 3.5 gives 4. Text after the digits is
// ignored, as in "3X", and "&H2" is read as hexadecimal. 65539 is 65536 + 3 and would pass for
// entry 3 if it were cut to 16 bits; it has to be refused like 1E30.
TEST(ChangeMistakenCallsign, TheNumberIsReadRoundedAndOutOfRangeChangesNothing) {
  struct Case {
    const char* typed;
    int entry;  // 0: out of range
  } cases[] = {
      {"2", 2},     {"  3", 3},   {"3X", 3},   {"2.5", 2}, {"3.5", 4}, {"12", 12},
      {"0", 0},     {"", 0},      {"X", 0},    {"-1", 0},  {"13", 0},  {"99999", 0},
      {"32768", 0}, {"65539", 0}, {"1E30", 0}, {",2", 0},  {"&H2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    MistakeFixture f(1);
    f.keys.type(std::string(c.typed) + "\r");
    // A number out of range returns before the confirmation, so an N queued for it would be left
    // over and fail the check on remaining keys.
    if (c.entry != 0) f.keys.type("N\r");

    EXPECT_EQ(change_mistaken_callsign(f.program), ScreenId::roster_page);

    if (c.entry != 0) {
      // Read after the call, which is sound because the N left the entry as it was.
      std::string callsign = f.program.roster.at(c.entry).callsign;
      EXPECT_EQ(f.trimmed_row(8), "CORRECT " + callsign + " ?  <Y/N>");
    } else {
      EXPECT_EQ(f.trimmed_row(8), "");
    }
    EXPECT_EQ(f.keys.remaining(), 0u);
    EXPECT_EQ(f.log_bytes(), "");
  }
}

// No callsign is queued, since a refusal must return before asking for one; the blank row 11 is
// where that prompt would stand.
TEST(ChangeMistakenCallsign, OnlyAnAnswerOfExactlyYGoesOn) {
  for (const char* answer : {"y", "", "N", "YES", "Y "}) {
    SCOPED_TRACE(std::string("answer \"") + answer + "\"");
    MistakeFixture f(1);
    f.keys.type(std::string("2\r") + answer + "\r");

    EXPECT_EQ(change_mistaken_callsign(f.program), ScreenId::roster_page);

    EXPECT_EQ(f.program.roster.at(2).callsign, "W1ABD  ");
    EXPECT_EQ(f.trimmed_row(11), "");
    EXPECT_EQ(f.log_bytes(), "");
    EXPECT_EQ(f.printed(), "");
  }
}

}  // namespace
}  // namespace stations
