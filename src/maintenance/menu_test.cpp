#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using flow::ScreenId;
using testing::MaintenanceFixture;

const std::vector<std::string> menu_rows = {
    "               *************************************",
    "               *  FILE MAINTENANCE MODULE FOR NCS  *",
    "               *************************************",
    "",
    "",
    "                <A>dd Member To NET MEMBER File",
    "                <C>reate New NET MEMBER File",
    "                <D>elete Member From NET MEMBER File",
    "                <E>dit Existing NET MEMBER File",
    "                <L>ist Existing NET MEMBER File",
    "                <P>rint LOG File",
    "                <M>ain Menu",
    "",
    "",
    "           *** ALL INPUTS TO PROGRAM MUST BE IN UPPER-CASE ***",
    "",
    "                Selection:",
};

void expect_menu(const MaintenanceFixture& f) {
  f.expect_rows(1, menu_rows);
  // Empty rows below the menu show that nothing of an earlier, longer screen was left behind.
  for (int r = 18; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  // The cursor waits behind "Selection: ".
  f.expect_cursor(17, 28);
}

// "F" and "P" at the main menu lead here (the shell's key routing) with the configured
// colours set: yellow on blue from the fixture's configuration file.
TEST(MaintenanceMenu, ShowsTheMenuInTheColoursInForce) {
  MaintenanceFixture f;
  f.console.screen.set_colours(14, 1);
  EXPECT_EQ(f.run_menu(), ScreenId::maintenance_menu);
  expect_menu(f);
  // The menu writes no text in the bottom right cell, so its attribute comes from clearing the
  // screen: background 1 times 16 plus foreground 14 is 0x1E.
  EXPECT_EQ(f.console.screen.cell(25, 80).attribute, 0x1E);
}

TEST(MaintenanceMenu, EntryForgetsTheHardCopyAnswerTheLineCountAndTheDesignator) {
  MaintenanceFixture f;
  f.program.maintenance.hard_copy = "Y";
  f.program.maintenance.printed_line_count = 17;
  f.program.maintenance.designator = "31ABC";
  f.run_menu();
  EXPECT_EQ(f.program.maintenance.hard_copy, "");
  EXPECT_EQ(f.program.maintenance.printed_line_count, 0);
  EXPECT_EQ(f.program.maintenance.designator, "");
}

TEST(MaintenanceMenu, KeysThatNameNoChoiceDrawTheMenuAgainAndDoNothingElse) {
  const std::vector<console::Key> keys = {
      console::Key::byte('c'),
      console::Key::byte('l'),
      console::Key::byte('m'),
      console::Key::byte('X'),
      console::Key::byte('1'),
      console::Key::byte(console::key_enter),
      console::Key::extended(59),   // F1
      console::Key::extended('C'),  // an extended code is never a letter
      console::Key::extended(console::scan_up),
  };
  for (const console::Key& key : keys) {
    MaintenanceFixture f;
    // With a member file present, a key wrongly taken for a choice would leave a listing or a
    // question on the screen instead of the menu.
    f.write_member_file("31ABC", testing::members_1_to(2));
    f.keys.press(key);
    int presents_before = 0;
    EXPECT_EQ(f.run_menu(), ScreenId::maintenance_menu) << "key code " << key.code;
    EXPECT_EQ(f.keys.remaining(), 0u) << "key code " << key.code;
    // At least two presents are asked for, since a single one would also fit a menu that was not
    // drawn again after the key.
    EXPECT_GT(f.terminal.presents, presents_before + 1) << "key code " << key.code;
    expect_menu(f);
  }
}

TEST(MaintenanceMenu, EachChoiceListsItsKindOfFileFirstThenAsksItsFirstQuestion) {
  struct Case {
    char key;
    std::string first_question;
  };
  const std::vector<Case> cases = {
      {'C', ">> Creating New NET MEMBER File <<"}, {'L', "Net Designator <31ABC> ?"},
      {'E', "Net Designator <31ABC> ?"},           {'A', "Net Designator <31ABC> ?"},
      {'D', "Net Designator <31ABC> ?"},           {'P', "Net LOG Filename <N0730128> ?"},
  };
  for (const Case& c : cases) {
    MaintenanceFixture f;
    // Both kinds of file exist in each case, so a choice that listed the wrong kind would fail on
    // row 2.
    f.write_member_file("31ABC", testing::members_1_to(2));
    f.directory.write("N1210086.LOG", "LINE\r\n");
    f.keys.type(std::string(1, c.key));
    f.run_menu();
    // Member file names are listed with the part before the dot filled to 8, so the six characters
    // of N31ABC are followed by two blanks.
    std::string listed = c.key == 'P' ? "N1210086.LOG" : "N31ABC  .DAT";
    EXPECT_EQ(f.trimmed_row(2), listed) << c.key << "\n" << f.screen_dump();
    EXPECT_EQ(f.trimmed_row(6), c.first_question) << c.key << "\n" << f.screen_dump();
  }
}

TEST(MaintenanceMenu, AnOperationEndsBackAtTheMenu) {
  MaintenanceFixture f;
  f.write_member_file("31ABC", testing::members_1_to(2));
  // L: the listing, the designator, the hard-copy answer and the pause.
  f.keys.type("L31ABC\rN\r");
  EXPECT_EQ(f.run_menu(), ScreenId::maintenance_menu);
  expect_menu(f);
  EXPECT_EQ(f.program.maintenance.designator, "31ABC");
  EXPECT_EQ(f.program.maintenance.hard_copy, "N");
}

}  // namespace
}  // namespace maintenance
