#include "netsetup/net_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "flow/banner.h"
#include "flow/testing/program_fixture.h"
#include "netops/roster_test_support.h"
#include "platform/fatal_error.h"
#include "text/print_channel.h"

namespace netsetup {
namespace {

using flow::ScreenId;
using flow::testing::ProgramFixture;

const std::string notice = "         ***  ALL INPUTS TO PROGRAM MUST BE IN UPPER-CASE ***";
// Left without the blank that the program writes after it, because rows are compared trimmed. The
// cursor checks count that blank: 31 characters and one blank leave it in column 33.
const std::string printer_question = "     Page Printer On-Line <Y/N>";
const std::string command_line =
    "<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>";

// The fake clock reads 2026-12-22, so an opening DTG of 100800Z gives this name.
const std::string log_name = "N1210086.LOG";

using flow::testing::placed;

// The banner box's rows as the screen shows them, its trailing blank line included.
std::vector<std::string> banner_rows() {
  // Printed by the same function the program uses, so the tests check where the banner stands; its
  // text is compared only in the first row.
  console::StringChannel out(80);
  flow::print_banner(out);
  std::vector<std::string> rows;
  const std::string& bytes = out.bytes();
  // A row counts only when "\r\n" ends it, and the next one starts two characters further on.
  for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    std::string row = bytes.substr(start, end - start);
    // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the row becomes empty
    // just as a trimmed screen row does.
    rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  return rows;
}

// Rows first, first + 1, ... hold the texts (trailing blanks left out).
void expect_rows_from(const ProgramFixture& f, int first, const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    int r = first + static_cast<int>(i);
    EXPECT_EQ(f.trimmed_row(r), rows[i]) << "row " << r;
  }
}

// The eight rows include the blank one at the end, so a banner from row 4 reaches row 11 and the
// next text stands in row 12. A wrong count leaves only this helper; the calling test goes on.
void expect_banner_at(const ProgramFixture& f, int first) {
  SCOPED_TRACE("banner from row " + std::to_string(first));
  std::vector<std::string> rows = banner_rows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows.front(), "              *******************************************");
  expect_rows_from(f, first, rows);
}

// Net set-up and the net operations it hands over to; any other screen ends a run.
flow::ScreenFunction set_up_screens(ScreenId id) {
  if (id == ScreenId::net_setup) return net_setup;
  return netops::testing::screen_for(id);
}

// A fixture whose member file of net 31ABC holds W1ABC and W2DEF. Its runs start at the set-up
// screen, as "R" at the main menu starts it.
struct SetUpFixture : ProgramFixture {
  SetUpFixture() : ProgramFixture(set_up_screens) {
    write_member_file("31ABC", {{"W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"},
                                {"W2DEF", "MARY", "SHELBYVILLE", "QQ 23456"}});
  }
  // Returns the screen the run ended in: net_setup while one of its questions still waits for
  // keys, roster_prompt once set-up is through.
  ScreenId run() { return run_from(ScreenId::net_setup); }
  // The printer answer, then the given lines each ended by Enter.
  void type_set_up(char printer_answer, std::initializer_list<std::string> lines) {
    // The printer question takes a single key, so no Enter follows it.
    keys.type(std::string(1, printer_answer));
    for (const std::string& line : lines) keys.type(line + "\r");
  }
  // Looks through all the names because the log's name depends on the typed DTG, which differs
  // between the tests that use this.
  bool any_log_file() const {
    for (const std::string& name : directory.names())
      if (name.ends_with(".LOG")) return true;
    return false;
  }
};

// In the order of the prompts: net designator, net call, opening DTG, net control station.
const std::initializer_list<std::string> net_31abc = {"31ABC", "CALLX/1", "100800Z JAN 88",
                                                      "W1ABC"};

// Entry 1 as the log file gets it: the number, "." in column 4, callsign from column 6.
const std::string ncs_log_line = placed({{2, "1"},
                                         {4, "."},
                                         {6, "W1ABC  "},
                                         {15, "JOHN      "},
                                         {29, "SPRINGFIELD         "},
                                         {57, "QQ 12345      "}}) +
                                 "\r\n";

// Holds the header lines alone, since the log and the paper put different text around them.
const std::string log_header =
    "NET DESIGNATOR - 31ABC\r\n"
    "NET CALL - CALLX/1\r\n"
    "NET OPEN DTG - 100800Z JAN 88\r\n"
    "NET CONTROL STATION - W1ABC\r\n";

TEST(LogFileName, MonthDayHourAndLastDigitOfTheYear) {
  struct Case {
    int year, month;
    std::string opening_dtg;
    std::string expected;
  } cases[] = {
      {1988, 1, "100800Z JAN 88", "N0110088.LOG"},
      {2026, 12, "100800Z JAN 88", "N1210086.LOG"},
      {2030, 10, "312359Z", "N1031230.LOG"},
      {2029, 5, "100", "N051009.LOG"},  // a short DTG gives a shorter name
      {2029, 5, "", "N059.LOG"},
  };
  for (const Case& c : cases) {
    // The day and time of the clock can stay fixed: the name takes only month and year from it,
    // and day and hour from the DTG. January 1988 with "100800Z" gives "N", "01", "1008", "8" and
    // ".LOG".
    console::ClockReading date{c.year, c.month, 22, 14, 37, 0};
    EXPECT_EQ(log_file_name(date, c.opening_dtg), c.expected)
        << c.year << "-" << c.month << " " << c.opening_dtg;
  }
}

TEST(NetSetUp, FirstScreenAsksWhetherThePrinterIsOnLine) {
  SetUpFixture f;
  // No key is typed, so the run ends with the printer question still waiting.
  EXPECT_EQ(f.run(), ScreenId::net_setup);

  expect_rows_from(f, 1, {"", "                       PROGRAM INITIALIZATION", ""});
  expect_banner_at(f, 4);
  expect_rows_from(f, 12, {notice, "", printer_question, ""});
  EXPECT_EQ(f.console.screen.row(), 14);
  EXPECT_EQ(f.console.screen.column(), 33);
}

TEST(NetSetUp, AnyOtherKeyRepeatsBannerNoticeAndQuestionBelowWithoutClearing) {
  SetUpFixture f;
  // A lower-case y is not the answer Y and counts as any other key.
  f.keys.type("y");
  f.run();

  expect_rows_from(f, 2, {"                       PROGRAM INITIALIZATION"});
  expect_rows_from(f, 14, {printer_question});
  // The second round takes rows 15 to 25, the last on the screen, so nothing scrolls and the title
  // still stands in row 2.
  expect_banner_at(f, 15);
  expect_rows_from(f, 23, {notice, "", printer_question});
  EXPECT_EQ(f.console.screen.column(), 33);
  EXPECT_EQ(f.program.net.printer_online, 0);
}

TEST(NetSetUp, AnswerYesOrNoThenTheFourValuePrompts) {
  struct Case {
    char answer;
    int printer_online;
    std::vector<std::string> rows_from_14;
  } cases[] = {
      {'Y',
       1,
       {printer_question + "    Set Printer To TOP-OF-FORM", "",
        "     Net Designator <31ABC> ? 31ABC", "     Net Call <CALLX/1> ? CALLX/1",
        "     Opening DTG <100800Z JAN 88> ? 100800Z JAN 88",
        "     Net Control Station <CALLX> ?"}},
      {'N',
       0,
       {printer_question, "     Net Designator <31ABC> ? 31ABC",
        "     Net Call <CALLX/1> ? CALLX/1", "     Opening DTG <100800Z JAN 88> ? 100800Z JAN 88",
        "     Net Control Station <CALLX> ?", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer ") + c.answer);
    SetUpFixture f;
    f.type_set_up(c.answer, {"31ABC", "CALLX/1", "100800Z JAN 88"});
    EXPECT_EQ(f.run(), ScreenId::net_setup);
    expect_rows_from(f, 14, c.rows_from_14);
    // The log file is open (and empty) before the net control station is asked for.
    EXPECT_TRUE(f.directory.exists(log_name));

    // The net starts from the values typed when the net control station checks in, stamped
    // with the opening DTG's first seven characters.
    SetUpFixture whole;
    whole.type_set_up(c.answer, net_31abc);
    whole.run();
    EXPECT_EQ(whole.program.net.printer_online, c.printer_online);
    EXPECT_EQ(whole.program.roster.at(1).check_in_dtg, "100800Z");
  }
}

TEST(NetSetUp, EndsOnTheReadyScreenAtTheRosterPromptWithTheClock) {
  SetUpFixture f;
  f.type_set_up('N', net_31abc);
  EXPECT_EQ(f.run(), ScreenId::roster_prompt);

  // The typed day and hour stay, as no hour has passed since set-up, and the typed minutes 00 give
  // way to the clock's 37. Seven characters from column 70 end in column 76; four blanks fill the
  // row to 80.
  EXPECT_EQ(f.row(1), placed({{70, "100837Z"}}) + std::string(4, ' '));
  expect_rows_from(f, 2, {"                 READY FOR NET OPERATIONS", ""});
  expect_banner_at(f, 4);
  // The set-up questions stood in these rows, so this also shows that the screen was cleared
  // before the ready text.
  for (int r = 12; r <= 23; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
  EXPECT_EQ(f.trimmed_row(24), placed({{5, command_line}}));
  EXPECT_EQ(f.trimmed_row(25), "");

  const flow::Program& p = f.program;
  EXPECT_EQ(p.net.net_designator, "31ABC");
  EXPECT_EQ(p.net.net_call, "CALLX/1");
  EXPECT_EQ(p.net.opening_dtg, "100800Z JAN 88");
  EXPECT_EQ(p.net.ncs_callsign, "W1ABC");
  EXPECT_EQ(p.net.log_file_name, log_name);
  // Entries count from 1. The test must end here on an empty roster, since the next lines read
  // entry 1.
  ASSERT_EQ(p.roster.count(), 1);
  EXPECT_EQ(p.roster.at(1).callsign, "W1ABC  ");
  EXPECT_EQ(p.roster.at(1).name, "JOHN      ");
  EXPECT_EQ(p.roster.at(1).traffic_summary, "");
  EXPECT_EQ(p.roster.at(1).status_line, "");
  // The net control station is never rogered, so entry 1 counts as done and none is pending.
  EXPECT_EQ(p.last_rogered, 1);
  EXPECT_EQ(p.pending_roger, 0);
  EXPECT_EQ(p.roster_page_start, 1);
}

TEST(NetSetUp, LogGetsTheNetControlStationThenTheHeaderAndNothingIsPrinted) {
  SetUpFixture f;
  f.type_set_up('N', net_31abc);
  f.run();

  // The station is typed last but logged first: the header waits until the check-in has been
  // recorded.
  EXPECT_EQ(f.file(log_name), ncs_log_line + "\r\n" + log_header);
  // With the answer N nothing goes to the printer, so its file is not even created.
  EXPECT_FALSE(f.directory.exists(ProgramFixture::printer_file));
}

TEST(NetSetUp, PrinterGetsTitleAndHeaderFirstThenTheNetControlStation) {
  SetUpFixture f;
  f.type_set_up('Y', net_31abc);
  f.run();

  // The paper has its own layout: no "." after the number, and location and state/ZIP at columns
  // 40 and 60 instead of 29 and 57.
  std::string ncs_printed = placed({{2, "1"},
                                    {5, "W1ABC  "},
                                    {15, "JOHN      "},
                                    {40, "SPRINGFIELD         "},
                                    {60, "QQ 12345      "}}) +
                            "\r\n";
  // On paper a header line goes out as soon as its value is typed, hence before the station. Two
  // blank lines follow the station although it has neither traffic summary nor status line.
  EXPECT_EQ(f.printer_output(), "\r\nNET OPERATIONS LOG - TALLYNET\r\n\r\n" + log_header + " \r\n" +
                                    ncs_printed + "    \r\n \r\n");
  EXPECT_EQ(f.file(log_name), ncs_log_line + "\r\n" + log_header);
}

TEST(NetSetUp, AnExistingLogFileKeepsTheEarlierNetAndGetsTheNewOneAppended) {
  SetUpFixture f;
  const std::string earlier = "NET DESIGNATOR - 31ABC\r\n* ROGERED\r\n";
  // Written under the name that the run will work out for itself. Names can meet because they hold
  // only the last digit of the year: the same DTG in December 2016 and 2026 gives one file.
  f.directory.write(log_name, earlier);
  f.type_set_up('N', net_31abc);
  f.run();

  EXPECT_EQ(f.file(log_name), earlier + ncs_log_line + "\r\n" + log_header);
}

TEST(NetSetUp, ValuesAreTakenUpToTheFirstCommaAndAShortDtgShortensTheNames) {
  SetUpFixture f;
  // The third line is cut to "10", so the log's name is "N", "12", "10", "6" and ".LOG". The
  // header, too, shows the values as cut.
  f.type_set_up('N', {"31ABC,X", "CALLX/1, NET", "10,0800Z JAN 88", "W1ABC,W2DEF"});
  EXPECT_EQ(f.run(), ScreenId::roster_prompt);

  EXPECT_EQ(f.program.net.opening_dtg, "10");
  EXPECT_EQ(f.program.net.current_dtg, "10");
  EXPECT_EQ(f.program.net.ncs_callsign, "W1ABC");
  EXPECT_EQ(f.program.net.log_file_name, "N12106.LOG");
  // A DTG this short has no minutes for the clock to take.
  EXPECT_EQ(f.trimmed_row(1), placed({{70, "10"}}));
  EXPECT_EQ(f.file("N12106.LOG"), ncs_log_line + "\r\n" +
                                      "NET DESIGNATOR - 31ABC\r\n"
                                      "NET CALL - CALLX/1\r\n"
                                      "NET OPEN DTG - 10\r\n"
                                      "NET CONTROL STATION - W1ABC\r\n");
}

TEST(NetSetUp, AnUnknownNetControlStationIsEntryOneWithQuestionMarks) {
  SetUpFixture f;
  f.type_set_up('Y', {"31ABC", "CALLX/1", "100800Z JAN 88", "K9ZZ"});
  f.run();

  EXPECT_EQ(f.program.roster.at(1).callsign, "K9ZZ   ");
  std::string log = f.file(log_name);
  EXPECT_EQ(log.substr(0, log.find("\r\n")),
            placed({{2, "1"}, {4, "."}, {6, "K9ZZ   "}, {15, "???"}, {29, "???"}, {43, "???"}}));
  std::string printed = f.printer_output();
  EXPECT_NE(printed.find("NET CONTROL STATION - K9ZZ\r\n \r\n" +
                         placed({{2, "1"}, {5, "K9ZZ   "}, {15, "???"}, {40, "???"}, {60, "???"}}) +
                         "\r\n    \r\n \r\n"),
            std::string::npos)
      << printed;
  // The header names the station as typed, without the filling blanks.
  EXPECT_NE(log.find("NET CONTROL STATION - K9ZZ\r\n"), std::string::npos);
}

TEST(NetSetUp, MissingMemberFileStopsBeforeAnythingIsPrintedOrLogged) {
  SetUpFixture f;
  // The second line is never read, because the member file is loaded right after the designator is
  // entered.
  f.type_set_up('Y', {"99XYZ", "CALLX/1"});
  EXPECT_THROW(f.run(), console::ProgramStop);

  expect_rows_from(
      f, 16,
      {"     Net Designator <31ABC> ? 99XYZ", ">>> END-OF-FILE NOT DETECTED, CHECK FILE <<<", ""});
  // The failed load leaves an empty member file behind, so the file's presence alone does not mean
  // that the net has members.
  EXPECT_TRUE(f.directory.exists("N99XYZ.DAT"));
  EXPECT_EQ(f.file("N99XYZ.DAT"), "");
  EXPECT_FALSE(f.any_log_file());
  // Without the flush, text still held by the printer channel could go unnoticed when the file is
  // looked for.
  f.console.printer.flush();
  EXPECT_FALSE(f.directory.exists(ProgramFixture::printer_file));
}

// A second copy in a directory where a net runs is refused before anything is asked, printed
// or logged; logs that no copy holds, or that cannot be locked at all, do not stop a new net.
TEST(NetSetUp, ALogAnotherCopyHoldsIsRefusedBeforeThePrinterQuestion) {
  SetUpFixture f;
  f.directory.write("N0101006.LOG", "an older net\r\n");
  f.directory.write("N1105086.LOG", "a net another copy runs\r\n");
  auto other_copy = f.directory.lock_for_edit("N1105086.LOG");
  f.type_set_up('Y', net_31abc);
  size_t typed = f.keys.remaining();
  try {
    f.run();
    ADD_FAILURE() << "the second copy was not refused";
  } catch (const console::PlatformFault& fault) {
    EXPECT_EQ(fault.report(), "N1105086.LOG: in use by another copy of the program");
  }
  EXPECT_EQ(f.keys.remaining(), typed);
  EXPECT_EQ(f.file("N1105086.LOG"), "a net another copy runs\r\n");
  EXPECT_FALSE(f.directory.exists(log_name));
  f.console.printer.flush();
  EXPECT_FALSE(f.directory.exists(ProgramFixture::printer_file));

  SetUpFixture g;
  g.directory.write("N0101006.LOG", "a read-only net\r\n");
  g.directory.set_mode("N0101006.LOG", 0444);
  g.directory.make_directory("N0202006.LOG");
  g.type_set_up('N', net_31abc);
  g.run();
  EXPECT_EQ(g.file(log_name), ncs_log_line + "\r\n" + log_header);
}

// Typed text names files, so a name that would leave the working directory, or that DOS
// would refuse, is a bad file name: the program stops with the report and creates nothing.
TEST(NetSetUp, NamesThatWouldLeaveTheWorkingDirectoryAreBadFileNames) {
  // A designator goes into the member file's name, so the first two cases stop after one line. The
  // other two need a good designator to get as far as the log's name, which takes "10/8" and
  // "10:8" from the DTG.
  struct Case {
    std::initializer_list<std::string> lines;
    std::string bad_name;
  } cases[] = {
      {{"../OUT"}, "N../OUT.DAT"},
      {{"A/B"}, "NA/B.DAT"},
      {{"31ABC", "CALLX/1", "10/800Z JAN 88"}, "N1210/86.LOG"},
      {{"31ABC", "CALLX/1", "10:8"}, "N1210:86.LOG"},
  };
  for (const Case& c : cases) {
    SetUpFixture f;
    f.type_set_up('N', c.lines);
    // The fault is caught by hand so that its report can be compared, which EXPECT_THROW would not
    // allow.
    try {
      f.run();
      ADD_FAILURE() << c.bad_name << ": no fault";
    } catch (const console::PlatformFault& fault) {
      EXPECT_EQ(fault.report(), c.bad_name + ": bad file name");
    }
    EXPECT_FALSE(f.any_log_file()) << c.bad_name;
    // Counting the names also finds a stray file that does not end in ".LOG".
    EXPECT_EQ(f.directory.names().size(), 2u)
        << c.bad_name << ": only the configuration and member file";
  }
}

}  // namespace
}  // namespace netsetup
