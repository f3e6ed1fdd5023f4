#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using flow::testing::placed;
using testing::blank_lines;
using testing::MaintenanceFixture;

// The member line, the same on the screen and on paper.
std::string member_line(int i, const members::MemberRecord& m) {
  return placed({{8, console::format_number(i) + ". "},
                 {14, m.callsign},
                 {24, m.name},
                 {37, m.location},
                 {60, m.state_zip}});
}

const std::string heading =
    placed({{8, "NET MEMBER FILE - NET 31ABC           (N31ABC.DAT)"}}) + "\r\n" + blank_lines(1);

// The members of the file as the loaded table holds them, listed with the given answer.
struct ListingFixture : MaintenanceFixture {
  explicit ListingFixture(const std::vector<members::MemberRecord>& list) {
    write_member_file("31ABC", list);
    program.maintenance.table = *members::load_member_file(console.disk, "31ABC");
    program.maintenance.designator = "31ABC";
  }
  void list(const std::string& answers) {
    keys.type(answers + "\r");
    list_member_file(program);
  }
};

// The printed members from..to, each followed by its blank line.
std::string printed_members(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += member_line(i, testing::member(i)) + "\r\n \r\n";
  return bytes;
}

TEST(MemberListing, TheScreenListsTheMembersNumberedThenPauses) {
  ListingFixture f(testing::members_1_to(12));
  f.list("N");
  std::vector<std::string> rows = {"Hard-Copy To Page Printer <Y/N>", "Listing File - N31ABC.DAT",
                                   ""};
  for (int i = 1; i <= 12; ++i) rows.push_back(member_line(i, testing::member(i)));
  rows.push_back("");
  rows.push_back("Press <ENTER> To Continue ?");
  f.expect_rows(1, rows);
  // Member 10 on: the number fills columns 8 to 11 and the callsign follows at 14.
  EXPECT_EQ(f.row(13).substr(7, 7), " 10 . W");
  EXPECT_EQ(f.program.maintenance.hard_copy, "N");
  EXPECT_EQ(f.printed(), "") << "nothing goes to the printer";
}

TEST(MemberListing, AnyKeyButYOrNAsksAgainOnAClearedScreen) {
  ListingFixture f(testing::members_1_to(1));
  f.keys.type("yx");
  f.keys.press(console::Key::extended(59));
  EXPECT_THROW(list_member_file(f.program), console::testing::KeysExhausted);
  f.expect_rows(1, {"Hard-Copy To Page Printer <Y/N>", ""});
  f.keys.type("Y\r");
  list_member_file(f.program);
  EXPECT_EQ(f.program.maintenance.hard_copy, "Y");
}

TEST(MemberListing, ADeletedMemberShowsTwiceAndTheListStopsAtAnEndMarker) {
  members::MemberRecord deleted = testing::member(2);
  deleted.callsign = "XXXXXXX";
  ListingFixture f({testing::member(1), deleted, testing::member(3)});
  f.program.maintenance.table.at(3).callsign = "ZZZZEND";  // as a member typed with that callsign
  f.list("Y");
  const std::string deleted_line = placed({{8, " 2 . "}, {24, deleted.name}, {37, "DELETED"}});
  f.expect_rows(4, {member_line(1, testing::member(1)), deleted_line, member_line(2, deleted), "",
                    "Press <ENTER> To Continue ?"});
  // On paper the DELETED line is not counted: 6 + 2 + 2 members of 2 lines, 54 to fill.
  EXPECT_EQ(f.printed(), blank_lines(6) + heading + member_line(1, testing::member(1)) +
                             "\r\n \r\n" + deleted_line + "\r\n" + member_line(2, deleted) +
                             "\r\n \r\n" + blank_lines(54));
}

TEST(MemberListing, HardCopyPages) {
  struct Case {
    int members;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {0, blank_lines(6) + heading + blank_lines(58)},
      {3, blank_lines(6) + heading + printed_members(1, 3) + blank_lines(52)},
      // The 24th member brings the count to 56: the page is filled with 10 lines. The fill
      // after the last member then finds a count of 0 and feeds a whole blank page.
      {24, blank_lines(6) + heading + printed_members(1, 24) + blank_lines(10) + blank_lines(66)},
      // Members 25 to 50 on the second page, with no margin or heading, filled with 14.
      {50, blank_lines(6) + heading + printed_members(1, 24) + blank_lines(10) +
               printed_members(25, 50) + blank_lines(14)},
  };
  for (const Case& c : cases) {
    ListingFixture f(testing::members_1_to(c.members));
    f.list("Y");
    EXPECT_EQ(f.printed(), c.printed) << c.members << " members";
    EXPECT_EQ(f.program.maintenance.printed_line_count, 0) << c.members << " members";
  }
}

TEST(MemberListing, AnEmptyFileShowsOnlyTheHeadingLines) {
  ListingFixture f({});
  f.list("N");
  f.expect_rows(1, {"Hard-Copy To Page Printer <Y/N>", "Listing File - N31ABC.DAT", "", "",
                    "Press <ENTER> To Continue ?", ""});
}

}  // namespace
}  // namespace maintenance
