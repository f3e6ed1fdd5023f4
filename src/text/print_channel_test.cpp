#include "text/print_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console {
namespace {

using Printing = std::function<void(PrintChannel&)>;

// The parts one after the other (keeps the long expected texts readable).
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

// A line with each text at its column (from 1), blanks between.
std::string placed(std::initializer_list<std::pair<int, std::string_view>> items) {
  std::string line;
  for (const auto& [column, text] : items) {
    line.resize(static_cast<size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

TEST(NumberFormat, BlankOrMinusThenDigitsThenOneBlank) {
  struct Case {
    long value;
    std::string expected;
  };
  const std::vector<Case> cases = {{7, " 7 "},  {12, " 12 "},  {0, " 0 "},
                                   {-3, "-3 "}, {-12, "-12 "}, {32767, " 32767 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(format_number(c.value), c.expected) << "value " << c.value;
    StringChannel out;
    out.number(c.value);
    EXPECT_EQ(out.bytes(), c.expected) << "value " << c.value;
  }
}

// What a sequence of print calls gives on the 80-column printer and in a file.
struct ByteCase {
  std::string what;
  Printing print;
  std::string printer;
  std::string file;
};

TEST(ByteChannels, PrintRulesOnThePrinterAndInFiles) {
  const std::string a70(70, 'A');
  const std::string b20(20, 'B');
  const std::string c100(100, 'C');
  const std::string d80(80, 'D');
  const std::string l56(56, 'L');
  const std::string l62(62, 'L');
  const std::string l72(72, 'L');
  const std::string n77(77, 'N');
  const std::string abcde = placed({{1, "A"}, {15, "B"}, {29, "C"}, {43, "D"}, {57, "E"}});
  const std::vector<ByteCase> cases = {
      {"line ends are CR LF", [](PrintChannel& o) { o.line("AB").line(); }, "AB\r\n\r\n",
       "AB\r\n\r\n"},
      {"a line holding one blank", [](PrintChannel& o) { o.text(" ").end_line(); }, " \r\n",
       " \r\n"},
      {"text that does not fit starts a new line", [&](PrintChannel& o) { o.text(a70).text(b20); },
       joined({a70, "\r\n", b20}), joined({a70, b20})},
      {"text that just fits stays", [&](PrintChannel& o) { o.text(a70).text("0123456789"); },
       joined({a70, "0123456789"}), joined({a70, "0123456789"})},
      {"text longer than 80 breaks after column 80", [&](PrintChannel& o) { o.text(c100); },
       joined({c100.substr(0, 80), "\r\n", c100.substr(80)}), c100},
      {"a long text starts where the cursor stands",
       [&](PrintChannel& o) { o.text("X").text(c100); },
       joined({"X", c100.substr(0, 79), "\r\n", c100.substr(79)}), joined({"X", c100})},
      {"exactly 80 then a line end is one line", [&](PrintChannel& o) { o.line(d80); },
       joined({d80, "\r\n"}), joined({d80, "\r\n"})},
      {"exactly 80 then text starts one new line", [&](PrintChannel& o) { o.text(d80).text("E"); },
       joined({d80, "\r\nE"}), joined({d80, "E"})},
      {"a number is one item", [&](PrintChannel& o) { o.text(n77).number(12); },
       joined({n77, "\r\n 12 "}), joined({n77, " 12 "})},
      {"zone at column 1 stays", [](PrintChannel& o) { o.zone().text("X"); }, "X", "X"},
      {"zones 15, 29, 43, 57",
       [](PrintChannel& o) {
         o.text("A").zone().text("B").zone().text("C").zone().text("D").zone().text("E");
       },
       abcde, abcde},
      {"zone at a zone column stays there",
       [](PrintChannel& o) { o.text(std::string(14, 'Z')).zone().text("Y"); },
       placed({{1, std::string(14, 'Z')}, {15, "Y"}}),
       placed({{1, std::string(14, 'Z')}, {15, "Y"}})},
      {"zone passes a zone already written over",
       [](PrintChannel& o) { o.text(std::string(48, 'L')).zone().text("S"); },
       placed({{1, std::string(48, 'L')}, {57, "S"}}),
       placed({{1, std::string(48, 'L')}, {57, "S"}})},
      {"zone at column 57: a new line on the printer, none in files",
       [&](PrintChannel& o) { o.text(l56).zone().text("S"); }, joined({l56, "\r\nS"}),
       joined({l56, "S"})},
      {"zone beyond 57: printer new line, file column 71",
       [&](PrintChannel& o) { o.text(l62).zone().text("S"); }, joined({l62, "\r\nS"}),
       placed({{1, l62}, {71, "S"}})},
      {"zones in files continue to 85", [&](PrintChannel& o) { o.text(l72).zone().text("S"); },
       joined({l72, "\r\nS"}), placed({{1, l72}, {85, "S"}})},
      {"tab before the column", [](PrintChannel& o) { o.text("AB").tab(5).text("C"); }, "AB  C",
       "AB  C"},
      {"tab at the column does nothing", [](PrintChannel& o) { o.text("ABCD").tab(5).text("C"); },
       "ABCDC", "ABCDC"},
      {"tab beyond the column: new line, then blanks",
       [](PrintChannel& o) { o.text("ABCDEF").tab(5).text("C"); }, "ABCDEF\r\n    C",
       "ABCDEF\r\n    C"},
      {"zone then line end keeps the blanks",
       [](PrintChannel& o) { o.text("A").zone().end_line(); },
       joined({placed({{1, "A"}, {15, ""}}), "\r\n"}),
       joined({placed({{1, "A"}, {15, ""}}), "\r\n"})},
  };
  for (const auto& c : cases) {
    StringChannel printer(80);
    StringChannel file(0);
    c.print(printer);
    c.print(file);
    EXPECT_EQ(printer.bytes(), c.printer) << c.what;
    EXPECT_EQ(file.bytes(), c.file) << c.what;
  }
}

TEST(ByteChannels, ColumnFollowsWhatWasPrinted) {
  StringChannel file(0);
  EXPECT_EQ(file.column(), 1);
  file.text("ABC");
  EXPECT_EQ(file.column(), 4);
  file.number(-3);
  EXPECT_EQ(file.column(), 7);
  file.end_line();
  EXPECT_EQ(file.column(), 1);
  EXPECT_EQ(file.width(), 0);
  EXPECT_EQ(StringChannel(80).width(), 80);
}

}  // namespace
}  // namespace console
