#include <gtest/gtest.h>

#include "netops/netops.h"
#include "netops/roster_test_support.h"

namespace netops {
namespace {

using flow::ScreenId;
using netops::testing::expect_member_entry_at;
using netops::testing::set_up_roster;
using netops::testing::ProgramFixture;

TEST(CommandList, FillsRowsThreeToTwentyTwoAndPromptsOnRowTwentyThree) {
  ProgramFixture f;
  set_up_roster(f, 1);

  // With no key typed the wait for Enter throws, which leaves the finished page on the screen for
  // the row checks.
  EXPECT_THROW(show_command_list(f.program), console::testing::KeysExhausted);

  const char* expected[] = {
      "",
      "",
      ">> LIST OF COMMANDS <<",
      "",
      "<P>RIORITY Traffic Handling",
      "",
      "<R>OUTINE Traffic Handling",
      "",
      "<C>ONTACTS Handling",
      "",
      "<M>istaken Callsign Change",
      "",
      "<I>nfo - Member Comments",
      "",
      "<A>dd Traffic For Member",
      "",
      "<S>earch For Specific Member",
      "",
      "<Q>uit Member (Close Member Station)",
      "",
      "<H>ELP List (This List)",
      "",
  };
  for (int r = 1; r <= 22; ++r) EXPECT_EQ(f.trimmed_row(r), expected[r - 1]) << "row " << r;
  EXPECT_EQ(f.row(23).substr(0, 28), "Press <ENTER> To Continue ? ");
  EXPECT_EQ(f.trimmed_row(23), "Press <ENTER> To Continue ?");
  EXPECT_EQ(f.console.screen.row(), 23);
  // The prompt text is 26 characters and "? " adds two, so the cursor waits in column 29.
  EXPECT_EQ(f.console.screen.column(), 29);
}

TEST(CommandList, IgnoresATypedCommandAndGoesOnToTheRosterPageWhereItStopped) {
  ProgramFixture f;
  set_up_roster(f, 6);
  f.net().roster_page_start = 5;
  f.net().pending_roger = 1;
  f.keys.type("P\r");

  EXPECT_EQ(show_command_list(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.row(23).substr(0, 30), "Press <ENTER> To Continue ? P ");
  EXPECT_EQ(f.program.roster_page_start, 5);
  EXPECT_EQ(f.program.priority_list.count(), 0);

  EXPECT_EQ(show_roster_page(f.program), ScreenId::roster_prompt);
  expect_member_entry_at(f, 4, 5);
  expect_member_entry_at(f, 8, 6);
  EXPECT_EQ(f.program.roster_page_start, 1);
}

}  // namespace
}  // namespace netops
