// File maintenance handing back to the shell: "M" at the maintenance menu and the member limit
// of adding lead into the restart and the main menu, run through the whole screen table.
#include <gtest/gtest.h>

#include <string>

#include "maintenance/maintenance_test_support.h"
#include "shell/screen_table.h"

namespace shell {
namespace {

using flow::ScreenId;
using maintenance::testing::member_file_bytes;
using maintenance::testing::members_1_to;
using maintenance::testing::MaintenanceFixture;
using maintenance::testing::typed_member;

TEST(MaintenanceMenu, MClosesTheFilesAndRestartsTheProgram) {
  MaintenanceFixture f(screen_for);
  f.program.maintenance.table.record_count = 3;
  f.console.log.open(f.console.disk, "N1210086.LOG");
  f.console.log.line("KEPT");
  f.keys.type("M");
  EXPECT_EQ(f.run_menu(), ScreenId::main_menu);
  EXPECT_FALSE(f.console.log.is_open());
  EXPECT_EQ(f.file("N1210086.LOG"), "KEPT\r\n");
  EXPECT_EQ(f.program.maintenance.table.record_count, 0) << "the restart empties the table";
  EXPECT_EQ(f.trimmed_row(10), "              <F>ile Maintenance          <R>un NCS Program");
}

TEST(AddMembers, TheFiftiethMemberIsWrittenAndTheLimitLeadsToTheMainMenu) {
  // The file already holds 48 members, so the two typed here become the 49th and the 50th, and the
  // second of them reaches the limit.
  const std::string keys =
      "A31ABC\r" + typed_member(maintenance::testing::member(49)) + typed_member(maintenance::testing::member(50));
  MaintenanceFixture f(screen_for);
  f.write_member_file("31ABC", members_1_to(48));
  f.keys.type(keys);
  // The keys end at the limit's prompt, so the run stops there with the message still on the
  // screen.
  f.run_menu();
  EXPECT_EQ(f.file("N31ABC.DAT"), member_file_bytes(members_1_to(50)));
  f.expect_rows(1, {"MAXIMUM OF 50 MEMBERS ARE NOW IN LIST", "", "PRESS <ENTER> TO CONTINUE ?"});

  // The same keys again with one more Enter, which answers the prompt and lets the main menu
  // replace the message.
  MaintenanceFixture g(screen_for);
  g.write_member_file("31ABC", members_1_to(48));
  g.keys.type(keys + "\r");
  EXPECT_EQ(g.run_menu(), ScreenId::main_menu);
  EXPECT_EQ(g.trimmed_row(10), "              <F>ile Maintenance          <R>un NCS Program");
}

TEST(AddMembers, TheMainMenuAfterTheLimitKeepsTheTable) {
  MaintenanceFixture f(screen_for);
  f.write_member_file("31ABC", members_1_to(50));
  f.keys.type("A31ABC\r\r");
  f.run_menu();
  EXPECT_EQ(f.trimmed_row(10), "              <F>ile Maintenance          <R>un NCS Program");
  EXPECT_EQ(f.program.maintenance.table.member_count(), 50);
  EXPECT_EQ(f.program.maintenance.designator, "31ABC");
}

}  // namespace
}  // namespace shell
