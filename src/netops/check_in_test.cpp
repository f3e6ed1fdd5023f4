#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "members/member_directory.h"
#include "netops/netops.h"
#include "netlog/journal.h"
#include "netops/licence_test_support.h"
#include "netops/roster_test_support.h"

namespace netops {
namespace {

using flow::ScreenId;
using netops::testing::member_entry;
using netops::testing::row_of;
using netops::testing::ProgramFixture;

const std::string listing_line =
    "LISTING: <P->riority   <R->outine   <C->ontacts   <ENTER>=Done/No Traffic";
const std::string command_row =
    row_of({{5, "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>"}});
// The fixture starts the net at 100800Z, so minute 37 here can only come from the clock being read
// again during the check-in.
const std::string status = "   * IN 100837Z ";

using flow::testing::placed;

// Member W2DEF as the directory holds it, at full field widths.
const std::string callsign = "W2DEF  ";
// The padding matters to the expected columns: screen and log zones start at 1, 15, 29, 43 and 57.
// The location's 20 characters from column 29 run past 43, so the state and zip go to 57.
const std::string name = "MARY      ";
const std::string location = "SHELBYVILLE         ";
const std::string state_zip = "QQ 23456      ";

// A net under way: member W2DEF on file, `entries` stations checked in, the log open.
struct NetFixture : ProgramFixture {
  explicit NetFixture(int entries = 1, int printer_online = 0) {
    write_member_file("31ABC", {{"W2DEF", "MARY", "SHELBYVILLE", "QQ 23456"}});
    program.directory = *members::load_member_directory(console.disk, "31ABC");
    net().net.current_dtg = "100800Z";
    net().net.printer_online = printer_online;
    for (int n = 1; n <= entries; ++n) net().roster.append(member_entry(n));
    net().last_rogered = entries;
    console.log.open(console.disk, "TEST.LOG");
  }
  // "N" at the roster prompt, the callsign, then each line ended by Enter.
  void check_in(const std::string& typed, const std::vector<std::string>& lines) {
    keys.type("N" + typed + "\r");
    for (const std::string& line : lines) keys.type(line + "\r");
  }
  std::string log() const { return file("TEST.LOG"); }
};

std::vector<std::string> items_of(const netlog::TrafficList& list) {
  std::vector<std::string> items;
  for (int n = 1; n <= list.count(); ++n) items.push_back(list.at(n));
  return items;
}

// No case sends a closing line, so the run stops inside the listing and its screen can be
// examined.
TEST(CheckInListing, ShowsTheCallsignAndRedrawsWithTheLongerSummary) {
  struct Case {
    std::vector<std::string> lines;
    // The callsign fills columns 5 to 11, the colon stands in 12 and four blanks follow. The
    // summary's own leading blank makes the fifth before P-1.
    std::string row_five;
  } cases[] = {
      {{}, "    W2DEF  :"},
      {{"P-1 AUSTIN"}, "    W2DEF  :     P-1 AUSTIN"},
      {{"P-1 AUSTIN", "R-2"}, "    W2DEF  :     P-1 AUSTIN  R-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row_five);
    NetFixture f;
    f.check_in("W2DEF", c.lines);
    EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::check_in_listing);

    for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
    EXPECT_EQ(f.trimmed_row(5), c.row_five);
    EXPECT_EQ(f.trimmed_row(6), "");
    EXPECT_EQ(f.trimmed_row(7), listing_line);
    EXPECT_EQ(f.row(8).substr(0, 3), " ? ");
    // After two accepted lines the prompt is still on row 8 with nothing below it: an accepted
    // line redraws the screen rather than scrolling down.
    for (int r = 9; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
    EXPECT_EQ(f.console.screen.row(), 8);
    EXPECT_EQ(f.console.screen.column(), 3);
  }
}

// Each case's lines end with the one that closes the listing.
TEST(CheckInListing, FilesTrafficLinesByTheirFirstCharacter) {
  // P, R or C in the first position files the line; a lower-case p, a leading blank, an X or an
  // empty line closes the listing and is itself dropped. In the summary a P item is preceded by
  // one blank, an R item by two and a C item by three, and closing adds three more. P-1 AUSTIN and
  // R-2 thus give " P-1 AUSTIN  R-2   ", and no traffic at all gives three blanks.
  struct Case {
    std::vector<std::string> lines;
    std::string summary;
    // A filed item is the seven-character callsign, one blank and the line as typed, which leaves
    // three blanks after W2DEF.
    std::vector<std::string> priority, routine, contacts;
  } cases[] = {
      {{""}, "   ", {}, {}, {}},
      {{"P-1 AUSTIN", "R-2", ""},
       " P-1 AUSTIN  R-2   ",
       {"W2DEF   P-1 AUSTIN"},
       {"W2DEF   R-2"},
       {}},
      {{"C W5XYZ", ""}, "   C W5XYZ   ", {}, {}, {"W2DEF   C W5XYZ"}},
      {{"P-1", "P-2", ""}, " P-1 P-2   ", {"W2DEF   P-1", "W2DEF   P-2"}, {}, {}},
      {{"PRIORITY TO DALLAS, \"RUSH\"", ""},
       " PRIORITY TO DALLAS, \"RUSH\"   ",
       {"W2DEF   PRIORITY TO DALLAS, \"RUSH\""},
       {},
       {}},
      {{"R-1", "p-2 TO AUSTIN"}, "  R-1   ", {}, {"W2DEF   R-1"}, {}},
      {{"P", ""}, " P   ", {"W2DEF   P"}, {}, {}},
      {{" P-1"}, "   ", {}, {}, {}},
      {{"X-1"}, "   ", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("summary \"" + c.summary + "\"");
    NetFixture f;
    f.check_in("W2DEF", c.lines);
    EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::roster_prompt);

    // The fixture's own station is entry 1. The count is asserted because the next line reads
    // entry 2.
    ASSERT_EQ(f.program.roster.count(), 2);
    EXPECT_EQ(f.program.roster.at(2).traffic_summary, c.summary);
    EXPECT_EQ(items_of(f.program.priority_list), c.priority);
    EXPECT_EQ(items_of(f.program.routine_list), c.routine);
    EXPECT_EQ(items_of(f.program.contacts_list), c.contacts);
  }
}

TEST(RecordCheckIn, ShowsPrintsAndLogsTheEntryAtTheirOwnColumns) {
  struct Case {
    std::vector<std::string> lines;
    int printer_online;
    std::string summary;
  } cases[] = {
      {{"P-1 AUSTIN", "R-2", ""}, 1, " P-1 AUSTIN  R-2   "},
      {{"P-1 AUSTIN", "R-2", ""}, 0, " P-1 AUSTIN  R-2   "},
      {{""}, 1, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("summary \"" + c.summary + "\", printer " + std::to_string(c.printer_online));
    NetFixture f(1, c.printer_online);
    f.check_in("W2DEF", c.lines);
    f.run_from(ScreenId::roster_prompt);

    EXPECT_EQ(f.row(1), row_of({{70, "100837Z"}}));
    EXPECT_EQ(f.row(2),
              row_of({{2, "2"}, {5, callsign}, {15, name}, {29, location}, {57, state_zip}}));
    EXPECT_EQ(f.row(3), row_of({{15, c.summary}}));
    EXPECT_EQ(f.row(4), row_of({{1, status}}));
    for (int r = 5; r <= 23; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
    EXPECT_EQ(f.row(24), command_row);

    EXPECT_EQ(
        f.log(),
        placed({{2, "2"}, {4, "."}, {6, callsign}, {15, name}, {29, location}, {57, state_zip}}) +
            "\r\n" + c.summary + "\r\n" + status + "\r\n");
    std::string printed =
        placed({{2, "2"}, {5, callsign}, {15, name}, {40, location}, {60, state_zip}}) +
        "\r\n    " + c.summary + "\r\n    " + status + "\r\n \r\n";
    EXPECT_EQ(f.printer_output(), c.printer_online == 1 ? printed : "");

    const netlog::RosterEntry& e = f.program.roster.at(2);
    EXPECT_EQ(e.callsign, callsign);
    EXPECT_EQ(e.name, name);
    EXPECT_EQ(e.location, location);
    EXPECT_EQ(e.state_zip, state_zip);
    EXPECT_EQ(e.status_line, status);
    EXPECT_EQ(f.program.pending_roger, 1);
  }
}

// Two digits push the log's callsign one column on; the screen and printer keep column 5.
// As set-up checks in the net control station: no listing, nothing pending afterwards, and
// the log's header after its record.
TEST(RecordCheckIn, WithoutSummaryOrStatusLineReturnsAfterAnEmptyLogLine) {
  NetFixture f(0, 1);
  // No prompt runs here to pad the callsign, so the test supplies it at full width. The name and
  // address expected below are looked up from this entry alone.
  f.program.entry = callsign;

  record_check_in(f.program, true);
  f.console.settle();

  ASSERT_EQ(f.program.roster.count(), 1);
  EXPECT_EQ(f.program.pending_roger, 0);
  EXPECT_EQ(f.program.last_rogered, 1);
  EXPECT_EQ(f.row(2),
            row_of({{2, "1"}, {5, callsign}, {15, name}, {29, location}, {57, state_zip}}));
  EXPECT_EQ(f.trimmed_row(3), "");
  EXPECT_EQ(f.trimmed_row(4), "");
  // The record takes row 2, and the empty summary and status still take rows 3 and 4 on the
  // screen.
  EXPECT_EQ(f.console.screen.row(), 5);
  EXPECT_EQ(
      f.log(),
      placed({{2, "1"}, {4, "."}, {6, callsign}, {15, name}, {29, location}, {57, state_zip}}) +
          "\r\n\r\nNET DESIGNATOR - \r\nNET CALL - \r\nNET OPEN DTG - \r\n"
          "NET CONTROL STATION - \r\n");
  // The status line is left out on paper, while the empty summary still prints as its four-blank
  // indent.
  EXPECT_EQ(f.printer_output(),
            placed({{2, "1"}, {5, callsign}, {15, name}, {40, location}, {60, state_zip}}) +
                "\r\n    \r\n \r\n");
}

// The numbers sit on both sides of the change from one digit to two, and 51 takes the last place
// on the roster. In the log, entry 10 moves the callsign to columns 7 to 13, still short of 15, so
// the name keeps its column.
TEST(RecordCheckIn, EntryNumbersOfOneAndTwoDigits) {
  struct Case {
    int entry;
    int log_dot, log_callsign;
  } cases[] = {{2, 4, 6}, {9, 4, 6}, {10, 5, 7}, {51, 5, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.entry));
    // One station fewer is put on the roster beforehand, so that the new one receives exactly the
    // number under test.
    NetFixture f(c.entry - 1, 1);
    f.check_in("W2DEF", {""});
    f.run_from(ScreenId::roster_prompt);

    std::string number = std::to_string(c.entry);
    EXPECT_EQ(f.row(2),
              row_of({{2, number}, {5, callsign}, {15, name}, {29, location}, {57, state_zip}}));
    std::string log = f.log();
    EXPECT_EQ(log.substr(0, log.find("\r\n")), placed({{2, number},
                                                       {c.log_dot, "."},
                                                       {c.log_callsign, callsign},
                                                       {15, name},
                                                       {29, location},
                                                       {57, state_zip}}));
    std::string printed = f.printer_output();
    EXPECT_EQ(printed.substr(0, printed.find("\r\n")),
              placed({{2, number}, {5, callsign}, {15, name}, {40, location}, {60, state_zip}}));
    EXPECT_EQ(f.program.roster.count(), c.entry);
  }
}

TEST(RecordCheckIn, AStationNotOnFileGetsQuestionMarksAtTheNextZones) {
  // The marks are laid out from column 1, and each case cuts off what its number and callsign
  // already cover. "K9ZZ   " from column 5 ends at 11, hence substr(11); "AB" is not padded and
  // ends at 6, hence substr(6). The lower-case w2def is kept as typed and does not match member
  // W2DEF.
  const std::string printed_marks = placed({{15, "???"}, {40, "???"}, {60, "???"}});
  struct Case {
    std::string typed, callsign;
    int screen_name, log_name;  // the zones the name takes after the callsign
    std::string printed;
  } cases[] = {
      {"K9ZZ", "K9ZZ   ", 15, 15, placed({{2, "2"}, {5, "K9ZZ   "}}) + printed_marks.substr(11)},
      {"AB", "AB", 15, 15, placed({{2, "2"}, {5, "AB"}}) + printed_marks.substr(6)},
      {"w2def", "w2def  ", 15, 15, placed({{2, "2"}, {5, "w2def  "}}) + printed_marks.substr(11)},
      // Ten characters end on the screen just before column 15, so the name follows them
      // without a gap; the log's callsign starts a column later and reaches column 15.
      {"KA2DEFGHIJ", "KA2DEFGHIJ", 15, 29,
       placed({{2, "2"}, {5, "KA2DEFGHIJ"}}) + printed_marks.substr(14)},
      // Eleven run past column 15: the screen zone goes on to 29, the printer tab breaks.
      {"KA2DEFGHIJK", "KA2DEFGHIJK", 29, 29,
       placed({{2, "2"}, {5, "KA2DEFGHIJK"}}) + "\r\n" + printed_marks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    NetFixture f(1, 1);
    f.check_in(c.typed, {""});
    f.run_from(ScreenId::roster_prompt);

    int n = c.screen_name;
    // Three question marks fit within one zone, so the fields follow each other 14 columns apart:
    // 15, 29 and 43, or 29, 43 and 57 after a long callsign.
    EXPECT_EQ(f.row(2),
              row_of({{2, "2"}, {5, c.callsign}, {n, "???"}, {n + 14, "???"}, {n + 28, "???"}}));
    std::string log = f.log();
    n = c.log_name;
    EXPECT_EQ(
        log.substr(0, log.find("\r\n")),
        placed(
            {{2, "2"}, {4, "."}, {6, c.callsign}, {n, "???"}, {n + 14, "???"}, {n + 28, "???"}}));
    EXPECT_EQ(f.printer_output().substr(0, c.printed.size() + 2), c.printed + "\r\n");
    EXPECT_EQ(f.program.roster.at(2).callsign, c.callsign);
  }
}

TEST(RecordCheckIn, StampsTheMinuteAtWhichNWasPressed) {
  NetFixture f;
  // The idle wait is queued ahead of N, and its timeout moves the clock from minute 37 to 41. A
  // stamp taken when the run began would still show 37.
  f.keys.on_timeout = [&] { f.clock.reading.minute = 41; };
  f.keys.idle(1);
  f.check_in("W2DEF", {"P-1", ""});
  f.run_from(ScreenId::roster_prompt);

  EXPECT_EQ(f.program.roster.at(2).status_line, "   * IN 100841Z ");
  EXPECT_EQ(f.row(4), row_of({{1, "   * IN 100841Z "}}));
}

// W2DEF checks in twice and becomes entries 2 and 4; the earlier entry is neither reused nor
// changed. Its P-3 goes to the end of the shared priority list, behind the item from K9ZZ.
TEST(RecordCheckIn, EveryCheckInIsANewEntryAndItemsNumberAcrossStations) {
  NetFixture f;
  f.check_in("W2DEF", {"P-1 AUSTIN", ""});
  f.check_in("K9ZZ", {"P-2 DALLAS", ""});
  f.check_in("W2DEF", {"P-3", ""});
  f.run_from(ScreenId::roster_prompt);

  ASSERT_EQ(f.program.roster.count(), 4);
  EXPECT_EQ(f.program.roster.at(2).callsign, callsign);
  EXPECT_EQ(f.program.roster.at(4).callsign, callsign);
  EXPECT_EQ(f.program.roster.at(4).traffic_summary, " P-3   ");
  EXPECT_EQ(items_of(f.program.priority_list),
            (std::vector<std::string>{"W2DEF   P-1 AUSTIN", "K9ZZ    P-2 DALLAS", "W2DEF   P-3"}));
  std::string log = f.log();
  // The log begins with entry 2 because the fixture put entry 1 on the roster directly, without
  // recording it.
  EXPECT_EQ(log.substr(0, 2), " 2");
  EXPECT_NE(log.find("\r\n 3 . K9ZZ   "), std::string::npos);
  EXPECT_NE(log.find("\r\n 4 . W2DEF  "), std::string::npos);
}

// A list of 51 items refuses the next line with a message; the listing goes on.
TEST(CheckInListing, AFullListRefusesTheLineAndTheListingGoesOn) {
  struct Case {
    netlog::TrafficKind full;
    std::string refused, message, accepted, summary;
  } cases[] = {
      {netlog::TrafficKind::Priority, "P-52 TO AUSTIN",
       ">>> PRIORITY LIST FULL (51 ITEMS), LINE NOT FILED <<<", "R-1", "  R-1   "},
      {netlog::TrafficKind::Routine, "R-52", ">>> ROUTINE LIST FULL (51 ITEMS), LINE NOT FILED <<<",
       "C W5XYZ", "   C W5XYZ   "},
      {netlog::TrafficKind::Contacts, "C W5XYZ",
       ">>> CONTACTS LIST FULL (51 ITEMS), LINE NOT FILED <<<", "P-1", " P-1   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto fill = [&](NetFixture& f) {
      for (int n = 1; n <= 51; ++n)
        f.net().list(c.full).append("W1AB    ITEM " + std::to_string(n));
    };

    NetFixture waiting;
    fill(waiting);
    waiting.check_in("W2DEF", {c.refused});
    EXPECT_EQ(waiting.run_from(ScreenId::roster_prompt), ScreenId::check_in_listing);
    EXPECT_EQ(waiting.trimmed_row(5), "    W2DEF  :");
    EXPECT_EQ(waiting.trimmed_row(8), " ?" + c.refused);
    EXPECT_EQ(waiting.trimmed_row(9), c.message);
    EXPECT_EQ(waiting.trimmed_row(10), " ?");
    EXPECT_EQ(waiting.console.screen.row(), 10);
    EXPECT_EQ(waiting.console.screen.column(), 3);

    NetFixture done(1, 1);
    fill(done);
    done.check_in("W2DEF", {c.refused, c.accepted, ""});
    EXPECT_EQ(done.run_from(ScreenId::roster_prompt), ScreenId::roster_prompt);
    const netlog::TrafficList& full = done.program.net_state().list(c.full);
    EXPECT_EQ(full.count(), 51);
    EXPECT_EQ(full.at(51), "W1AB    ITEM 51");
    EXPECT_EQ(done.program.roster.at(2).traffic_summary, c.summary);
    int items = done.program.priority_list.count() + done.program.routine_list.count() +
                done.program.contacts_list.count();
    EXPECT_EQ(items, 52);
    EXPECT_EQ(done.log().find(c.refused), std::string::npos);
    EXPECT_EQ(done.printer_output().find(c.refused), std::string::npos);
    EXPECT_NE(done.log().find("\r\n" + c.summary + "\r\n"), std::string::npos);
  }
}

// With --fill-from-licences a station in no member record takes its licence's first name,
// city, and state with ZIP in the member columns, cut to the member record's widths; without
// it, or for a member, or with no licence found, the check-in is as ever.
TEST(RecordCheckIn, AStationInNoMemberRecordFilledFromItsLicence) {
  struct Case {
    std::string typed;
    bool fill;
    std::string screen_row, log_line, journal_mark;
  } cases[] = {
      {"W9ZZ", true,
       row_of({{2, "2"}, {5, "W9ZZ   "}, {15, "JOHN      "}, {29, "PEORIA              "},
               {57, "IL 61602      "}}),
       placed({{2, "2"}, {4, "."}, {6, "W9ZZ   "}, {15, "JOHN      "},
               {29, "PEORIA              "}, {57, "IL 61602      "}}),
       ",\"identity_from\":\"licences\","},
      // Cut to the widths: the first name to 10, the city to 20, state and ZIP+4 to 14.
      {"KD9LNG", true,
       row_of({{2, "2"}, {5, "KD9LNG "}, {15, "BARTHOLOME"}, {29, "ELIZABETHTOWN NORTH "},
               {57, "KY 42701-1234"}}),
       placed({{2, "2"}, {4, "."}, {6, "KD9LNG "}, {15, "BARTHOLOME"},
               {29, "ELIZABETHTOWN NORTH "}, {57, "KY 42701-1234 "}}),
       ",\"identity_from\":\"licences\","},
      // The city in the PC character set.
      {"VE3ABC", true,
       row_of({{2, "2"}, {5, "VE3ABC "}, {15, "MARIE     "}, {29, "MONTR\x82" "AL            "},
               {57, "QC H2X1Y4     "}}),
       placed({{2, "2"}, {4, "."}, {6, "VE3ABC "}, {15, "MARIE     "},
               {29, "MONTR\x82" "AL            "}, {57, "QC H2X1Y4     "}}),
       ",\"identity_from\":\"licences\","},
      {"W9ZZ", false, row_of({{2, "2"}, {5, "W9ZZ   "}, {15, "???"}, {29, "???"}, {43, "???"}}),
       placed({{2, "2"}, {4, "."}, {6, "W9ZZ   "}, {15, "???"}, {29, "???"}, {43, "???"}}), ""},
      {"W9ZQ", true, row_of({{2, "2"}, {5, "W9ZQ   "}, {15, "???"}, {29, "???"}, {43, "???"}}),
       placed({{2, "2"}, {4, "."}, {6, "W9ZQ   "}, {15, "???"}, {29, "???"}, {43, "???"}}), ""},
      {"W2DEF", true,
       row_of({{2, "2"}, {5, callsign}, {15, name}, {29, location}, {57, state_zip}}),
       placed({{2, "2"}, {4, "."}, {6, callsign}, {15, name}, {29, location}, {57, state_zip}}),
       ""},
  };
  netops::testing::LicenceTable licences = netops::testing::sample_licences();
  licences.add({"W2DEF", "OTHER", "", "NAME", "ELSEWHERE", "ZZ", "99999", "", "A", "", "", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"" + (c.fill ? " filled" : ""));
    NetFixture f;
    f.program.licences = &licences;
    f.program.fill_from_licences = c.fill;
    f.check_in(c.typed, {"P-1 AUSTIN", ""});
    f.run_from(ScreenId::roster_prompt);
    EXPECT_EQ(f.row(2), c.screen_row);
    EXPECT_EQ(f.log(), c.log_line + "\r\n P-1 AUSTIN   \r\n" + status + "\r\n");
    // The journal's line of the same check-in marks what came from the licences.
    f.program.entry = f.program.roster.at(2).callsign;
    std::string line = netlog::journal_event_line(
        2, check_in_event(f.program, 2, f.program.net.current_dtg, false));
    if (c.journal_mark.empty())
      EXPECT_EQ(line.find("identity_from"), std::string::npos) << line;
    else
      EXPECT_NE(line.find(c.journal_mark), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace netops
