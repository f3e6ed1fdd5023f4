// The painter checked on a model terminal: whatever it writes, under every kind of terminal
// it supports, the terminal must then show the screen that was meant, cell by cell.
#include "terminal/terminal_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "terminal_model/terminal_model.h"

namespace console {
namespace {

using testing::TerminalKind;
using testing::TerminalModel;
using testing::terminal_kinds;

void put_at(Screen& screen, int row, int column, const std::string& text) {
  screen.locate(row, column);
  for (char c : text) screen.put(static_cast<std::uint8_t>(c));
}

// The codes of each kind, made once.
const TerminalCodes& codes(const TerminalKind& kind) {
  static std::vector<TerminalCodes> made = [] {
    std::vector<TerminalCodes> all;
    for (const TerminalKind& k : terminal_kinds()) all.push_back(testing::codes_for(k));
    return all;
  }();
  return made[&kind - terminal_kinds().data()];
}

Screen in_colours(int foreground, int background) {
  Screen screen;
  screen.set_colours(foreground, background);
  screen.clear();
  return screen;
}

Screen main_menu() {
  Screen screen = in_colours(14, 1);
  put_at(screen, 2, 15, std::string(43, '*'));
  for (int r = 3; r <= 7; ++r) {
    put_at(screen, r, 15, "*");
    put_at(screen, r, 57, "*");
  }
  put_at(screen, 4, 24, "QUILLO NET CONTROL PROGRAM");
  put_at(screen, 6, 22, "Edition 0.1.0 - December 2026");
  put_at(screen, 8, 15, std::string(43, '*'));
  put_at(screen, 10, 15, "<F>ile Maintenance          <R>un NCS Program");
  put_at(screen, 12, 15, "<P>rint LOG File            <Q>uit To MSDOS");
  screen.locate(13, 18);
  return screen;
}

// A page of stations in columns, as the roster and the listings show them.
Screen roster_page() {
  Screen screen = in_colours(15, 0);
  put_at(screen, 1, 30, "<<  NET MEMBERS  >>");
  for (int r = 3; r <= 22; ++r) {
    put_at(screen, r, 1, "WB" + std::to_string(r % 10) + "Q" + std::to_string(r));
    put_at(screen, r, 12, r % 3 ? "JOHN SMITH" : "ALICE");
    put_at(screen, r, 33, r % 2 ? "* IN" : "");
    put_at(screen, r, 41, "P-" + std::to_string(r) + " AUSTIN, TX");
    put_at(screen, r, 65, std::to_string(r * 7));
  }
  screen.set_colours(30, 4);
  put_at(screen, 24, 1, "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>");
  screen.set_colours(15, 0);
  put_at(screen, 25, 1, "CALLSIGN:  ?");
  return screen;
}

// Every PC glyph, box drawing and the control glyphs among them.
Screen every_glyph() {
  Screen screen = in_colours(7, 0);
  for (int b = 0; b < 256; ++b) {
    screen.locate(2 + b / 64, 1 + b % 64);
    screen.put(static_cast<std::uint8_t>(b));
  }
  put_at(screen, 10, 10, "\xc9\xcd\xcd\xcd\xbb");
  put_at(screen, 11, 10, "\xba   \xba");
  put_at(screen, 12, 10, "\xc8\xcd\xcd\xcd\xbc");
  return screen;
}

// Every attribute, blinking and bright ones included, on glyphs and blanks.
Screen every_attribute() {
  Screen screen = in_colours(7, 0);
  for (int a = 0; a < 256; ++a) {
    screen.set_colours((a & 15) | ((a & 0x80) ? 16 : 0), (a >> 4) & 7);
    put_at(screen, 1 + a / 16, 1 + (a % 16) * 5, a % 3 ? "Ab1 " : "  x ");
  }
  return screen;
}

// Text to the last column of every row and into the last cell of the screen.
Screen last_column() {
  Screen screen = in_colours(2, 0);
  for (int r = 1; r <= screen_rows; ++r) put_at(screen, r, 71, "0123456789");
  return screen;  // the cursor behind the last cell
}

// Blank runs of every length in several colours, inside rows and to their ends.
Screen blank_runs() {
  Screen screen = in_colours(14, 1);
  for (int r = 1; r <= screen_rows; ++r) {
    put_at(screen, r, 1, std::string(80, 'x'));
    screen.set_colours(14, r % 8);
    put_at(screen, r, 1 + r, std::string(static_cast<size_t>(r * 3 % 40 + 1), ' '));
    screen.set_colours(14, 1);
    if (r % 2) put_at(screen, r, 60, std::string(21, ' '));
  }
  screen.locate(1, 1);
  return screen;
}

// Lines written down the screen until it scrolls, as the logs' listings do.
Screen scrolled() {
  Screen screen = in_colours(14, 1);
  for (int i = 0; i < 40; ++i) {
    for (char c : "LINE " + std::to_string(i)) screen.put(static_cast<std::uint8_t>(c));
    screen.new_line();
  }
  return screen;
}

struct ScreenCase {
  const char* name;
  std::function<Screen()> make;
  // A full repaint within 1.5 times its floor and one clear; screens of short runs far apart
  // (the menu's banner, columns without tabs) need more for the moves between the runs.
  bool dense;
};

const std::vector<ScreenCase>& screen_table() {
  static const std::vector<ScreenCase> table = {
      {"blank", [] { return in_colours(14, 1); }, true},
      {"main menu", main_menu, false},
      {"roster page", roster_page, false},
      {"every glyph", every_glyph, true},
      {"every attribute", every_attribute, false},
      {"last column", last_column, false},
      {"blank runs", blank_runs, false},
      {"scrolled", scrolled, true},
  };
  return table;
}

TEST(TerminalPainter, EveryScreenIsShownOnEveryKindOfTerminal) {
  for (const TerminalKind& kind : terminal_kinds()) {
    for (const ScreenCase& c : screen_table()) {
      TerminalPainter painter(codes(kind));
      TerminalModel model(kind);
      Screen screen = c.make();
      std::string bytes = painter.paint(screen);
      model.feed(bytes);
      EXPECT_EQ(model.differences(screen), "") << c.name << " on " << kind.name();
      // Once shown, the same screen needs nothing.
      EXPECT_EQ(painter.paint(screen), "") << c.name << " on " << kind.name();
      if (!c.dense) continue;
      // One clear: what a blank screen in the colours of most blanks takes.
      Screen blank = screen;
      blank.clear();
      size_t clear = TerminalPainter(codes(kind)).paint(blank).size();
      size_t floor = testing::floor_bytes(screen, kind.traits.erases_with_background);
      EXPECT_LE(bytes.size(), floor * 3 / 2 + clear)
          << c.name << " on " << kind.name() << ": floor " << floor << ", clear " << clear;
    }
  }
}

TEST(TerminalPainter, EveryChangeFromOneScreenToAnotherIsShown) {
  for (const TerminalKind& kind : terminal_kinds()) {
    for (const ScreenCase& from : screen_table()) {
      for (const ScreenCase& to : screen_table()) {
        TerminalPainter painter(codes(kind));
        TerminalModel model(kind);
        model.feed(painter.paint(from.make()));
        Screen screen = to.make();
        model.feed(painter.paint(screen));
        EXPECT_EQ(model.differences(screen), "")
            << from.name << " to " << to.name << " on " << kind.name();
      }
    }
  }
}

// After a resize the terminal shows anything at all; the painter clears it and paints all.
TEST(TerminalPainter, ForgetRepaintsWhateverTheTerminalShows) {
  for (const TerminalKind& kind : terminal_kinds()) {
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = roster_page();
    model.feed(painter.paint(screen));
    model.scramble();
    model.feed("\x1b[31;42;5;4m");  // colours and attributes the painter does not know of
    painter.forget();
    model.feed(painter.paint(screen));
    EXPECT_EQ(model.differences(screen), "") << kind.name();
  }
}

// Small changes, as typing makes them: each shown, each for a few bytes besides its glyph.
TEST(TerminalPainter, ATypedCharacterCostsItsGlyphAndAShortMove) {
  struct Case {
    const char* what;
    int row, column;
    const char* text;
    size_t most_bytes;
  } cases[] = {
      {"the next cell", 25, 13, "K", 1},
      {"two cells on", 25, 15, "5", 12},
      {"the start of the next row", 3, 1, "W", 12},
      {"a colour change", 24, 5, "\x01", 30},
  };
  for (const TerminalKind& kind : terminal_kinds()) {
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = roster_page();
    model.feed(painter.paint(screen));
    for (const Case& c : cases) {
      put_at(screen, c.row, c.column, c.text);
      std::string bytes = painter.paint(screen);
      model.feed(bytes);
      EXPECT_EQ(model.differences(screen), "") << c.what << " on " << kind.name();
      EXPECT_LE(bytes.size(), c.most_bytes) << c.what << " on " << kind.name();
    }
  }
}

// A change above the cursor, at the top left or far below, reached with the terminal's
// shortest codes: a move up or down by a count, home, in place of a move to row and column.
TEST(TerminalPainter, AMoveUpDownOrHomeCostsFewBytes) {
  struct Case {
    const char* what;
    int row, column;
    size_t most_bytes;  // the glyph and the move
  } cases[] = {
      {"three rows up in the same column", 10, 18, 5},
      {"the top left cell", 1, 1, 4},
      {"nineteen rows down in the same column", 20, 2, 6},
  };
  for (const TerminalKind& kind : terminal_kinds()) {
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = in_colours(7, 0);
    screen.locate(13, 18);
    model.feed(painter.paint(screen));
    for (const Case& c : cases) {
      put_at(screen, c.row, c.column, "X");
      std::string bytes = painter.paint(screen);
      model.feed(bytes);
      EXPECT_EQ(model.differences(screen), "") << c.what << " on " << kind.name();
      EXPECT_LE(bytes.size(), c.most_bytes)
          << c.what << " on " << kind.name() << ": " << ::testing::PrintToString(bytes);
    }
  }
}

// A check-in form cleared below rows that stay, as the clock above it ticks: the painter
// erases all below from the form's first cell, once, instead of blanking row after row.
TEST(TerminalPainter, AFormClearedBelowKeptRowsIsErasedOnce) {
  for (const TerminalKind& kind : terminal_kinds()) {
    if (!kind.traits.erases_with_background) continue;
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen before = roster_page();
    model.feed(painter.paint(before));
    Screen after = before;
    put_at(after, 1, 70, "100806Z");
    for (int r = 6; r <= 23; ++r) put_at(after, r, r == 6 ? 5 : 1, std::string(r == 6 ? 76 : 80, ' '));
    after.set_colours(30, 4);
    put_at(after, 24, 1, "<Search/Quit/Help>");
    after.set_colours(15, 0);
    put_at(after, 24, 19, std::string(62, ' '));
    put_at(after, 25, 1, std::string(80, ' '));
    after.locate(1, 77);
    std::string bytes = painter.paint(after);
    model.feed(bytes);
    EXPECT_EQ(model.differences(after), "") << kind.name();
    // The glyphs, an erase and a few moves and colour changes.
    size_t floor = testing::floor_bytes(before, after, true);
    EXPECT_LE(bytes.size(), floor + 45) << kind.name() << ": floor " << floor << " " << ::testing::PrintToString(bytes);
  }
}

// Text that becomes blank, where the blanks before it already show: the erase starts where
// the cursor stands, over those blanks, and sends nothing but its code (no move to the text
// and back).
TEST(TerminalPainter, AnEraseStartsWhereTheCursorStandsOverBlanksShown) {
  struct Case {
    const char* what;
    int first_row, last_row, column;  // the text that becomes blank
    int cursor_row, cursor_column;    // where the cursor stands, before and after
    std::string TerminalCodes::*code;
  } cases[] = {
      {"the rest of the row", 6, 6, 7, 6, 1, &TerminalCodes::erase_line_end},
      {"the rows below", 5, 12, 5, 4, 40, &TerminalCodes::erase_below},
  };
  for (const TerminalKind& kind : terminal_kinds()) {
    if (!kind.traits.erases_with_background) continue;
    for (const Case& c : cases) {
      TerminalPainter painter(codes(kind));
      TerminalModel model(kind);
      Screen screen = in_colours(7, 0);
      put_at(screen, 4, 1, "Listing of the stations that checked");
      for (int r = c.first_row; r <= c.last_row; ++r) put_at(screen, r, c.column, "P-1 AUSTIN, TX");
      screen.locate(c.cursor_row, c.cursor_column);
      model.feed(painter.paint(screen));
      for (int r = c.first_row; r <= c.last_row; ++r) put_at(screen, r, c.column, std::string(14, ' '));
      screen.locate(c.cursor_row, c.cursor_column);
      std::string bytes = painter.paint(screen);
      model.feed(bytes);
      EXPECT_EQ(model.differences(screen), "") << c.what << " on " << kind.name();
      EXPECT_EQ(bytes, codes(kind).*c.code) << c.what << " on " << kind.name();
    }
  }
}

// Blanks in the middle of a row with nothing kept behind them, only text still to come: the
// erase goes to the row's end from where the cursor stands, over the blanks shown, instead of
// writing the blanks or erasing them by count (and no move to them and back).
TEST(TerminalPainter, AnEraseGoesToTheRowsEndWhereNothingBehindIsKept) {
  for (const TerminalKind& kind : terminal_kinds()) {
    if (!kind.traits.erases_with_background) continue;
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = in_colours(7, 0);
    put_at(screen, 5, 1, "NORTH HAVEN");
    put_at(screen, 5, 20, "???");
    screen.locate(5, 12);
    model.feed(painter.paint(screen));
    put_at(screen, 5, 20, "   ");
    put_at(screen, 5, 41, "QS 34567");
    std::string bytes = painter.paint(screen);
    model.feed(bytes);
    EXPECT_EQ(model.differences(screen), "") << kind.name();
    const std::string& erase = codes(kind).erase_line_end;
    EXPECT_EQ(bytes.substr(0, erase.size()), erase)
        << kind.name() << ": " << ::testing::PrintToString(bytes);
    // The erase, a move to the text and the text.
    EXPECT_LE(bytes.size(), erase.size() + 5 + 8)
        << kind.name() << ": " << ::testing::PrintToString(bytes);
  }
}

// A box's borders down the rows, the cursor behind the right one: where a line feed keeps the
// column, each row's border under the cursor is painted first, a line feed and a backspace
// away, and the other border then leaves the cursor above the next row's.
TEST(TerminalPainter, ABoxsBordersAreReachedDownTheirColumns) {
  for (const TerminalKind& kind : terminal_kinds()) {
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = in_colours(7, 0);
    screen.locate(1, 1);
    model.feed(painter.paint(screen));
    for (int r = 3; r <= 7; ++r) {
      put_at(screen, r, 15, "*");
      put_at(screen, r, 57, "*");
    }
    screen.locate(7, 58);
    std::string bytes = painter.paint(screen);
    model.feed(bytes);
    EXPECT_EQ(model.differences(screen), "") << kind.name();
    const TerminalCodes& c = codes(kind);
    if (!c.line_down_keeps_column || c.left_one != "\b") continue;
    // Row 3 from afar, each row below for a line feed, a backspace, a border, a move along
    // the row and the other border: row by row, left border first, takes four bytes more.
    size_t line_feeds_and_backspaces = 0;
    for (size_t at = bytes.find("\n\b*"); at != std::string::npos; at = bytes.find("\n\b*", at + 1))
      ++line_feeds_and_backspaces;
    EXPECT_EQ(line_feeds_and_backspaces, 4u)
        << kind.name() << ": " << ::testing::PrintToString(bytes);
    EXPECT_LE(bytes.size(), 50u) << kind.name() << ": " << ::testing::PrintToString(bytes);
  }
}

// The clock changes while the cursor stands behind it and rows below change too: the clock
// is painted last, so that the cursor ends where it is to stand with no move back.
TEST(TerminalPainter, TheCellsBeforeTheCursorArePaintedLast) {
  struct Case {
    const char* what;
    const char* clock_before;
    const char* clock_after;
    const char* last_bytes;  // the digit written, and the cells up to the cursor
  } cases[] = {
      {"a minute ticks", "100850Z", "100851Z", "1Z"},
      {"the clock appears", "       ", "100850Z", "100850Z"},
  };
  for (const TerminalKind& kind : terminal_kinds()) {
    for (const Case& c : cases) {
      TerminalPainter painter(codes(kind));
      TerminalModel model(kind);
      Screen screen = in_colours(7, 0);
      put_at(screen, 1, 70, c.clock_before);
      put_at(screen, 10, 5, "K5XYZ");
      screen.locate(1, 77);
      model.feed(painter.paint(screen));
      put_at(screen, 1, 70, c.clock_after);
      put_at(screen, 10, 5, "W1ABC");
      put_at(screen, 14, 5, "N0QQQ");
      screen.locate(1, 77);
      std::string bytes = painter.paint(screen);
      model.feed(bytes);
      EXPECT_EQ(model.differences(screen), "") << c.what << " on " << kind.name();
      std::string last = c.last_bytes;
      ASSERT_GE(bytes.size(), last.size()) << c.what << " on " << kind.name();
      EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last)
          << c.what << " on " << kind.name() << ": " << ::testing::PrintToString(bytes);
    }
  }
}

// Random screens and random changes of them, as the program's screens change: text written
// over, shortened and cleared, blanks in other colours, rows cleared to their end, the cursor
// anywhere. Whatever way the painter chooses, the model terminal shows each screen exactly.
TEST(TerminalPainter, RandomChangesAreShownOnEveryKindOfTerminal) {
  std::mt19937 random(2027);
  auto number = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  auto text = [&](int length) {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?*<>-:, ";
    std::string made;
    for (int i = 0; i < length; ++i)
      made += letters[static_cast<size_t>(number(0, int(letters.size()) - 1))];
    return made;
  };
  auto change = [&](Screen& screen) {
    for (int i = number(1, 12); i > 0; --i) {
      int row = number(1, screen_rows), column = number(1, screen_columns);
      int length = number(1, screen_columns - column + 1);
      int colours = number(0, 9);
      if (colours == 0) screen.set_colours(number(0, 15), number(0, 7));
      switch (number(0, 4)) {
        case 0:
          put_at(screen, row, column, text(std::min(length, 12)));
          break;
        case 1:
          put_at(screen, row, column, std::string(static_cast<size_t>(length), ' '));
          break;
        case 2:
          put_at(screen, row, 1, std::string(screen_columns, ' '));
          break;
        case 3:
          put_at(screen, row, 15, "*");
          put_at(screen, row, 57, "*");
          break;
        default:
          put_at(screen, row, column, std::string(static_cast<size_t>(std::min(length, 3)), ' '));
          break;
      }
      if (colours == 0) screen.set_colours(7, 0);
    }
    screen.locate(number(1, screen_rows), number(1, screen_columns));
  };
  for (const TerminalKind& kind : terminal_kinds()) {
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = number(0, 1) ? roster_page() : main_menu();
    model.feed(painter.paint(screen));
    for (int step = 0; step < 300; ++step) {
      change(screen);
      model.feed(painter.paint(screen));
      ASSERT_EQ(model.differences(screen), "") << "step " << step << " on " << kind.name();
    }
  }
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// Without colours a blank looks the same in every attribute: the main menu costs its glyphs
// and moves, and blanks whose attribute changes, in bold or not, are not written again.
TEST(TerminalPainter, ABlankIsABlankWhereTheTerminalHasNoColours) {
  for (const TerminalKind& kind : terminal_kinds()) {
    if (std::string(kind.description) != "vt220") continue;
    TerminalPainter painter(codes(kind));
    TerminalModel model(kind);
    Screen screen = main_menu();
    std::string bytes = painter.paint(screen);
    model.feed(bytes);
    EXPECT_EQ(model.differences(screen), "") << kind.name();
    EXPECT_LE(bytes.size(), 450u) << kind.name();

    screen.set_colours(7, 0);
    put_at(screen, 14, 1, std::string(80, ' '));
    put_at(screen, 3, 16, std::string(41, ' '));
    screen.locate(13, 18);
    bytes = painter.paint(screen);
    model.feed(bytes);
    EXPECT_EQ(model.differences(screen), "") << kind.name();
    EXPECT_EQ(bytes, "") << kind.name();
  }
}

}  // namespace
}  // namespace console
