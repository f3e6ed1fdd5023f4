#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using testing::blank_lines;
using testing::MaintenanceFixture;

const std::string question = "Hard-Copy Of LOG To Printer ? <Y/N> ";
const std::string pause = "Press <ENTER> To Continue ?";

// A log file N1210086.LOG with the given bytes, printed with the given keys after its name.
struct LogFixture : MaintenanceFixture {
  explicit LogFixture(const std::string& bytes) { directory.write("N1210086.LOG", bytes); }
  void print(const std::string& keys) {
    this->keys.type("N1210086\r" + keys);
    print_log_file(program);
  }
  void print_until_keys_run_out(const std::string& keys) {
    this->keys.type("N1210086\r" + keys);
    EXPECT_THROW(print_log_file(program), console::testing::KeysExhausted);
  }
};

// Lines "ITEM 1" to "ITEM n", each ended by CR LF.
std::string numbered_lines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "ITEM " + std::to_string(i) + "\r\n";
  return bytes;
}

// The printed items, each at column 5.
std::string printed_items(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += "    ITEM " + std::to_string(i) + "\r\n";
  return bytes;
}

// Enter for the pause after every 21 items and for the pause at the end.
std::string enters_for(int items) { return std::string(static_cast<size_t>(items / 21 + 1), '\r'); }

TEST(PrintLogFile, ItemsFollowTheQuestionCommasSplitLinesAndLeadingBlanksGo) {
  LogFixture f(
      " 1 . W1ABC,JOHN,SPRINGFIELD\r\n   * IN 100837Z \r\n\r\n\"A, B\"\r\nLAST\x1aNOT READ");
  f.print("N\r");
  f.expect_rows(1, {"Net LOG Filename <N0730128> ? N1210086", "", question + "1 . W1ABC", "JOHN",
                    "SPRINGFIELD", "* IN 100837Z", "", "A, B", "LAST", "", pause, ""});
  EXPECT_EQ(f.program.maintenance.hard_copy, "N");
  EXPECT_EQ(f.printed(), "") << "with N nothing goes to the printer";
}

TEST(PrintLogFile, OtherKeysRepeatTheQuestionBehindItAndYAsksForTheTopOfForm) {
  LogFixture f("LINE\r\n");
  f.print_until_keys_run_out("xnY");
  // Two questions fill 72 columns, so the third starts a new line, and the top-of-form prompt
  // does not fit behind it either.
  f.expect_rows(3, {question + question, question, "Set Printer To TOP-OF-FORM & Press <ENTER> ?"});
}

TEST(PrintLogFile, TwentyOneLinesPauseOnceAndThenTheEndPauses) {
  LogFixture f(numbered_lines(21));
  f.print_until_keys_run_out("N\r");  // the Enter answers the pause after the 21st item
  f.expect_rows(21, {"ITEM 21", "", pause, "", pause});
  EXPECT_EQ(f.program.maintenance.printed_line_count, 0);
}

TEST(PrintLogFile, TwentyLinesReachTheEndWithoutAPauseBetween) {
  LogFixture f(numbered_lines(20));
  f.print_until_keys_run_out("N");
  f.expect_rows(22, {"ITEM 20", "", pause});
}

TEST(PrintLogFile, HardCopyPages) {
  struct Case {
    std::string what;
    std::string log;
    std::string printed;
  };
  const std::string a300(300, 'A');
  const std::vector<Case> cases = {
      // The top margin and 60 filling lines.
      {"an empty log", "", blank_lines(66)},
      {"3 items", numbered_lines(3), blank_lines(6) + printed_items(1, 3) + blank_lines(57)},
      // Each full page: the margin, 49 items and 11 filling lines.
      {"100 items", numbered_lines(100),
       blank_lines(6) + printed_items(1, 49) + blank_lines(11) + blank_lines(6) +
           printed_items(50, 98) + blank_lines(11) + blank_lines(6) + printed_items(99, 100) +
           blank_lines(58)},
      // 255 characters, broken after column 80; the rest of the run is the next item. Each
      // item counts one line however many the printer needs.
      {"a line of 300 characters", a300 + "\r\nNEXT\r\n",
       blank_lines(6) + "    " + a300.substr(0, 76) + "\r\n" + a300.substr(0, 80) + "\r\n" +
           a300.substr(0, 80) + "\r\n" + a300.substr(0, 19) + "\r\n    " + a300.substr(0, 45) +
           "\r\n    NEXT\r\n" + blank_lines(57)},
      {"a status line keeps its trailing blank", "   * IN 100837Z \r\n",
       blank_lines(6) + "    * IN 100837Z \r\n" + blank_lines(59)},
  };
  for (const Case& c : cases) {
    LogFixture f(c.log);
    f.print("Y\r" + enters_for(100));
    EXPECT_EQ(f.printed(), c.printed) << c.what;
    EXPECT_EQ(f.program.maintenance.printed_line_count, 0) << c.what;
  }
}

// A comment typed with an opening quote and no closing one: the quoted item ends at its
// line's end, so each later line is an item of its own on the screen and on paper, and no
// CR or LF reaches either inside a line.
TEST(PrintLogFile, AQuoteLeftOpenInACommentEndsAtTheLineEnd) {
  const std::string heading = "W1ABC         Comments     221437Z";
  LogFixture f(heading + "\r\n\"HEAVY QRN HERE\r\n   * IN 100837Z \r\nK5XYZ,BOB\r\n");
  f.print("Y\r\r");
  f.expect_rows(5, {heading, "HEAVY QRN HERE", "* IN 100837Z", "K5XYZ", "BOB", "", pause});
  EXPECT_EQ(f.printed(), blank_lines(6) + "    " + heading + "\r\n    HEAVY QRN HERE\r\n" +
                             "    * IN 100837Z \r\n    K5XYZ\r\n    BOB\r\n" + blank_lines(55));
}

TEST(PrintLogFile, AnEmptyLogShowsOnlyTheFinalPause) {
  LogFixture f("");
  f.print_until_keys_run_out("Y\r");
  f.expect_rows(3, {question, "Set Printer To TOP-OF-FORM & Press <ENTER> ?", "", pause, ""});
}

TEST(PrintLogFile, ALongItemIsShownOverSeveralRowsAndGoesOnAsTheNextItem) {
  LogFixture f(std::string(300, 'A') + "\r\n");
  f.print_until_keys_run_out("N");
  f.expect_rows(3, {question + std::string(44, 'A'), std::string(80, 'A'), std::string(80, 'A'),
                    std::string(51, 'A'), std::string(45, 'A'), "", pause});
}

TEST(PrintLogFile, AtMost30000ItemsAreShownAndTheRunEndsWithoutAPause) {
  std::string log;
  for (int i = 1; i <= 30001; ++i) log += std::to_string(i) + "\r\n";
  LogFixture f(log);
  f.print("N" + std::string(30000 / 21, '\r'));
  EXPECT_EQ(f.keys.remaining(), 0u);
  f.expect_rows(23, {"29999", "30000", ""});
  EXPECT_EQ(f.printed(), "");
}

TEST(PrintLogFile, ALogThatIsNotThereIsAFaultBeforeAnythingIsShown) {
  MaintenanceFixture f;
  f.keys.type("N0730128\r");
  try {
    print_log_file(f.program);
    FAIL() << "no fault";
  } catch (const console::PlatformFault& fault) {
    EXPECT_EQ(fault.report(), "N0730128.LOG: file not found");
  }
  f.expect_rows(1, {"Net LOG Filename <N0730128> ? N0730128", "", ""});
}

}  // namespace
}  // namespace maintenance
