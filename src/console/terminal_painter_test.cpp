#include "console/terminal_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace console {
namespace {

// The codes of an ANSI terminal, as terminfo gives them for xterm.
TerminalCodes ansi_codes() {
  TerminalCodes codes;
  codes.move_to = [](int r, int c) {
    return "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
  };
  codes.column_to = [](int c) { return "\x1b[" + std::to_string(c) + "G"; };
  codes.row_to = [](int r) { return "\x1b[" + std::to_string(r) + "d"; };
  codes.carriage_return = "\r";
  codes.line_down = "\n";
  // Stands for the colour and blink codes: the attribute byte as a number.
  codes.set_attribute = [](std::uint8_t a) { return "\x1b[" + std::to_string(a) + "m"; };
  return codes;
}

void put_at(Screen& screen, int row, int column, const std::string& text) {
  screen.locate(row, column);
  for (char c : text) screen.put(static_cast<std::uint8_t>(c));
}

TEST(TerminalPainter, FirstPaintWritesEveryCellThenOnlyTheChangedOnes) {
  TerminalPainter painter(ansi_codes());
  Screen screen;
  std::string first = painter.paint(screen);
  EXPECT_EQ(first.substr(0, 10), "\x1b[1;1H\x1b[7m");
  EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 80 * 25);

  put_at(screen, 3, 10, "AB");
  screen.locate(3, 12);
  EXPECT_EQ(painter.paint(screen), "\x1b[3;10HAB");
  EXPECT_EQ(painter.paint(screen), "");  // nothing changed, the cursor already there
}

TEST(TerminalPainter, ChoosesTheShortestWayToTheNextChangedCell) {
  struct Case {
    const char* what;
    int row, column;  // where the second text goes after "X" at row 5, column 10
    const char* expected;
  } cases[] = {
      {"a short gap is written over", 5, 13, "X  Y"},
      {"a long gap on the same row", 5, 40, "X\x1b[40GY"},
      {"the next row, same area", 6, 20, "X\n\x1b[20GY"},
      {"the start of the next row", 6, 1, "X\r\nY"},
      {"further down", 9, 3, "X\x1b[9;3HY"},
  };
  for (const Case& c : cases) {
    TerminalPainter painter(ansi_codes());
    Screen screen;
    painter.paint(screen);
    put_at(screen, 5, 10, "X");
    put_at(screen, c.row, c.column, "Y");
    screen.locate(5, 11);
    std::string bytes = painter.paint(screen);
    std::string expected = std::string("\x1b[5;10H") + c.expected;
    std::string cursor_back = bytes.substr(expected.size());
    EXPECT_EQ(bytes.substr(0, expected.size()), expected) << c.what;
    EXPECT_FALSE(cursor_back.empty()) << c.what;
  }
}

TEST(TerminalPainter, ALineFeedThatKeepsTheColumnMovesRelativeToIt) {
  TerminalCodes codes = ansi_codes();
  codes.right_by = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
  codes.left_by = [](int n) { return "\x1b[" + std::to_string(n) + "D"; };
  codes.line_down_keeps_column = true;
  struct Case {
    int column;
    const char* expected;
  } cases[] = {{11, "\n"}, {20, "\n\x1b[9C"}, {8, "\n\x1b[8G"}, {1, "\r\n"}};
  for (const Case& c : cases) {
    TerminalPainter painter(codes);
    Screen screen;
    painter.paint(screen);
    put_at(screen, 5, 10, "X");
    put_at(screen, 6, c.column, "Y");
    screen.locate(6, c.column + 1);
    EXPECT_EQ(painter.paint(screen), std::string("\x1b[5;10HX") + c.expected + "Y") << c.column;
  }
}

TEST(TerminalPainter, SetsTheAttributeOnlyWhereItChanges) {
  TerminalPainter painter(ansi_codes());
  Screen screen;
  painter.paint(screen);
  screen.set_colours(14, 1);
  put_at(screen, 2, 1, "AB");
  screen.set_colours(30, 1);
  put_at(screen, 2, 3, "C");
  screen.locate(2, 4);
  EXPECT_EQ(painter.paint(screen), "\r\n\x1b[30mAB\x1b[158mC");
}

TEST(TerminalPainter, CursorIsUnknownBehindTheLastColumn) {
  TerminalPainter painter(ansi_codes());
  Screen screen;
  painter.paint(screen);
  put_at(screen, 4, 80, "Z");
  put_at(screen, 5, 1, "W");
  screen.locate(5, 2);
  EXPECT_EQ(painter.paint(screen), "\x1b[4;80HZ\x1b[5;1HW");
}

TEST(TerminalPainter, ForgetPaintsEverythingAgain) {
  TerminalPainter painter(ansi_codes());
  Screen screen;
  std::string first = painter.paint(screen);
  painter.forget();
  EXPECT_EQ(painter.paint(screen), first);
}

TEST(TerminalPainter, ErasesLongBlankRunsWhereTheTerminalErasesInTheBackgroundColour) {
  TerminalCodes codes = ansi_codes();
  codes.erase_chars = [](int n) { return "\x1b[" + std::to_string(n) + "X"; };
  codes.erase_line_end = "\x1b[K";

  struct Case {
    const char* what;
    int from, count;  // the cells of row 3 that become blank
    const char* expected;
  } cases[] = {
      {"a run to the end of the row", 41, 40, "\x1b[3;41H\x1b[K"},
      {"a long run inside the row", 11, 30, "\x1b[3;11H\x1b[30X"},
      {"a short run is written", 11, 5, "\x1b[3;11H     "},
  };
  for (const Case& c : cases) {
    TerminalPainter painter(codes);
    Screen before;
    put_at(before, 3, 1, std::string(80, 'A'));
    before.locate(1, 1);
    painter.paint(before);
    Screen after = before;
    put_at(after, 3, c.from, std::string(static_cast<size_t>(c.count), ' '));
    after.locate(1, 1);
    std::string bytes = painter.paint(after);
    EXPECT_EQ(bytes.substr(0, bytes.rfind("\x1b[1;1H")), c.expected) << c.what;
  }
}

// Tabs (stops every 8 columns), backspaces and line feeds over several rows, where they are
// shorter than the codes with numbers; unchanged cells written over only where they show
// plain characters in the colours already set.
TEST(TerminalPainter, TabsBackspacesAndLineFeedsWhereTheyAreShorter) {
  TerminalCodes codes = ansi_codes();
  codes.right_by = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
  codes.left_by = [](int n) { return "\x1b[" + std::to_string(n) + "D"; };
  codes.line_down_keeps_column = true;
  codes.tab = "\t";
  codes.tab_width = 8;
  codes.left_one = "\b";
  struct Case {
    const char* what;
    int row, column;       // where "Y" goes after "X" at row 5, column 10
    const char* expected;  // from the "X" on
  } cases[] = {
      {"a tab to the stop", 5, 17, "X\tY"},
      {"tabs to the stop", 5, 33, "X\t\t\tY"},
      {"a tab past it and back", 5, 24, "X\t\t\bY"},
      {"a tab and the cells over", 5, 19, "X\t  Y"},
      {"two rows down, same column", 7, 11, "X\n\nY"},
      {"three rows down, to column 2", 8, 2, "X\r\n\n\n Y"},
      {"five rows down, same column", 10, 11, "X\x1b[10dY"},
  };
  for (const Case& c : cases) {
    TerminalPainter painter(codes);
    Screen screen;
    painter.paint(screen);
    put_at(screen, 5, 10, "X");
    put_at(screen, c.row, c.column, "Y");
    screen.locate(c.row, c.column + 1);
    std::string bytes = painter.paint(screen);
    EXPECT_EQ(bytes.substr(bytes.find('X')), c.expected) << c.what;
  }
}

TEST(TerminalPainter, ControlGlyphsAreNeverWrittenOverAsBytes) {
  TerminalPainter painter(ansi_codes());
  Screen screen;
  put_at(screen, 2, 1,
         std::string("A\x1a"
                     "B",
                     3));
  painter.paint(screen);
  put_at(screen, 2, 1, "C");
  put_at(screen, 2, 3, "D");
  screen.locate(2, 4);
  std::string bytes = painter.paint(screen);
  EXPECT_EQ(bytes.find('\x1a'), std::string::npos);
  EXPECT_EQ(bytes, "\rC\x1b[3GD");  // not "\rC\x1aD", one byte shorter
}

// A paint with nothing changed writes nothing; one changed cell costs its own byte and one
// move, whatever else the screen holds.
TEST(TerminalPainter, OnlyTheChangedRowIsWritten) {
  TerminalPainter painter(ansi_codes());
  Screen screen;
  for (int r = 1; r <= screen_rows; ++r) put_at(screen, r, 1, std::string(79, 'a' + r % 26));
  screen.locate(1, 1);
  painter.paint(screen);
  EXPECT_EQ(painter.paint(screen), "");
  put_at(screen, 13, 40, "!");
  screen.locate(1, 1);
  EXPECT_EQ(painter.paint(screen), "\x1b[13;40H!\x1b[1;1H");
}

}  // namespace
}  // namespace console
