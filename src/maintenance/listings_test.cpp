#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using flow::ScreenId;
using testing::MaintenanceFixture;

// Written without the trailing blank that the code prints, since rows are compared trimmed.
const std::string no_member_files = "*** NO NET MEMBER Data (.DAT) Files In Directory ***";
const std::string first_file_question = "Is This The FIRST NET MEMBER Data File <Y/N>";
const std::string listing_pause = "  Press <ENTER> To Continue ?";

// The free-space line: the number format (a blank, digits, a blank), then "Bytes free".
bool is_free_bytes_line(std::string_view line) {
  constexpr std::string_view tail = " Bytes free";
  // The shortest match is a blank, one digit and the tail. Without the length check a line with no
  // digits would pass, because all_of is true for an empty range.
  if (line.size() < 2 + tail.size() || line.front() != ' ' || !line.ends_with(tail)) return false;
  std::string_view digits = line.substr(1, line.size() - 1 - tail.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(DirectoryListings, MemberFilesInCellsOf18ThenTheFreeBytesAndTwoBlankLines) {
  MaintenanceFixture f;
  // Case counts in the pattern: n31abc.dat and N4.Dat are not listed, and neither is the .LOG
  // file.
  for (std::string name : {"N31ABC.DAT", "N1.DAT", "N2.DAT", "N3.DAT", "NLONGDESIG.DAT",
                           "n31abc.dat", "N4.Dat", "N1210086.LOG"}) {
    f.directory.write(name, "x");
  }
  // A directory whose name matches is listed too, marked <DIR>.
  f.directory.make_directory("OLD.DAT");
  list_member_files(f.program);
  // Names are padded to eight characters before the extension, and four cells of 18 fill 72
  // columns of a row. The long designator is not cut but takes up two cells.
  f.expect_rows(1, {"", "N1      .DAT      N2      .DAT      N3      .DAT      N31ABC  .DAT",
                    "NLONGDESIG.DAT                      OLD     .DAT<DIR>"});
  EXPECT_TRUE(is_free_bytes_line(f.trimmed_row(4))) << f.trimmed_row(4);
  f.expect_rows(5, {"", ""});
  // A blank row, two rows of names, the free bytes and two blank rows come to six, so the next
  // output starts on row 7.
  f.expect_cursor(7, 1);
  EXPECT_EQ(f.keys.remaining(), 0u);
}

TEST(DirectoryListings, LogFilesAreListedTheSameWay) {
  MaintenanceFixture f;
  f.directory.write("N1210086.LOG", "x");
  f.directory.write("n1210086.log", "x");
  f.directory.write("N31ABC.DAT", "x");
  list_log_files(f.program);
  f.expect_rows(1, {"", "N1210086.LOG"});
  EXPECT_TRUE(is_free_bytes_line(f.trimmed_row(3))) << f.trimmed_row(3);
  f.expect_cursor(6, 1);
}

TEST(DirectoryListings, WithNoMemberFileOnlyYGoesOnAndOnTheSameLine) {
  const std::vector<std::string> question_screen = {"", no_member_files, "", first_file_question};
  {
    MaintenanceFixture f;
    // N is answered but no Enter follows, so the run stops in the pause below the question.
    f.keys.type("N");
    EXPECT_THROW(list_member_files(f.program), console::testing::KeysExhausted);
    f.expect_rows(1, question_screen);
    f.expect_rows(5, {listing_pause, ""});
    f.expect_cursor(5, 31);
  }
  MaintenanceFixture f;
  f.directory.write("n31abc.dat", "x");  // the program never opens this name
  // Any other answer brings the same screen back after Enter, however often.
  f.keys.type("N\rx\ry\r\r\r");
  // With this key there are five wrong answers in all: N, x, a lower-case y, a bare Enter and an
  // extended key. Each needs its own Enter before the question returns.
  f.keys.press(console::Key::extended(59));
  f.keys.type("\rY");
  list_member_files(f.program);
  f.expect_rows(1, question_screen);
  EXPECT_EQ(f.trimmed_row(5), "");
  // The question has 44 characters and a blank, and its line is not ended after Y, so the cursor
  // waits in column 46.
  f.expect_cursor(4, 46);
  EXPECT_EQ(f.keys.remaining(), 0u);
}

TEST(DirectoryListings, CWithNoMemberFileAndYCreatesAtOnceBehindTheQuestion) {
  MaintenanceFixture f;
  f.keys.type("CY");
  f.run_menu();
  // The question with its blank takes 45 columns and the heading 34, so together they just fit on
  // the 80-column row.
  f.expect_rows(
      1, {"", no_member_files, "", first_file_question + " >> Creating New NET MEMBER File <<", "",
          "Net Designator <31ABC>:"});
}

TEST(DirectoryListings, WithNoLogFileAPauseAndThenTheLogFileNameIsAskedAllTheSame) {
  MaintenanceFixture f;
  // Enter answers the pause, and the log file name is asked for next; unlike the member listing,
  // this one is not repeated.
  f.keys.type("P\r");
  f.run_menu();
  f.expect_rows(1, {"", "*** NO Net LOG (.LOG) Files In Directory ***", "", "", listing_pause,
                    "Net LOG Filename <N0730128> ?"});
}

// A directory that cannot be read is reported, and each new try waits for the operator.
TEST(DirectoryListings, AReadErrorIsShownAndTheListingTriedAgainAfterEnter) {
  MaintenanceFixture f;
  f.directory.write("N31ABC.DAT", "x");
  // The fault stays until heal() is called, so each retry meets it again.
  f.faults.fail(console::testing::DiskCall::list, ENOENT, 0, true);
  EXPECT_THROW(list_member_files(f.program), console::testing::KeysExhausted);
  const std::vector<std::string> fault_screen = {"", "*.DAT: file not found", "", listing_pause,
                                                 ""};
  f.expect_rows(1, fault_screen);
  // This call lists twice: it fails, takes the Enter, fails again and then finds no key at the
  // second pause.
  f.keys.type("\r");
  EXPECT_THROW(list_member_files(f.program), console::testing::KeysExhausted);
  f.expect_rows(1, fault_screen);

  f.faults.heal();
  f.keys.type("\r");
  list_member_files(f.program);
  f.expect_rows(1, {"", "N31ABC  .DAT"});
}

TEST(LoadMaintenanceTable, TheTypedDesignatorNamesTheFileWhoseMembersAreLoaded) {
  struct Case {
    std::string typed;
    std::string designator;
  };
  const std::vector<Case> cases = {
      {"31ABC", "31ABC"}, {"  31ABC,EXTRA", "31ABC"}, {"\" 31 ABC\"", " 31 ABC"}, {"", ""}};
  for (const Case& c : cases) {
    MaintenanceFixture f;
    f.write_member_file(c.designator, testing::members_1_to(3));
    f.keys.type(c.typed + "\r");
    load_maintenance_table(f.program, Rewrite::no);
    EXPECT_EQ(f.program.maintenance.designator, c.designator) << c.typed;
    EXPECT_EQ(f.program.maintenance.table.member_count(), 3) << c.typed;
    EXPECT_EQ(f.program.maintenance.table.at(3), testing::member(3)) << c.typed;
    EXPECT_TRUE(members::is_end_record(f.program.maintenance.table.at(4))) << c.typed;
    std::string prompt_row = "Net Designator <31ABC> ? " + c.typed;
    f.expect_rows(1, {prompt_row.substr(0, prompt_row.find_last_not_of(' ') + 1),
                      ">> LOADING MEMBER FILE <<"});
  }
}

TEST(LoadMaintenanceTable, AFileWithoutItsEndRecordStopsTheProgramWithTheMessage) {
  struct Case {
    std::string what;
    const char* bytes;  // nullptr: no file
  };
  // This file does have an end record, but as record 52, beyond what the load reads for a table of
  // 50 members. The string must outlive the cases, which keep only a pointer into it.
  const std::string fifty_one = testing::member_file_bytes(testing::members_1_to(51));
  const std::vector<Case> cases = {
      {"no file", nullptr}, {"an empty file", ""}, {"51 members", fifty_one.c_str()}};
  for (const Case& c : cases) {
    MaintenanceFixture f;
    if (c.bytes != nullptr) f.write_file_bytes("31ABC", c.bytes);
    // A log is opened first so that the stop can be seen to close it.
    f.console.log.open(f.console.disk, "N1210086.LOG");
    f.keys.type("31ABC\r");
    EXPECT_THROW(load_maintenance_table(f.program, Rewrite::no), console::ProgramStop) << c.what;
    f.expect_rows(1, {"Net Designator <31ABC> ? 31ABC", ">> LOADING MEMBER FILE <<",
                      ">>> END-OF-FILE NOT DETECTED, CHECK FILE <<<", ""});
    f.expect_cursor(5, 1);
    EXPECT_FALSE(f.console.log.is_open()) << c.what << ": every file is closed";
    // The stop leaves the file as it was; a file that does not exist reads as empty here.
    EXPECT_EQ(f.file("N31ABC.DAT"), c.bytes ? c.bytes : "") << c.what;
  }
}

}  // namespace
}  // namespace maintenance
