#include <gtest/gtest.h>

#include "netops/netops.h"
#include "netops/roster_test_support.h"

namespace netops {
namespace {

using flow::ScreenId;
using netops::testing::expect_member_entry_at;
using netops::testing::row_of;
using netops::testing::set_up_roster;
using netops::testing::unknown_entry;
using netops::testing::ProgramFixture;

// Compared with the whole of row 23, so the mark must stand there alone.
const std::string more_row = row_of({{40, ">> MORE <<"}});

void expect_title(const ProgramFixture& f) {
  EXPECT_EQ(f.trimmed_row(1), "");
  EXPECT_EQ(f.trimmed_row(2), "                     <<  NET MEMBERS  >>");
  EXPECT_EQ(f.trimmed_row(3), "");
}

// Rows from `first` to 25 hold nothing.
void expect_blank_from(const ProgramFixture& f, int first) {
  for (int r = first; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
}

class ShortRoster : public ::testing::TestWithParam<int> {};

TEST_P(ShortRoster, ShowsOnePageWithoutMoreAndClearsThePendingRoger) {
  int count = GetParam();
  ProgramFixture f;
  set_up_roster(f, count);
  f.net().net.printer_online = 1;
  f.net().pending_roger = 1;

  EXPECT_EQ(show_roster_page(f.program), ScreenId::roster_prompt);
  f.console.settle();

  expect_title(f);
  for (int n = 1; n <= count; ++n) expect_member_entry_at(f, 4 * n, n);
  expect_blank_from(f, 4 * count + 4);
  EXPECT_EQ(f.program.pending_roger, 0);
  EXPECT_EQ(f.program.roster_page_start, 1);
  EXPECT_EQ(f.file("TEST.LOG"), "");
  EXPECT_EQ(f.printer_output(), "");
}

INSTANTIATE_TEST_SUITE_P(OneToFourEntries, ShortRoster, ::testing::Values(1, 2, 3, 4));

TEST(RosterPage, SixEntriesBreakAfterFourThenShowTheRestAndWrapToTheTop) {
  ProgramFixture f;
  set_up_roster(f, 6);
  f.net().pending_roger = 1;

  EXPECT_EQ(show_roster_page(f.program), ScreenId::roster_prompt);
  expect_title(f);
  for (int n = 1; n <= 4; ++n) expect_member_entry_at(f, 4 * n, n);
  EXPECT_EQ(f.row(23), more_row);
  EXPECT_EQ(f.console.screen.column(), 50);
  EXPECT_EQ(f.program.roster_page_start, 5);
  EXPECT_EQ(f.program.pending_roger, 1);

  EXPECT_EQ(show_roster_page(f.program), ScreenId::roster_prompt);
  expect_title(f);
  expect_member_entry_at(f, 4, 5);
  expect_member_entry_at(f, 8, 6);
  for (int r = 12; r <= 22; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.row(23), more_row);
  EXPECT_EQ(f.program.roster_page_start, 1);
  EXPECT_EQ(f.program.pending_roger, 0);

  show_roster_page(f.program);
  expect_member_entry_at(f, 4, 1);
  EXPECT_EQ(f.program.roster_page_start, 5);
}

TEST(RosterPage, EightEntriesEndAtTheLastWithoutABreakButWithMore) {
  ProgramFixture f;
  set_up_roster(f, 8);
  f.net().roster_page_start = 5;
  f.net().pending_roger = 1;

  show_roster_page(f.program);

  for (int n = 5; n <= 8; ++n) expect_member_entry_at(f, 4 * (n - 4), n);
  EXPECT_EQ(f.row(23), more_row);
  EXPECT_EQ(f.program.roster_page_start, 1);
  EXPECT_EQ(f.program.pending_roger, 0);
}

TEST(RosterPage, EntriesCheckedInAfterABreakAreShownWhenTheDisplayReachesThem) {
  ProgramFixture f;
  set_up_roster(f, 6);
  f.net().pending_roger = 1;
  show_roster_page(f.program);
  for (int n = 7; n <= 9; ++n) f.net().roster.append(netops::testing::member_entry(n));

  show_roster_page(f.program);

  for (int n = 5; n <= 8; ++n) expect_member_entry_at(f, 4 * (n - 4), n);
  EXPECT_EQ(f.row(23), more_row);
  EXPECT_EQ(f.program.roster_page_start, 9);
  EXPECT_EQ(f.program.pending_roger, 1);
}

struct UnknownCase {
  int number;
  std::string callsign;
  int callsign_column;
};

std::ostream& operator<<(std::ostream& out, const UnknownCase& c) {
  return out << "entry " << c.number << " \"" << c.callsign << "\"";
}

class UnknownStation : public ::testing::TestWithParam<UnknownCase> {};

// The short "???" fields let the state/ZIP take the zone at column 43.
TEST_P(UnknownStation, FieldsStandAtTheZonesAfterShortText) {
  const UnknownCase& c = GetParam();
  ProgramFixture f;
  set_up_roster(f, c.number - 1);
  f.net().roster.append(unknown_entry(c.callsign));
  f.net().roster_page_start = c.number - (c.number - 1) % 4;

  show_roster_page(f.program);

  int top = 4 + 4 * ((c.number - 1) % 4);
  EXPECT_EQ(f.row(top), row_of({{2, std::to_string(c.number)},
                                {c.callsign_column, c.callsign},
                                {15, "???"},
                                {29, "???"},
                                {43, "???"}}));
  EXPECT_EQ(f.row(top + 1), row_of({}));
  EXPECT_EQ(f.row(top + 2), row_of({{7, "* IN 100837Z"}}));
}

INSTANTIATE_TEST_SUITE_P(Entries, UnknownStation,
                         ::testing::Values(UnknownCase{2, "W9XYZ  ", 5}, UnknownCase{3, "AB", 5},
                                           UnknownCase{10, "K0ZZZZ ", 6}));

TEST(RosterPage, ASummaryTooWideForTheRestOfTheLineStartsOnTheNextRow) {
  ProgramFixture f;
  set_up_roster(f, 2);
  std::string wide = " P-" + std::string(75, 'X');
  f.net().roster.at(1).traffic_summary = wide;

  show_roster_page(f.program);

  EXPECT_EQ(f.trimmed_row(5), "");
  EXPECT_EQ(f.trimmed_row(6), wide);
  EXPECT_EQ(f.row(7), row_of({{4, f.program.roster.at(1).status_line}}));
  expect_member_entry_at(f, 9, 2);
}

}  // namespace
}  // namespace netops
