#include "terminal/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace console {
namespace {

TEST(MakeAttribute, ForegroundBlinkingAndBackgroundBits) {
  struct Case {
    int foreground;
    int background;
    std::uint8_t expected;
  };
  const std::vector<Case> cases = {
      {14, 1, 0x1E},
      {7, 0, 0x07},
      {0, 7, 0x70},
      {15, 0, 0x0F},
      {30, 1, 0x9E},  // 16-31 are the same colours, blinking
      {16, 0, 0x80},
      {31, 7, 0xFF},
      {14, 9, 0x1E},  // only the low three bits of the background
                      // take effect
      {14, 15, 0x7E},
      {14, 8, 0x0E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(make_attribute(c.foreground, c.background), c.expected)
        << "foreground " << c.foreground << ", background " << c.background;
  }
}

void expect_every_cell(const Screen& screen, Cell expected) {
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      ASSERT_EQ(screen.cell(r, c), expected) << "row " << r << ", column " << c;
    }
  }
}

TEST(Screen, StartsBlankInGreyOnBlack) {
  Screen screen;
  expect_every_cell(screen, Cell{' ', 0x07});
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, ClearFillsWithTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  screen.locate(12, 40);
  screen.put('X');
  screen.set_colours(30, 9);
  EXPECT_EQ(screen.attribute(), 0x9E);
  // Setting colours alone changes no cell.
  EXPECT_EQ(screen.cell(12, 40), (Cell{'X', 0x07}));
  screen.clear();
  expect_every_cell(screen, Cell{' ', 0x9E});
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, PutWritesTheCurrentAttributeAndWrapsAfterColumn80) {
  Screen screen;
  screen.set_colours(14, 1);
  screen.locate(3, 79);
  screen.put('A');
  screen.put('B');
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 81);  // no wrap until the next character comes
  screen.put('C');
  EXPECT_EQ(screen.cell(3, 79), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.cell(3, 80), (Cell{'B', 0x1E}));
  EXPECT_EQ(screen.cell(4, 1), (Cell{'C', 0x1E}));
  EXPECT_EQ(screen.row(), 4);
  EXPECT_EQ(screen.column(), 2);
}

// A run leaves the screen as its bytes put one by one do: wrapping after column 80 and
// scrolling on the bottom row, also when the run ends exactly at column 80.
TEST(Screen, PutRunIsPutByteAfterByte) {
  struct Case {
    int row, column;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {1, 1, "HELLO"},
      {3, 78, "ABC"},
      {3, 79, "AB"},
      {25, 79, "ABCDE"},
      {24, 1, std::string(170, 'X')},
      {2, 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " " + c.bytes);
    Screen one_by_one, run;
    for (Screen* screen : {&one_by_one, &run}) {
      screen->locate(1, 1);
      screen->put('T');
      screen->set_colours(14, 1);
      screen->locate(c.row, c.column);
    }
    const Screen run_before = run, one_by_one_before = one_by_one;
    for (char byte : c.bytes) one_by_one.put(static_cast<std::uint8_t>(byte));
    run.put_run(c.bytes);
    for (int r = 1; r <= screen_rows; ++r) {
      for (int col = 1; col <= screen_columns; ++col)
        ASSERT_EQ(run.cell(r, col), one_by_one.cell(r, col)) << r << "," << col;
      // The rows that get a new mark (their cells may have changed) are the same.
      EXPECT_EQ(run.row_mark(r) != run_before.row_mark(r),
                one_by_one.row_mark(r) != one_by_one_before.row_mark(r))
          << r;
    }
    EXPECT_EQ(run.row(), one_by_one.row());
    EXPECT_EQ(run.column(), one_by_one.column());
  }
}

TEST(Screen, PutAfterColumn80OnTheBottomRowScrolls) {
  Screen screen;
  screen.locate(1, 1);
  screen.put('T');
  screen.locate(25, 80);
  screen.put('A');
  screen.set_colours(14, 1);
  screen.put('B');
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));  // "T" scrolled off the top
  EXPECT_EQ(screen.cell(24, 80), (Cell{'A', 0x07}));
  EXPECT_EQ(screen.cell(25, 1), (Cell{'B', 0x1E}));
  // The new bottom row is blank in the current colours.
  EXPECT_EQ(screen.cell(25, 2), (Cell{' ', 0x1E}));
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 2);
}

TEST(Screen, LocateKeepsTheCursorOnTheScreen) {
  struct Case {
    int row, column, expected_row, expected_column;
  };
  const std::vector<Case> cases = {
      {13, 18, 13, 18}, {25, 80, 25, 80}, {0, 0, 1, 1}, {26, 81, 25, 80}, {-5, 200, 1, 80}};
  for (const auto& c : cases) {
    Screen screen;
    screen.locate(c.row, c.column);
    EXPECT_EQ(screen.row(), c.expected_row) << "locate " << c.row << ", " << c.column;
    EXPECT_EQ(screen.column(), c.expected_column) << "locate " << c.row << ", " << c.column;
  }
}

TEST(Screen, EraseBackBlanksTheCellBehindTheCursorAcrossAWrap) {
  Screen screen;
  screen.locate(5, 79);
  for (char c : std::string("ABCD")) screen.put(static_cast<std::uint8_t>(c));
  screen.set_colours(14, 1);
  screen.erase_back();
  EXPECT_EQ(screen.cell(6, 2), (Cell{' ', 0x1E}));
  EXPECT_EQ(screen.cell(6, 1).byte, 'C');
  screen.erase_back();
  EXPECT_EQ(screen.cell(6, 1).byte, ' ');
  EXPECT_EQ(screen.row(), 6);
  EXPECT_EQ(screen.column(), 1);
  screen.erase_back();  // back over the wrap to column 80 of the row above
  EXPECT_EQ(screen.cell(5, 80).byte, ' ');
  EXPECT_EQ(screen.cell(5, 79).byte, 'A');
  EXPECT_EQ(screen.row(), 5);
  EXPECT_EQ(screen.column(), 80);
  screen.put('Z');
  EXPECT_EQ(screen.cell(5, 80).byte, 'Z');
}

TEST(Screen, EraseBackAfterColumn80BlanksColumn80) {
  Screen screen;
  screen.locate(2, 80);
  screen.put('A');
  screen.erase_back();
  EXPECT_EQ(screen.cell(2, 80).byte, ' ');
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 80);
}

TEST(Screen, EraseBackAtTheHomePositionDoesNothing) {
  Screen screen;
  screen.put('A');
  screen.locate(1, 1);
  screen.erase_back();
  EXPECT_EQ(screen.cell(1, 1).byte, 'A');
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, WriteAtLeavesTheCursorAndStopsAtTheRowsEnd) {
  Screen screen;
  screen.set_colours(14, 1);
  screen.locate(5, 81);  // clamped to column 80
  screen.put('X');       // the cursor now stands behind column 80
  screen.write_at(6, 76, "ABCDEFG");
  EXPECT_EQ(screen.row_text(6), std::string(75, ' ') + "ABCDE");
  EXPECT_EQ(screen.cell(6, 76).attribute, 0x1E);
  EXPECT_EQ(screen.cell(7, 1).byte, ' ');
  EXPECT_EQ(screen.row(), 5);
  EXPECT_EQ(screen.column(), 81);
  screen.write_at(6, 81, "Z");  // beyond the row: nothing
  EXPECT_EQ(screen.row_text(6), std::string(75, ' ') + "ABCDE");
}

TEST(Screen, RowTextHoldsAll80Bytes) {
  Screen screen;
  screen.locate(7, 1);
  screen.put(0xDB);  // a PC block glyph byte stays a byte
  screen.locate(7, 80);
  screen.put('Z');
  std::string row = screen.row_text(7);
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(static_cast<unsigned char>(row.front()), 0xDB);
  EXPECT_EQ(row.back(), 'Z');
  EXPECT_EQ(row.substr(1, 78), std::string(78, ' '));
}

TEST(Screen, VersionMovesOnWithEveryChange) {
  Screen screen;
  auto before = screen.version();
  screen.put('A');
  EXPECT_GT(screen.version(), before);
  before = screen.version();
  screen.locate(3, 3);
  EXPECT_GT(screen.version(), before);
  before = screen.version();
  screen.new_line();
  EXPECT_GT(screen.version(), before);
}

// The painter passes over a row whose mark it has seen: every change to a row's cells must
// give the row a new mark, and leave the other rows' marks as they were.
TEST(Screen, EveryChangeOfARowsCellsGivesTheRowANewMark) {
  struct Case {
    const char* what;
    std::function<void(Screen&)> change;
    std::vector<int> rows;  // the rows changed; empty: all
  };
  const std::vector<Case> cases = {
      {"put", [](Screen& s) { s.locate(3, 5), s.put('x'); }, {3}},
      {"put behind the last column", [](Screen& s) { s.locate(4, 80), s.put('x'), s.put('y'); },
       {4, 5}},
      {"write_at", [](Screen& s) { s.write_at(7, 70, "abc"); }, {7}},
      {"erase_back", [](Screen& s) { s.locate(9, 1), s.erase_back(); }, {8}},
      {"clear", [](Screen& s) { s.clear(); }, {}},
      {"a scroll", [](Screen& s) { s.locate(25, 1), s.new_line(); }, {}},
  };
  for (const Case& c : cases) {
    Screen screen;
    Screen before = screen;
    c.change(screen);
    for (int r = 1; r <= screen_rows; ++r) {
      bool changed = c.rows.empty() || std::find(c.rows.begin(), c.rows.end(), r) != c.rows.end();
      EXPECT_EQ(screen.row_mark(r) != before.row_mark(r), changed) << c.what << ", row " << r;
    }
  }
  // A copy keeps the marks with the cells; another screen's rows never share them.
  Screen one, other;
  Screen copy = one;
  for (int r = 1; r <= screen_rows; ++r) {
    EXPECT_EQ(copy.row_mark(r), one.row_mark(r));
    EXPECT_NE(other.row_mark(r), one.row_mark(r));
  }
}

}  // namespace
}  // namespace console
