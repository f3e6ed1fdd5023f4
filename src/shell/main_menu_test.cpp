#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "shell/testing/whole_program_fixture.h"

namespace shell {
namespace {

using flow::ScreenId;
using shell::testing::ProgramFixture;

const std::string border = "              *******************************************";
const std::string inner_blank = "              *                                         *";

// Fills the text with blanks to the 80 columns of a row. The tenth row needs it because its text
// ends in a blank, which a comparison of trimmed rows would not show.
std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Row 6 is left out here because its text depends on the edition. The cursor ends at row 13,
// column 18, just behind the 17 blanks that the menu writes last.
void expect_main_menu(const ProgramFixture& f) {
  EXPECT_EQ(f.trimmed_row(1), "");
  EXPECT_EQ(f.trimmed_row(2), border);
  EXPECT_EQ(f.trimmed_row(3), inner_blank);
  EXPECT_EQ(f.trimmed_row(4), "              *        QUILLO NET CONTROL PROGRAM       *");
  EXPECT_EQ(f.trimmed_row(5), inner_blank);
  EXPECT_EQ(f.trimmed_row(7), inner_blank);
  EXPECT_EQ(f.trimmed_row(8), border);
  EXPECT_EQ(f.trimmed_row(9), "");
  EXPECT_EQ(f.row(10), padded("              <F>ile Maintenance          <R>un NCS Program "));
  EXPECT_EQ(f.trimmed_row(11), "");
  EXPECT_EQ(f.trimmed_row(12), "              <P>rint LOG File            <Q>uit To MSDOS");
  for (int r = 13; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.console.screen.row(), 13);
  EXPECT_EQ(f.console.screen.column(), 18);
}

// The edition line: the box edges at columns 15 and 57, the edition text centred between.
void expect_edition_line(const ProgramFixture& f) {
  std::string row = f.trimmed_row(6);
  // Asserted before the row is cut up: 15 characters with the left edge, 41 inside and the right
  // edge make 57. On a shorter row the substr below could throw.
  ASSERT_EQ(row.size(), 57u);
  EXPECT_EQ(row.substr(0, 15), "              *");
  EXPECT_EQ(row.back(), '*');
  std::string inner = row.substr(15, 41);
  size_t left = inner.find_first_not_of(' ');
  // The inside has indexes 0 to 40, so 40 less the last used index is the number of blanks on the
  // right. A text of 20 characters from index 10 ends at 29, which leaves 10 blanks on the left
  // and 11 on the right.
  size_t right = 40 - inner.find_last_not_of(' ');
  EXPECT_EQ(inner.substr(left, 41 - left - right), flow::edition_text());
  // An odd number of blanks cannot be shared equally, so a difference of one is allowed. The
  // smaller is taken from the larger because both are unsigned and would wrap below zero.
  EXPECT_LE(left > right ? left - right : right - left, 1u) << "[" << inner << "]";
}

TEST(MainMenu, BannerAndMenuStandAtTheirRowsAndColumns) {
  ProgramFixture f;
  // Puts old text on a row that the menu does not write, so the check for blank rows fails unless
  // the screen is cleared.
  f.console.screen.locate(20, 5);
  f.console.display.text("LEFT OVER FROM BEFORE");
  // No key is waiting, so the run ends while the main menu is still the current screen.
  EXPECT_EQ(f.run(), ScreenId::main_menu);
  expect_main_menu(f);
  expect_edition_line(f);
}

TEST(MainMenu, EveryCellTakesTheConfiguredColours) {
  struct Case {
    std::string configuration;
    std::uint8_t attribute;
  };
  // The attribute is the foreground's low four bits, plus 16 times the background's low three
  // bits, plus 0x80 for blinking. 14 on 1 gives 0x1E. For 30 on 9, 14 gives 0x0E, 9 - 8 = 1 gives
  // 0x10 and the blinking 0x80, together 0x9E. 16 on 15 gives 0 + 0x70 + 0x80 = 0xF0.
  const std::vector<Case> cases = {
      {"0,14,1\r\n", 0x1E}, {"3,14,1\r\n", 0x1E},
      {"0,30,9\r\n", 0x9E},  // 30 is 14 blinking; background 9 shows as 1
      {"0,7,0\r\n", 0x07},  {"0,16,15\r\n", 0xF0},
  };
  for (const auto& c : cases) {
    ProgramFixture f;
    f.directory.write("TALLYNET.CFG", c.configuration);
    f.run();
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(f.console.screen.cell(r, col).attribute, c.attribute)
            << "TALLYNET.CFG \"" << c.configuration << "\", row " << r << ", column " << col;
      }
    }
    // The first letter of the banner's title shows that the menu was really drawn; a blank screen
    // in the right colours would pass the loop above.
    EXPECT_EQ(f.console.screen.cell(4, 24).byte, 'Q') << c.configuration;
    EXPECT_EQ(f.console.screen.attribute(), c.attribute) << c.configuration;
  }
}

// Calls the menu function directly, so the answer to one key is seen before any other screen acts
// on it. The key must also be stored in the program and taken from the queue, or a later screen
// would read it again.
TEST(MainMenu, KeyRouting) {
  struct Case {
    console::Key key;
    ScreenId expected;
  };
  const std::vector<Case> cases = {
      {console::Key::byte('F'), ScreenId::maintenance_menu},
      {console::Key::byte('P'), ScreenId::maintenance_menu},
      {console::Key::byte('R'), ScreenId::net_setup},
      {console::Key::byte('Q'), ScreenId::quit},
      {console::Key::byte('r'), ScreenId::restart},
      {console::Key::byte('f'), ScreenId::restart},
      {console::Key::byte('p'), ScreenId::restart},
      {console::Key::byte('q'), ScreenId::restart},
      {console::Key::byte('1'), ScreenId::restart},
      {console::Key::byte(console::key_enter), ScreenId::restart},
      {console::Key::byte(console::key_escape), ScreenId::restart},
      {console::Key::extended(59), ScreenId::restart},   // F1
      {console::Key::extended('R'), ScreenId::restart},  // an extended code is never a letter
  };
  for (const auto& c : cases) {
    ProgramFixture f;
    f.keys.press(c.key);
    EXPECT_EQ(show_main_menu(f.program), c.expected) << "key code " << c.key.code;
    EXPECT_EQ(f.program.key, c.key) << "key code " << c.key.code;
    EXPECT_EQ(f.keys.remaining(), 0u) << "key code " << c.key.code;
  }
}

TEST(MainMenu, LowerCaseRReadsTheConfigurationAgainAndRedraws) {
  ProgramFixture f;
  f.keys.type("r");
  ScreenId next = show_main_menu(f.program);
  EXPECT_EQ(next, ScreenId::restart);
  EXPECT_EQ(f.console.screen.cell(10, 15).attribute, 0x1E);

  f.directory.write("TALLYNET.CFG", "0,30,9\r\n");
  f.keys.type("Q");
  EXPECT_EQ(f.run_from(next), ScreenId::quit);
  expect_main_menu(f);
  EXPECT_EQ(f.console.screen.cell(10, 15), (console::Cell{'<', 0x9E}));
  EXPECT_EQ(f.console.screen.cell(25, 80), (console::Cell{' ', 0x9E}));
}

TEST(MainMenu, AnyOtherKeyDrawsTheSameMenuAnew) {
  ProgramFixture f;
  // Two keys without a meaning, one a letter and one an extended code, each cause a redraw. The
  // third showing finds no key left, so the run ends at the menu.
  f.keys.type("x");
  f.keys.press(console::Key::extended(console::scan_up));
  EXPECT_EQ(f.run(), ScreenId::main_menu);
  expect_main_menu(f);
  EXPECT_EQ(f.keys.remaining(), 0u);
}

TEST(MainMenu, QuitClosesTheFilesAndEndsTheRun) {
  ProgramFixture f;
  f.keys.type("Q");
  EXPECT_EQ(f.run(), ScreenId::quit);
  expect_main_menu(f);

  // The second half calls the menu function directly with a log open, so only the Q branch can
  // have closed it. The line must then be in the file, ended by CR and LF.
  f.console.log.open(f.console.disk, "N1222103.LOG");
  f.console.log.line("LAST LINE");
  f.keys.type("Q");
  EXPECT_EQ(show_main_menu(f.program), ScreenId::quit);
  EXPECT_FALSE(f.console.log.is_open());
  EXPECT_EQ(f.file("N1222103.LOG"), "LAST LINE\r\n");
}

TEST(MainMenu, RLeadsToNetSetUp) {
  ProgramFixture f;
  f.keys.type("R");
  EXPECT_EQ(f.run(), ScreenId::net_setup);
}

TEST(MainMenu, AMissingOrBadConfigurationStopsBeforeAnyMenuIsShown) {
  struct Case {
    const char* configuration;  // nullptr: no file
    std::string report;
  };
  const std::vector<Case> cases = {
      {nullptr, "TALLYNET.CFG: file not found"},      {"0,14\r\n", "TALLYNET.CFG: input past end"},
      {"0,32,1\r\n", "TALLYNET.CFG: illegal value"},  {"0,-1,1\r\n", "TALLYNET.CFG: illegal value"},
      {"0,14,16\r\n", "TALLYNET.CFG: illegal value"},
  };
  for (const auto& c : cases) {
    ProgramFixture f;
    // The fixture comes with a good configuration file, so the case without one has to remove it.
    if (c.configuration == nullptr) {
      f.directory.remove("TALLYNET.CFG");
    } else {
      f.directory.write("TALLYNET.CFG", c.configuration);
    }
    try {
      f.run();
      // Without this line a run that raised no fault would pass, because the report is compared
      // only in the catch block.
      ADD_FAILURE() << c.report << ": the program went on";
    } catch (const console::PlatformFault& fault) {
      EXPECT_EQ(fault.report(), c.report);
    }
    // Blank rows show that the fault came before the banner was drawn.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << c.report << ", row " << r;
  }
}

TEST(RestartProgram, EmptiesEveryValueAndClosesTheFiles) {
  ProgramFixture f;
  f.net().net.net_designator = "31ABC";
  f.net().net.printer_online = 1;
  f.net().roster.append(netlog::RosterEntry{{"W1AB   ", "JOHN", "", ""}, "", ""});
  f.net().priority_list.append("W1AB   P1");
  f.net().last_rogered = 1;
  f.program.entry = "TYPED";
  f.console.log.open(f.console.disk, "N1222103.LOG");
  f.console.log.line("LOGGED");

  EXPECT_EQ(restart_program(f.program), ScreenId::main_menu);
  EXPECT_FALSE(f.console.log.is_open());
  EXPECT_EQ(f.file("N1222103.LOG"), "LOGGED\r\n");
  EXPECT_EQ(f.program.net.net_designator, "");
  EXPECT_EQ(f.program.net.printer_online, 0);
  EXPECT_EQ(f.program.roster.count(), 0);
  EXPECT_EQ(f.program.priority_list.count(), 0);
  EXPECT_EQ(f.program.last_rogered, 0);
  EXPECT_EQ(f.program.entry, "");
}

}  // namespace
}  // namespace shell
