#include "terminal/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace console {
namespace {

using Printing = std::function<void(PrintChannel&)>;

std::string row_of(const Screen& screen, int row) {
  std::string text = screen.row_text(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The same print calls on the screen, checked as the rows they leave and the cursor.
struct ScreenCase {
  std::string what;
  Printing print;
  std::vector<std::string> rows;  // rows 1, 2, ... trimmed
  int cursor_row;
  int cursor_column;
};

TEST(ScreenChannel, PrintRulesOnTheScreen) {
  const std::string a70(70, 'A');
  const std::string c100(100, 'C');
  const std::string d80(80, 'D');
  const std::vector<ScreenCase> cases = {
      {"line end moves to column 1 of the next row",
       [](PrintChannel& o) { o.line("AB"); },
       {"AB", ""},
       2,
       1},
      {"text that does not fit starts a new row",
       [&](PrintChannel& o) { o.text(a70).text(std::string(20, 'B')); },
       {a70, std::string(20, 'B')},
       2,
       21},
      {"text longer than 80 breaks at the width",
       [&](PrintChannel& o) { o.text(c100); },
       {std::string(80, 'C'), std::string(20, 'C')},
       2,
       21},
      {"exactly 80 then a line end is one row",
       [&](PrintChannel& o) { o.line(d80).text("N"); },
       {d80, "N"},
       2,
       2},
      {"exactly 80 then text: one new row",
       [&](PrintChannel& o) { o.text(d80).text("E"); },
       {d80, "E"},
       2,
       2},
      {"exactly 80 leaves the cursor behind column 80",
       [&](PrintChannel& o) { o.text(d80); },
       {d80, ""},
       1,
       81},
      {"a number that just fits stays",
       [](PrintChannel& o) { o.text(std::string(77, 'N')).number(7); },
       {std::string(77, 'N') + " 7"},
       1,
       81},
      {"a number that does not fit starts a new row",
       [](PrintChannel& o) { o.text(std::string(78, 'N')).number(7); },
       {std::string(78, 'N'), " 7"},
       2,
       4},
      {"zones 15, 29, 43, 57",
       [](PrintChannel& o) {
         o.text("A").zone().text("B").zone().text("C").zone().text("D").zone().text("E");
       },
       {"A             B             C             D             E"},
       1,
       58},
      {"zone at column 57 starts a new row",
       [](PrintChannel& o) { o.text(std::string(56, 'L')).zone().text("S"); },
       {std::string(56, 'L'), "S"},
       2,
       2},
      {"zone after column 80 starts one new row",
       [&](PrintChannel& o) { o.text(d80).zone().text("S"); },
       {d80, "S"},
       2,
       2},
      {"tab beyond the column",
       [](PrintChannel& o) { o.text("ABCDEF").tab(5).text("C"); },
       {"ABCDEF", "    C"},
       2,
       6},
      {"tab at the column",
       [](PrintChannel& o) { o.text("ABCD").tab(5).text("C"); },
       {"ABCDC"},
       1,
       6},
  };
  for (const auto& c : cases) {
    Screen screen;
    ScreenChannel display(screen);
    c.print(display);
    for (size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(row_of(screen, static_cast<int>(r) + 1), c.rows[r]) << c.what << ", row " << r + 1;
    }
    EXPECT_EQ(row_of(screen, static_cast<int>(c.rows.size()) + 1), "") << c.what;
    EXPECT_EQ(screen.row(), c.cursor_row) << c.what;
    EXPECT_EQ(screen.column(), c.cursor_column) << c.what;
  }
}

TEST(ScreenChannel, PrintsAtTheCursorOfTheScreen) {
  Screen screen;
  ScreenChannel display(screen);
  screen.locate(10, 18);
  display.text("HELLO");
  EXPECT_EQ(screen.row_text(10), std::string(17, ' ') + "HELLO" + std::string(58, ' '));
  EXPECT_EQ(display.column(), 23);
  EXPECT_EQ(display.width(), 80);
}

TEST(ScreenChannel, ScrollsAtTheBottomRow) {
  Screen screen;
  ScreenChannel display(screen);
  for (int n = 1; n <= 25; ++n) display.line("LINE " + std::to_string(n));
  // 25 line ends from row 1: the last one scrolled the screen up by one row.
  EXPECT_EQ(row_of(screen, 1), "LINE 2");
  EXPECT_EQ(row_of(screen, 24), "LINE 25");
  EXPECT_EQ(row_of(screen, 25), "");
  EXPECT_EQ(screen.row(), 25);
  EXPECT_EQ(screen.column(), 1);

  display.text(std::string(80, 'X')).text("Y");
  EXPECT_EQ(row_of(screen, 23), "LINE 25");
  EXPECT_EQ(row_of(screen, 24), std::string(80, 'X'));
  EXPECT_EQ(row_of(screen, 25), "Y");
}

TEST(ScreenChannel, EightyCharactersOnTheBottomRowThenLineEndScrollOnce) {
  Screen screen;
  ScreenChannel display(screen);
  screen.locate(25, 1);
  display.line(std::string(80, 'X'));
  EXPECT_EQ(row_of(screen, 24), std::string(80, 'X'));
  EXPECT_EQ(row_of(screen, 25), "");
  EXPECT_EQ(row_of(screen, 23), "");
  EXPECT_EQ(screen.row(), 25);
}

}  // namespace
}  // namespace console
