#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "members/member_directory.h"
#include "netops/netops.h"
#include "netops/roster_test_support.h"

namespace netops {
namespace {

using flow::ScreenId;
using netops::testing::member_entry;
using netops::testing::row_of;
using netops::testing::ProgramFixture;

// Written out again here, not shared with the prompt's own constant, so a change to the command
// line has to be made in both places.
const std::string command_line =
    "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>";
const std::string command_row = row_of({{5, command_line}});

// A net just opened: member W2DEF on file, the net control station as entry 1, the log open.
struct NetFixture : ProgramFixture {
  NetFixture() {
    write_member_file("31ABC", {{"W2DEF", "MARY", "SHELBYVILLE", "QQ 23456"}});
    program.directory = *members::load_member_directory(console.disk, "31ABC");
    net().net.current_dtg = "100800Z";
    net().roster.append(member_entry(1));
    net().last_rogered = 1;
    console.log.open(console.disk, "TEST.LOG");
  }
  // Rows 1 to 25 as they stand, to show that a screen left them alone.
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int r = 1; r <= 25; ++r) all.push_back(row(r));
    return all;
  }
};

TEST(RosterPrompt, PrintsTheCommandLineInPlaceAndTheClockAtTheTopRight) {
  NetFixture f;
  // Text placed here must outlast the prompt, which writes only its command line and the clock and
  // does not clear the screen.
  f.console.screen.locate(5, 1);
  f.program.screen().text("LEFT BY THE LAST OPERATION");

  EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::roster_prompt);

  EXPECT_EQ(f.row(24), command_row);
  EXPECT_EQ(f.console.screen.cell(24, 5).byte, '<');
  // The command line is 72 characters from column 5, so its closing bracket falls in column 76.
  EXPECT_EQ(f.console.screen.cell(24, 76).byte, '>');
  EXPECT_EQ(f.row(1), row_of({{70, "100837Z"}}));
  EXPECT_EQ(f.trimmed_row(5), "LEFT BY THE LAST OPERATION");
  // The prompt changes the stored DTG as well as the screen: the minutes 00 set by the fixture
  // become the clock's 37.
  EXPECT_EQ(f.program.net.current_dtg, "100837Z");
}

TEST(RosterPrompt, ClockFollowsTheSystemTimeWhileItWaits) {
  NetFixture f;
  f.net().net.opening_dtg = "221437Z DEC 26";
  f.net().net.current_dtg = "221437Z";
  f.net().net.setup_time = f.clock.reading;  // 2026-12-22 14:37
  struct Tick {
    int day, hour, minute;
  };
  // Into the next hour and past midnight: the hour and the day move on with the clock.
  std::vector<Tick> ticks = {{22, 14, 38}, {22, 14, 59}, {22, 15, 0}, {23, 0, 7}};
  std::vector<std::string> shown;
  f.keys.on_timeout = [&] {
    shown.push_back(f.row(1));
    const Tick& tick = ticks[shown.size() - 1];
    f.clock.reading.day = tick.day;
    f.clock.reading.hour = tick.hour;
    f.clock.reading.minute = tick.minute;
  };
  f.keys.idle(4);
  f.keys.type("x");

  f.run_from(ScreenId::roster_prompt);

  EXPECT_EQ(shown,
            (std::vector<std::string>{row_of({{70, "221437Z"}}), row_of({{70, "221438Z"}}),
                                      row_of({{70, "221459Z"}}), row_of({{70, "221500Z"}})}));
  EXPECT_EQ(f.row(1), row_of({{70, "230007Z"}}));
  EXPECT_EQ(f.program.net.current_dtg, "230007Z");
}

// A net opened at 18:59:30 with the time it is scheduled for, 111900Z: the clock shows the
// minute before the hour until 19:00, then that hour.
TEST(RosterPrompt, ClockOfANetOpenedJustBeforeItsHourShowsThatHourFromItsStart) {
  NetFixture f;
  f.clock.reading = {2027, 1, 11, 18, 59, 30, 0};
  f.net().net.opening_dtg = "111900Z JAN 27";
  f.net().net.current_dtg = "111900Z";
  f.net().net.setup_time = f.clock.reading;
  struct Tick {
    int hour, minute, second;
  };
  std::vector<Tick> ticks = {{19, 0, 10}, {19, 59, 0}, {20, 0, 0}};
  std::vector<std::string> shown;
  f.keys.on_timeout = [&] {
    shown.push_back(f.row(1));
    const Tick& tick = ticks[shown.size() - 1];
    f.clock.reading.hour = tick.hour;
    f.clock.reading.minute = tick.minute;
    f.clock.reading.second = tick.second;
  };
  f.keys.idle(3);
  f.keys.type("x");

  f.run_from(ScreenId::roster_prompt);

  EXPECT_EQ(shown, (std::vector<std::string>{row_of({{70, "111859Z"}}), row_of({{70, "111900Z"}}),
                                             row_of({{70, "111959Z"}})}));
  EXPECT_EQ(f.program.net.current_dtg, "112000Z");
}

TEST(RosterPrompt, EachWaitBlocksUntilJustAfterTheNextMinuteBegins) {
  struct Case {
    int second, millisecond;
    // The wait is the milliseconds left in the minute plus a slack of 20, capped at 5000. At
    // 57.500 that is 2000 + 500 + 20 = 2520; at 55.000 it is 5020, which the cap cuts to 5000.
    long expected_ms;
  } cases[] = {
      {0, 0, 5000},     // far from the next minute: the cap
      {55, 0, 5000},    // exactly five seconds and the slack: still the cap
      {57, 500, 2520},  // 2.5 s to go, and the slack
      {59, 990, 30},    // just before the minute
      {59, 999, 21},
  };
  for (const Case& c : cases) {
    NetFixture f;
    f.clock.reading.second = c.second;
    f.clock.reading.millisecond = c.millisecond;
    f.keys.idle(2);
    f.keys.type("\r");
    f.run_from(ScreenId::roster_prompt);
    // Two idle waits and the one that Enter ends make three, and the prompt waits again after the
    // roster page. The clock stands still, so all waits must be equal. The assertion also keeps
    // the loop below from passing on an empty list.
    ASSERT_GE(f.keys.timeouts_asked.size(), 3u) << c.second << "." << c.millisecond;
    for (std::chrono::milliseconds timeout : f.keys.timeouts_asked) {
      EXPECT_EQ(timeout.count(), c.expected_ms) << c.second << "." << c.millisecond;
    }
  }
}

TEST(RosterPrompt, ShortDtgTakesTheMinutesOnlyAsFarAsItReaches) {
  struct Case {
    std::string dtg, shown;
  } cases[] = {
      {"100800Z", "100837Z"}, {"100800", "100837"}, {"10080", "10083"},
      {"1008", "1008"},       {"10", "10"},         {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("DTG \"" + c.dtg + "\"");
    NetFixture f;
    f.net().net.current_dtg = c.dtg;
    f.run_from(ScreenId::roster_prompt);
    EXPECT_EQ(f.program.net.current_dtg, c.shown);
    EXPECT_EQ(f.row(1), row_of({{70, c.shown}}));
  }
}

TEST(RosterPrompt, RoutesEachKeyAndKeepsItAsTheEntry) {
  struct Case {
    console::Key key;
    ScreenId next;
    std::string entry;
  } cases[] = {
      {console::Key::byte('P'), ScreenId::priority_list, "P"},
      {console::Key::byte('R'), ScreenId::routine_list, "R"},
      {console::Key::byte('M'), ScreenId::change_mistaken_callsign, "M"},
      {console::Key::byte('C'), ScreenId::contacts_list, "C"},
      {console::Key::byte('I'), ScreenId::add_station_comment, "I"},
      {console::Key::byte('A'), ScreenId::add_traffic, "A"},
      {console::Key::byte('S'), ScreenId::search_roster, "S"},
      {console::Key::byte('Q'), ScreenId::close_station, "Q"},
      {console::Key::byte('H'), ScreenId::command_list, "H"},
      {console::Key::byte('L'), ScreenId::roster_page, "L"},
      {console::Key::byte('N'), ScreenId::callsign_prompt, "N"},
      {console::Key::byte('\r'), ScreenId::enter_handling, ""},
      {console::Key::byte('n'), ScreenId::roster_prompt, "n"},
      {console::Key::byte('l'), ScreenId::roster_prompt, "l"},
      {console::Key::byte('7'), ScreenId::roster_prompt, "7"},
      {console::Key::byte(' '), ScreenId::roster_prompt, " "},
      {console::Key::extended(console::scan_up), ScreenId::roster_prompt,
       console::Key::extended(console::scan_up).text()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key code " + std::to_string(c.key.code));
    NetFixture f;
    f.keys.press(c.key);
    // Called once and directly: the next pass would empty program.entry. Enter returns before the
    // entry is filled, which is why its case expects an empty one.
    EXPECT_EQ(roster_prompt(f.program), c.next);
    EXPECT_EQ(f.program.entry, c.entry);
    EXPECT_EQ(f.program.key, c.key);
  }
}

TEST(RosterPrompt, UnknownKeysReprintTheCommandLineAndChangeNothingElse) {
  NetFixture f;
  f.net().pending_roger = 1;
  f.net().roster_page_start = 5;
  // The first wait scribbles over the command row, so that the reprint shows.
  std::vector<std::string> before;
  f.keys.on_timeout = [&] {
    if (!before.empty()) return;
    f.console.screen.locate(24, 1);
    f.program.screen().text(std::string(80, 'x'));
    before = f.rows();
  };
  f.keys.idle(1);
  f.keys.type("nl");

  EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::roster_prompt);

  std::vector<std::string> after = f.rows();
  ASSERT_EQ(before.size(), 25u);
  EXPECT_EQ(after[23], "xxxx" + command_line + "xxxx");
  after[23] = before[23];
  EXPECT_EQ(after, before);
  EXPECT_EQ(f.program.pending_roger, 1);
  EXPECT_EQ(f.program.roster_page_start, 5);
  EXPECT_EQ(f.program.roster.count(), 1);
  EXPECT_EQ(f.file("TEST.LOG"), "");
}

TEST(RosterPrompt, EmptiesThePerEntryValues) {
  NetFixture f;
  f.program.entry = "W9OLD  ";
  f.program.check_in.found_member = {"W9OLD  ", "OLD       ", "OLD TOWN", "QQ"};
  f.program.check_in.traffic_summary = " P-1   ";

  f.run_from(ScreenId::roster_prompt);

  EXPECT_EQ(f.program.entry, "");
  EXPECT_EQ(f.program.check_in.found_member, members::FoundMember{});
  EXPECT_EQ(f.program.check_in.traffic_summary, "");
}

// Enter at the prompt and an empty callsign go the same way.
TEST(EnterHandling, RogersWhatIsPendingOrShowsTheRosterFromTheTop) {
  struct Case {
    std::string keys;
    int pending_roger;
    std::string title;
  } cases[] = {
      {"\r", 0, "                     <<  NET MEMBERS  >>"},
      {"\r", 1, ">>> ROGER THESE CHECK-INS:"},
      {"N\r", 0, "                     <<  NET MEMBERS  >>"},
      {"N\r", 1, ">>> ROGER THESE CHECK-INS:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pending " + std::to_string(c.pending_roger) + ", keys of length " +
                 std::to_string(c.keys.size()));
    NetFixture f;
    f.net().roster.append(member_entry(2));
    f.net().last_rogered = 1;
    f.net().pending_roger = c.pending_roger;
    f.net().roster_page_start = 2;
    f.keys.type(c.keys);

    EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::roster_prompt);

    EXPECT_EQ(f.trimmed_row(2), c.title);
    // The roster starts again at entry 1; the roger batch lists entry 2 only.
    int first_shown = c.pending_roger == 0 ? 1 : 2;
    EXPECT_EQ(f.row(4).substr(0, 11),
              " " + std::to_string(first_shown) + "  W" + std::to_string(first_shown) + "AB   ");
    EXPECT_EQ(f.program.pending_roger, 0);
    EXPECT_EQ(f.row(24), command_row);
  }
}

TEST(CallsignPrompt, StandsOnRowFourOfAClearedScreen) {
  NetFixture f;
  f.program.screen().line("LEFT BY THE LAST OPERATION");
  f.keys.type("N");
  EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::callsign_prompt);

  for (int r = 1; r <= 25; ++r) {
    // The blank rows also prove that the clear removed the clock on row 1 and the command line on
    // row 24.
    EXPECT_EQ(f.trimmed_row(r), r == 4 ? "     CALLSIGN:  ?" : "") << "row " << r;
  }
  EXPECT_EQ(f.console.screen.row(), 4);
  // The prompt text is 16 characters and "? " adds two, so typing starts in column 19.
  EXPECT_EQ(f.console.screen.column(), 19);
}

// Callsigns of two or more characters are checked in; only 3 to 6 get blanks.
TEST(CallsignPrompt, FillsThreeToSixCharactersAndOpensTheListing) {
  struct Case {
    std::string typed, entry;
  } cases[] = {
      {"AB", "AB"},
      {"ABC", "ABC    "},
      {"W2DE", "W2DE   "},
      {"W2DEF", "W2DEF  "},
      {"KA2DEF", "KA2DEF "},
      {"KA2DEFG", "KA2DEFG"},
      {"KA2DEFGHI", "KA2DEFGHI"},
      {"  W2DEF,X", "W2DEF  "},  // the first item of the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    NetFixture f;
    f.keys.type("N" + c.typed + "\r");

    EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::check_in_listing);

    EXPECT_EQ(f.program.entry, c.entry);
    // The roger is pending once the check-in is recorded, not before.
    EXPECT_EQ(f.program.pending_roger, 0);
    EXPECT_EQ(f.row(5), row_of({{5, c.entry + ":"}}));
    EXPECT_EQ(f.program.roster.count(), 1);
  }
}

TEST(CallsignPrompt, OneCharacterIsACommandOrGoesBackLeavingTheCallsignScreen) {
  struct Case {
    std::string typed;
    ScreenId stopped_in;
    int row;
    std::string text;
  } cases[] = {
      {"H", ScreenId::command_list, 3, ">> LIST OF COMMANDS <<"},
      {"L", ScreenId::roster_prompt, 2, "                     <<  NET MEMBERS  >>"},
      {"N", ScreenId::roster_prompt, 4, "     CALLSIGN:  ? N"},
      {"h", ScreenId::roster_prompt, 4, "     CALLSIGN:  ? h"},
      {"?", ScreenId::roster_prompt, 4, "     CALLSIGN:  ? ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    NetFixture f;
    f.keys.type("N" + c.typed + "\r");

    EXPECT_EQ(f.run_from(ScreenId::roster_prompt), c.stopped_in);

    EXPECT_EQ(f.trimmed_row(c.row), c.text);
    EXPECT_EQ(f.program.pending_roger, 0);
    EXPECT_EQ(f.program.roster.count(), 1);
    // "H" stops at the command list's own pause, so the command line is expected only in the other
    // cases.
    if (c.stopped_in == ScreenId::roster_prompt) {
      EXPECT_EQ(f.row(24), command_row);
    }
  }
}

TEST(CallsignPrompt, AFullRosterRefusesTheCheckInWithAMessageAndAPause) {
  NetFixture f;
  for (int n = 2; n <= 51; ++n) f.net().roster.append(member_entry(n));
  f.net().last_rogered = 51;
  // The second Enter answers the pause; the roster prompt then waits below the message.
  f.keys.type("NW2DEF\r\r");

  EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::roster_prompt);
  EXPECT_EQ(f.trimmed_row(4), "     CALLSIGN:  ? W2DEF");
  EXPECT_EQ(f.trimmed_row(5), "");
  EXPECT_EQ(f.trimmed_row(6), ">>> ROSTER FULL (51 STATIONS), CHECK-IN REFUSED <<<");
  EXPECT_EQ(f.trimmed_row(7), "");
  EXPECT_EQ(f.trimmed_row(8), "Press <ENTER> To Continue?");
  EXPECT_EQ(f.row(24), command_row);
  EXPECT_EQ(f.program.roster.count(), 51);
  EXPECT_EQ(f.program.pending_roger, 0);
  EXPECT_EQ(f.program.entry, "");
  EXPECT_EQ(f.file("TEST.LOG"), "");
}

TEST(CallsignPrompt, AFullRosterStillTakesOneLetterCommands) {
  NetFixture f;
  for (int n = 2; n <= 51; ++n) f.net().roster.append(member_entry(n));
  f.keys.type("NH\r");
  EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::command_list);
}

}  // namespace
}  // namespace netops
