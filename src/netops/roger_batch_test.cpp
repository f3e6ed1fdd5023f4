#include <gtest/gtest.h>

#include "netops/netops.h"
#include "netops/roster_test_support.h"

namespace netops {
namespace {

using flow::ScreenId;
using netops::testing::expect_member_entry_at;
using netops::testing::member_entry;
using netops::testing::row_of;
using netops::testing::set_up_roster;
using netops::testing::ProgramFixture;

// A roster of `count` members of which the first `last_rogered` are acknowledged.
void set_up_batch(ProgramFixture& f, int last_rogered, int count) {
  set_up_roster(f, count);
  f.net().last_rogered = last_rogered;
  f.net().pending_roger = 1;
}

void expect_first_page_title(const ProgramFixture& f) {
  EXPECT_EQ(f.trimmed_row(1), "");
  EXPECT_EQ(f.trimmed_row(2), ">>> ROGER THESE CHECK-INS:");
  EXPECT_EQ(f.trimmed_row(3), "");
}

void expect_pause_on_row(const ProgramFixture& f, int row) {
  EXPECT_EQ(f.row(row).substr(0, 27), "Press <ENTER> To Continue? ");
  EXPECT_EQ(f.console.screen.row(), row);
}

struct BatchCase {
  int last_rogered;
  int count;
  int pauses;
  int last_page_first;  // the first entry on the page left on view
};

std::ostream& operator<<(std::ostream& out, const BatchCase& c) {
  return out << "last_rogered " << c.last_rogered << ", count " << c.count;
}

class BatchPages : public ::testing::TestWithParam<BatchCase> {};

// Pages follow the entry numbers: a pause after each multiple of 4 but the last entry.
TEST_P(BatchPages, PausesAfterMultiplesOfFourAndLeavesTheLastPageOnView) {
  const BatchCase& c = GetParam();
  // With one Enter too few the batch must throw, so it pauses at least c.pauses times. The second
  // run gets exactly that many and must use them all, which fixes the number from both sides.
  if (c.pauses > 0) {
    ProgramFixture one_key_short;
    set_up_batch(one_key_short, c.last_rogered, c.count);
    one_key_short.keys.type(std::string(c.pauses - 1, '\r'));
    EXPECT_THROW(roger_batch(one_key_short.program), console::testing::KeysExhausted);
  }
  ProgramFixture f;
  set_up_batch(f, c.last_rogered, c.count);
  f.keys.type(std::string(c.pauses, '\r'));

  EXPECT_EQ(roger_batch(f.program), ScreenId::roster_prompt);

  EXPECT_EQ(f.keys.remaining(), 0u);
  // The first page has an empty line, the title and another empty line above its entries, so they
  // start on row 4. A later page has only ">>ROGER" on row 1, so they start on row 2.
  int top = 4;
  if (c.pauses == 0) {
    expect_first_page_title(f);
  } else {
    EXPECT_EQ(f.trimmed_row(1), ">>ROGER");
    top = 2;
  }
  // An entry takes four rows, and top ends on the row after the last one. For {2, 12, 2, 9}
  // entries 9 to 12 stand at rows 2, 6, 10 and 14, and the cursor is left on row 18.
  for (int n = c.last_page_first; n <= c.count; ++n, top += 4) expect_member_entry_at(f, top, n);
  for (int r = top; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.console.screen.row(), top);
  EXPECT_EQ(f.console.screen.column(), 1);
  EXPECT_EQ(f.program.pending_roger, 0);
  EXPECT_EQ(f.program.last_rogered, c.count);
}

// The cases vary where the batch starts and ends within a page. {3, 5} shows entry 4 alone,
// pauses, then shows 5; {4, 8} and {1, 4} end on a multiple of four and so need no pause.
INSTANTIATE_TEST_SUITE_P(Batches, BatchPages,
                         ::testing::Values(BatchCase{1, 9, 2, 9}, BatchCase{4, 8, 0, 5},
                                           BatchCase{1, 2, 0, 2}, BatchCase{1, 4, 0, 2},
                                           BatchCase{3, 5, 1, 5}, BatchCase{4, 5, 0, 5},
                                           BatchCase{2, 12, 2, 9}, BatchCase{8, 13, 1, 13}));

TEST(RogerBatch, FirstPageHoldsTheEntriesUpToFourThenThePause) {
  ProgramFixture f;
  set_up_batch(f, 1, 9);

  EXPECT_THROW(roger_batch(f.program), console::testing::KeysExhausted);

  expect_first_page_title(f);
  expect_member_entry_at(f, 4, 2);
  expect_member_entry_at(f, 8, 3);
  expect_member_entry_at(f, 12, 4);
  // Entries 2 to 4 fill rows 4 to 15, so the pause falls on row 16.
  expect_pause_on_row(f, 16);
  EXPECT_EQ(f.console.screen.column(), 28);
}

TEST(RogerBatch, TextTypedAtThePauseIsIgnored) {
  ProgramFixture f;
  set_up_batch(f, 1, 9);
  f.keys.type("W9XYZ\r");

  // The typed line answers the pause after entry 4; the next pause, after entry 8, finds no key
  // and throws with the second page on view.
  EXPECT_THROW(roger_batch(f.program), console::testing::KeysExhausted);

  EXPECT_EQ(f.trimmed_row(1), ">>ROGER");
  for (int n = 5; n <= 8; ++n) expect_member_entry_at(f, 2 + 4 * (n - 5), n);
  expect_pause_on_row(f, 18);
  // Still nine entries: the callsign typed at the pause was not checked in.
  EXPECT_EQ(f.program.roster.count(), 9);
  // The batch is recorded (and its marker logged) before its first page shows.
  EXPECT_EQ(f.program.pending_roger, 0);
  EXPECT_EQ(f.program.last_rogered, 9);
}

struct MarkerCase {
  int printer_online;
  std::string printer;
};

std::ostream& operator<<(std::ostream& out, const MarkerCase& c) {
  return out << "printer_online " << c.printer_online;
}

class RogerMarker : public ::testing::TestWithParam<MarkerCase> {};

// The entries were logged and printed at their check-ins; the batch adds the marker only.
TEST_P(RogerMarker, GoesToTheLogOnceAndToThePrinterWhenOnLine) {
  ProgramFixture f;
  set_up_batch(f, 1, 9);
  f.net().net.printer_online = GetParam().printer_online;
  f.keys.type("\r\r");

  roger_batch(f.program);
  f.console.settle();

  EXPECT_EQ(f.file("TEST.LOG"), "* ROGERED\r\n");
  EXPECT_EQ(f.printer_output(), GetParam().printer);
}

INSTANTIATE_TEST_SUITE_P(Printer, RogerMarker,
                         ::testing::Values(MarkerCase{1, "* ROGERED\r\n \r\n"}, MarkerCase{0, ""}));

TEST(RogerBatch, TwoBatchesWithOneCheckInBetweenEachCoverOnlyTheirOwnEntries) {
  ProgramFixture f;
  set_up_batch(f, 1, 3);
  f.net().net.printer_online = 1;
  roger_batch(f.program);
  f.net().roster.append(member_entry(4));
  f.net().pending_roger = 1;

  roger_batch(f.program);
  f.console.settle();

  expect_first_page_title(f);
  expect_member_entry_at(f, 4, 4);
  EXPECT_EQ(f.trimmed_row(8), "");
  EXPECT_EQ(f.program.last_rogered, 4);
  EXPECT_EQ(f.file("TEST.LOG"), "* ROGERED\r\n* ROGERED\r\n");
  EXPECT_EQ(f.printer_output(), "* ROGERED\r\n \r\n* ROGERED\r\n \r\n");
}

// A complete roster display clears the pending roger but acknowledges nothing.
TEST(RogerBatch, CoversEntriesThatARosterDisplayLeftUnacknowledged) {
  ProgramFixture f;
  set_up_batch(f, 1, 3);
  show_roster_page(f.program);
  ASSERT_EQ(f.program.pending_roger, 0);
  f.net().roster.append(member_entry(4));
  f.net().pending_roger = 1;

  roger_batch(f.program);

  for (int n = 2; n <= 4; ++n) expect_member_entry_at(f, 4 * (n - 1), n);
}

TEST(RogerBatch, EntryNumbersOfTwoDigitsMoveOnlyTheCallsign) {
  ProgramFixture f;
  set_up_batch(f, 8, 10);

  roger_batch(f.program);

  // The callsign follows the number after a blank, so it moves from column 5 to 6 when the number
  // gains a digit. The name, the town and the state start at print zones and keep their columns.
  EXPECT_EQ(f.row(4),
            row_of({{2, "9"}, {5, "W9AB"}, {15, "NAME9"}, {29, "TOWN 9"}, {57, "QQ 12309"}}));
  EXPECT_EQ(f.row(5), row_of({{5, "P-9 AUSTIN"}}));
  EXPECT_EQ(f.row(6), row_of({{7, "* IN 100809Z"}}));
  EXPECT_EQ(f.row(8),
            row_of({{2, "10"}, {6, "W10AB"}, {15, "NAME10"}, {29, "TOWN 10"}, {57, "QQ 12310"}}));
}

}  // namespace
}  // namespace netops
