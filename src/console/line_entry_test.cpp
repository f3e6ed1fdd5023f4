/*
 * Drives line entry with scripted keys over a fake console, then checks the returned line, the
 * echoed rows and the cursor. Keys are queued before the entry call, because that call consumes
 * them until Enter. The item rules are tested on plain strings, without a console.
 */
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"

namespace console {
namespace {

using testing::ScriptedKeyboard;

// Covers the order of the rules: blanks are skipped first, then a leading quote decides whether a
// quote or a comma ends the item.
TEST(FirstItem, TheAnswerIsOneItemOfTheLine) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"W1ABC", "W1ABC"},
      {"   W1ABC", "W1ABC"},
      {"\t \tW1ABC", "W1ABC"},
      {"W1ABC  ", "W1ABC  "},  // trailing blanks stay
      {"W1ABC,K5XYZ", "W1ABC"},
      {"AB  ,CD", "AB  "},
      {",X", ""},
      {"  ,X", ""},
      {"\"A, B\",C", "A, B"},
      {"  \"QUOTED\"REST", "QUOTED"},
      {"\"OPEN TO THE END", "OPEN TO THE END"},
      {"\"\"", ""},
      {"A\"B\",C", "A\"B\""},  // a quote inside an item is an ordinary character
      {"", ""},
      {"    ", ""},
      {"\t", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_item(c.line), c.expected) << "line \"" << c.line << "\"";
  }
}

// A console over the fakes; the screen starts blank with the cursor at row 1, column 1.
class LineEntry : public ::testing::Test, protected testing::FakeConsole {
 protected:
  std::string row(int r) const {
    std::string text = console.screen.row_text(r);
    // Trailing blanks are cut so that rows compare with short texts. On a blank row the search
    // gives npos, and npos + 1 wraps to 0, which yields an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void expect_cursor(int r, int c) const {
    EXPECT_EQ(console.screen.row(), r);
    EXPECT_EQ(console.screen.column(), c);
  }
};

const Key left = Key::extended(scan_left);
const Key backspace = Key::byte(key_backspace);
const Key escape = Key::byte(key_escape);
const Key enter = Key::byte(key_enter);

TEST_F(LineEntry, PromptThenQuestionMarkThenTheTypedLine) {
  keys.type("W1ABC, K5XYZ\r");
  EXPECT_EQ(enter_line(console, "Callsign "), "W1ABC, K5XYZ");
  EXPECT_EQ(row(1), "Callsign ? W1ABC, K5XYZ");
  expect_cursor(2, 1);
  // Enter was the last scripted key, so a count of 0 shows that entry read exactly up to it.
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(LineEntry, EnterItemGivesTheFirstItem) {
  keys.type("  W1ABC, K5XYZ\r");
  EXPECT_EQ(enter_item(console, "Callsign "), "W1ABC");
  // The screen keeps the whole line as typed, leading blanks included; only the returned value is
  // cut to the item.
  EXPECT_EQ(row(1), "Callsign ?   W1ABC, K5XYZ");
  expect_cursor(2, 1);
}

TEST_F(LineEntry, WholeLineEntryHasNoQuestionMark) {
  keys.type("\"QUOTED\", AND, COMMAS\r");
  // Quotes and commas come back untouched, since this form never splits the line into items.
  EXPECT_EQ(enter_whole_line(console, "> "), "\"QUOTED\", AND, COMMAS");
  EXPECT_EQ(row(1), "> \"QUOTED\", AND, COMMAS");
  expect_cursor(2, 1);
}

TEST_F(LineEntry, EchoesInTheCurrentColoursBehindThePrompt) {
  console.screen.set_colours(14, 1);
  console.screen.locate(13, 18);
  keys.type("AB\r");
  enter_line(console, "");
  // An empty prompt still gets "? ", which fills columns 18 and 19 and puts the first typed
  // character at 20. The attribute 0x1E is background 1 times 16 plus foreground 14.
  EXPECT_EQ(console.screen.cell(13, 18), (Cell{'?', 0x1E}));
  EXPECT_EQ(console.screen.cell(13, 19), (Cell{' ', 0x1E}));
  EXPECT_EQ(console.screen.cell(13, 20), (Cell{'A', 0x1E}));
  EXPECT_EQ(console.screen.cell(13, 21), (Cell{'B', 0x1E}));
  expect_cursor(14, 1);
}

// Editing keys: what the line and the screen row hold after each script.
TEST_F(LineEntry, EditingKeys) {
  struct Case {
    std::string what;
    std::vector<Key> keys;
    std::string line;
  };
  // Turns a text into one ordinary key per character; the cast keeps characters above 127 from
  // becoming negative codes.
  auto typed = [](const std::string& text) {
    std::vector<Key> k;
    for (char c : text) k.push_back(Key::byte(static_cast<std::uint8_t>(c)));
    return k;
  };
  // Joins two key scripts; the first is taken by value, so the caller's list is left alone.
  auto then = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Case> cases = {
      {"Backspace deletes the last character", then(typed("ABC"), {backspace}), "AB"},
      {"Left arrow deletes the last character", then(typed("ABC"), {left, left}), "A"},
      {"DEL deletes the last character", then(typed("ABC"), {Key::byte(127)}), "AB"},
      {"Backspace on an empty line does nothing", then({backspace, left}, typed("X")), "X"},
      {"Esc clears the line", then(typed("ABC"), {escape}), ""},
      {"typing goes on after Esc", then(then(typed("ABC"), {escape}), typed("DE")), "DE"},
      {"other extended keys are ignored",
       then(typed("A"), {Key::extended(scan_right), Key::extended(scan_up), Key::extended(59)}),
       "A"},
      {"control bytes are ignored", then(typed("A"), {Key::byte(1), Key::byte(0), Key::byte(31)}),
       "A"},
      {"PC bytes above 127 are typed", {Key::byte(0x82), Key::byte(0xE1)}, "\x82\xE1"},
  };
  for (const auto& c : cases) {
    // Each case gets its own console, so its prompt starts on row 1 of a screen no earlier case
    // has written to.
    Console fresh(keys, terminal, clock, directory, "PRN", testing::memory_printer(directory));
    for (Key k : c.keys) keys.press(k);
    keys.press(enter);
    EXPECT_EQ(enter_whole_line(fresh, "> "), c.line) << c.what;
    std::string expected_row = "> " + c.line;
    // Padded to the full 80 columns, so that a deleted character still left on the screen fails
    // the comparison.
    expected_row.resize(80, ' ');
    EXPECT_EQ(fresh.screen.row_text(1), expected_row) << c.what;
    EXPECT_EQ(fresh.screen.row(), 2) << c.what;
  }
}

// The 256th and 257th characters, B and C, are refused while Enter still ends the line.
TEST_F(LineEntry, AtMost255Characters) {
  keys.type(std::string(255, 'A') + "BC\r");
  std::string line = enter_whole_line(console, "");
  EXPECT_EQ(line, std::string(255, 'A'));
  // 255 characters from column 1 fill three rows and 15 columns of the fourth.
  EXPECT_EQ(row(1), std::string(80, 'A'));
  EXPECT_EQ(row(3), std::string(80, 'A'));
  // 255 is 3 times 80 plus 15.
  EXPECT_EQ(row(4), std::string(15, 'A'));
  expect_cursor(5, 1);
}

TEST_F(LineEntry, DeletingAtTheLimitMakesRoomAgain) {
  keys.type(std::string(255, 'A'));
  keys.press(backspace);
  keys.type("BC\r");
  // The Backspace leaves 254 characters, B becomes the 255th and C is refused again.
  EXPECT_EQ(enter_whole_line(console, ""), std::string(254, 'A') + "B");
}

// The 77 P's fill columns 4 to 80, so WXYZ lands on row 2. Three Backspaces leave W, Q follows it,
// and Esc then has 79 characters to erase, back across the row boundary to just behind the prompt.
TEST_F(LineEntry, BackspaceAndEscAcrossTheWrapOfTheRow) {
  keys.type(std::string(77, 'P'));  // the prompt and "? " take columns 1 to 3
  keys.type("WXYZ");
  keys.press(backspace);
  keys.press(backspace);
  keys.press(backspace);
  keys.type("Q");
  keys.press(escape);
  keys.type("OK\r");
  EXPECT_EQ(enter_line(console, "?"), "OK");
  EXPECT_EQ(row(1), "?? OK");
  // Nothing may remain on row 2 of the text that had wrapped there.
  EXPECT_EQ(row(2), "");
  expect_cursor(2, 1);
}

TEST_F(LineEntry, LineEndingAtColumn80LeavesTheCursorOnTheNextRowOnly) {
  // The "? " and 78 characters fill the row exactly. Enter must not add a second line end to the
  // wrap, which would leave the cursor on row 3.
  keys.type(std::string(78, 'X') + "\r");
  enter_line(console, "");
  EXPECT_EQ(row(1), "? " + std::string(78, 'X'));
  expect_cursor(2, 1);
}

TEST_F(LineEntry, APromptThatDoesNotFitStartsANewRow) {
  console.display.text(std::string(70, '-'));
  keys.type("Y\r");
  // This prompt is 22 characters long and only 10 columns are left, so it moves to row 2 whole
  // instead of being split.
  enter_line(console, "Printer On-Line <Y/N> ");
  EXPECT_EQ(row(1), std::string(70, '-'));
  EXPECT_EQ(row(2), "Printer On-Line <Y/N> ? Y");
  expect_cursor(3, 1);
}

TEST_F(LineEntry, TypingOnTheBottomRowScrollsAndBackspaceFollows) {
  // Row 25 is the bottom row. The A's take columns 1 to 79 and B column 80, so C is the character
  // that needs a new row.
  console.screen.locate(25, 1);
  keys.type(std::string(79, 'A') + "BC");
  keys.press(backspace);
  keys.press(backspace);
  keys.type("D\r");
  EXPECT_EQ(enter_whole_line(console, ""), std::string(79, 'A') + "D");
  // "C" scrolled the screen once; erasing it went back to column 80 of the row above, and
  // Enter needed no second scroll.
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), std::string(79, 'A') + "D");
  EXPECT_EQ(row(25), "");
  expect_cursor(25, 1);
}

TEST_F(LineEntry, TheObserverSeesTheLineAfterEveryKeyThatChangedIt) {
  // Keys that change nothing (Backspace or Esc on an empty line, an extended key, a control
  // byte, a character past the limit) and Enter are not reported.
  keys.press(backspace);
  keys.press(escape);
  keys.type("AB");
  keys.press(Key::extended(scan_up));
  keys.press(Key::byte(1));
  keys.press(backspace);
  keys.type("C");
  keys.press(left);
  keys.press(Key::byte(127));
  keys.type("XY");
  keys.press(escape);
  keys.press(escape);
  // The last of the 256 Z's is past the limit, so only 255 reports follow from this run.
  keys.type(std::string(256, 'Z') + "\r");
  std::vector<std::string> seen;
  std::vector<int> cursor_columns;
  std::string line = enter_item(console, "CALL", [&](std::string_view typed) {
    // The view shows a line that goes on changing, so each report is copied.
    seen.emplace_back(typed);
    cursor_columns.push_back(console.screen.column());
  });
  EXPECT_EQ(line, std::string(255, 'Z'));
  // The second Esc finds the line already empty, so only one empty report follows "XY" even though
  // Esc was pressed twice.
  std::vector<std::string> expected = {"A", "AB", "A", "AC", "A", "", "X", "XY", ""};
  for (size_t n = 1; n <= 255; ++n) expected.push_back(std::string(n, 'Z'));
  EXPECT_EQ(seen, expected);
  // Each report comes after the echo: the cursor already stands behind the line.
  EXPECT_EQ(std::vector<int>(cursor_columns.begin(), cursor_columns.begin() + 4),
            (std::vector<int>{8, 9, 8, 9}));
}

TEST_F(LineEntry, TheScreenIsShownBeforeEveryKey) {
  keys.type("AB\r");
  enter_line(console, "");
  // One showing for each of A, B and Enter, and none after the line has ended.
  EXPECT_EQ(terminal.presents, 3);
}

}  // namespace
}  // namespace console
