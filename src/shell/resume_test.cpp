// Resuming a net from its journal through the real screens over the fakes: a net stopped at
// any step and carried on in another directory ends with the uninterrupted run's log, one
// resumed record inserted where it stopped; the state rebuilt is the stopped run's exactly.
#include "netlog/resume.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "netlog/closed_logs.h"
#include "netlog/journal.h"
#include "netlog/log_rebuild.h"
#include "shell/resume_offer.h"
#include "shell/testing/whole_program_fixture.h"

namespace shell {
namespace {

using shell::testing::ProgramFixture;
using shell::testing::row_of;

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..
const std::string journal = "N1210086.JNL";
const std::string member_file = "N31ABC.DAT";
// Day 10 and hour 08 come from the opening DTG typed at set-up, the minute 37 from the fake clock.
const std::string resumed_line = "* NET RESUMED  100837Z\r\n";

// The net's steps, each ending at the roster prompt: check-ins with traffic in all three
// lists, roger batches, handling from each list, added traffic, a closed station, a
// corrected callsign, comments, roster pages; the last closes the net and quits.
const std::vector<std::string> steps = {
    "NK5XYZ\rP-1 AUSTIN\rR-2 TO PEORIA\rC-3 W5ZZZ\r\r",
    "NW3XX\r\r",
    "\r",
    "NW9ZZ\rR-1 TO PARIS\rR-2 TO PEORIA\r\r",
    "NW1XYZ\rC-K5XYZ RE PICNIC\r\r",
    "NW6XX\r\r",
    "NW7XX\rP-1 MEET AT  ROUTE 66 EXIT   CAMP\r\r",
    "\r\r",
    "P1\rW1ABC\r\r",
    "AK5XYZ\rY\rP-4 DALLAS\rX-NOT TRAFFIC\r\r",
    "P2\rW3XX\r\r",
    "R1\rW1ABC\r\r",
    "R1\rW9ZZ\r\r",
    "C1\rW3XX\r\r",
    "IK5XYZ\rRELAY TO DALLAS, TX\r",
    "QW3XX\rY",
    "M3\rY\rKA1NEW\r",
    "L",
    "L",
    "NW8XX\r\r",
    "IW1ABC\rNET CLOSED\rQ",
};

struct Net : ProgramFixture {
  Net() {
    write_member_file("31ABC", {{"W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"},
                                {"K5XYZ", "MARY", "SHELBYVILLE", "QQ 23456"}});
  }
  void set_up() { keys.type("RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r"); }
  void type_steps(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) keys.type(steps[i]);
  }
  // Copies the net's files to another machine's directory.
  void hand_to(Net& other) const {
    for (const std::string& name : {log_name, journal, member_file})
      other.directory.write(name, file(name));
  }
  flow::ScreenId resume(const std::string& printer_answer, const std::string& ncs = "") {
    program.resume.log = log_name;
    program.resume.ncs = ncs;
    keys.type(printer_answer);
    return run_from(flow::ScreenId::resume_net);
  }
};

std::string whole_run_log() {
  Net f;
  f.set_up();
  f.type_steps(0, steps.size());
  EXPECT_EQ(f.run(), flow::ScreenId::quit);
  return f.file(log_name);
}

TEST(Resume, AtEveryStepCarriesTheNetOnToTheUninterruptedLog) {
  const std::string whole = whole_run_log();
  // Stop 0 breaks off straight after set-up, and the last stop leaves just the closing step to the
  // second machine. A stop after that step would find the net already closed.
  for (size_t stop = 0; stop < steps.size(); ++stop) {
    SCOPED_TRACE("stopped before step " + std::to_string(stop));
    Net first;
    first.set_up();
    first.type_steps(0, stop);
    ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
    // Read before the resume adds its line: the contents are compared with the second machine's
    // log, and the length marks where the resumed record belongs.
    const std::string log_at_stop = first.file(log_name);

    Net second;
    first.hand_to(second);
    ASSERT_EQ(second.resume("N"), flow::ScreenId::roster_prompt);
    EXPECT_EQ(second.program.net_state(), first.program.net_state());
    EXPECT_EQ(second.file(log_name), log_at_stop + resumed_line);
    EXPECT_EQ(second.trimmed_row(2), "                 READY FOR NET OPERATIONS");

    second.type_steps(stop, steps.size());
    ASSERT_EQ(second.run_from(flow::ScreenId::roster_prompt), flow::ScreenId::quit);
    std::string expected = whole;
    // The log grows at its end, so what stood there at the stop is expected to be the beginning of
    // the whole run's log, and its size is the offset for the extra line.
    expected.insert(log_at_stop.size(), resumed_line);
    EXPECT_EQ(second.file(log_name), expected);
  }
}

// A stop after the journal took an event and before the log did: the resume writes that
// event's lines first.
TEST(Resume, WritesTheLastEventsLogLinesWhenTheStopFellBeforeThem) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  const std::string whole_log = first.file(log_name);
  Net second;
  first.hand_to(second);
  // W3XX's check-in record is the last three lines of the log.
  size_t end = whole_log.size();
  // Searching from end - 3 passes over the line break that ends the current line and finds the one
  // before it; adding 2 gives the start of that line. In "A\r\nB\r\n" end is 6, the search from 3
  // finds 1, and the result is 3, where B begins.
  for (int lines = 0; lines < 3; ++lines) end = whole_log.rfind("\r\n", end - 3) + 2;
  const std::string cut = whole_log.substr(0, end);
  // Replaces the log just handed over while the journal stays whole, which leaves the journal one
  // event ahead of the log.
  second.directory.write(log_name, cut);
  // Without this a cut that removed nothing would let the test pass with no lines to restore.
  ASSERT_NE(cut, whole_log);

  ASSERT_EQ(second.resume("N"), flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.file(log_name), whole_log + resumed_line);
  EXPECT_EQ(second.program.net_state(), first.program.net_state());
}

// A stop inside the journal's write tore its last line, an event the log never got: the
// resume cuts it off, keeps its bytes beside the journal, and goes on from the whole lines.
TEST(Resume, CutsOffATornLastJournalLineAndKeepsItsBytes) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  Net second;
  first.hand_to(second);
  const std::string whole = first.file(journal);
  const std::string torn = "{\"dtg\":\"100837Z\",\"kind\":\"roger";
  second.directory.write(journal, whole + torn);

  ASSERT_EQ(second.resume("N"), flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.file(journal + ".torn"), torn);
  EXPECT_EQ(second.file(journal).substr(0, whole.size()), whole);
  EXPECT_EQ(second.file(log_name), first.file(log_name) + resumed_line);
  EXPECT_EQ(second.program.net_state(), first.program.net_state());
  EXPECT_EQ(second.trimmed_row(12),
            "N1210086.JNL ended inside a line: cut off, kept in N1210086.JNL.torn");
  netlog::JournalReading reading = netlog::read_journal(second.file(journal));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  EXPECT_EQ(reading.nets.back().events.back(), netlog::Event(netlog::NetResumed{"100837Z"}));
}

TEST(Resume, HandsTheNetToAReliefStationOnThePrinterToo) {
  Net first;
  first.set_up();
  first.type_steps(0, 3);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  Net second;
  first.hand_to(second);

  ASSERT_EQ(second.resume("Y", "K9REL"), flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.file(log_name),
            first.file(log_name) + resumed_line + "* NET CONTROL STATION - K9REL  100837Z\r\n");
  // The paper gets the two new records and no reprint of the net so far. A line holding one space
  // follows each record.
  EXPECT_EQ(second.printer_output(),
            "* NET RESUMED  100837Z\r\n \r\n* NET CONTROL STATION - K9REL  100837Z\r\n \r\n");
  EXPECT_EQ(second.program.net.ncs_callsign, "K9REL");
  netlog::JournalReading reading = netlog::read_journal(second.file(journal));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  const auto& events = reading.nets.back().events;
  // The size is unsigned, so with fewer than two events size() - 2 would wrap round to a huge
  // index; the test has to stop here instead.
  ASSERT_GE(events.size(), 2u);
  // The order matters: the resume is journalled first and the handover after it, as in the log.
  EXPECT_EQ(events[events.size() - 2], netlog::Event(netlog::NetResumed{"100837Z"}));
  EXPECT_EQ(events.back(), netlog::Event(netlog::NcsHandedOver{"K9REL", "100837Z"}));
}

// The running DTG goes on from the original set-up time, across midnight too, whatever the
// clock of the machine that resumes; handling after the resume is stamped with it.
TEST(Resume, TheRunningDtgFollowsTheHoursFromTheOriginalSetUp) {
  Net first;
  first.set_up();
  first.type_steps(0, 1);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  Net second;
  first.hand_to(second);
  // Set-up was at 14:37 with the net's hour at 08. Thirteen hours on from 08 is 21, still on day
  // 10, and the minute is this clock's own 05, which makes 102105Z although the machine's date has
  // changed.
  second.clock.reading = {2026, 12, 23, 3, 5, 0};  // 13 hour boundaries after set-up, past midnight

  ASSERT_EQ(second.resume("N"), flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.file(log_name), first.file(log_name) + "* NET RESUMED  102105Z\r\n");
  second.keys.type("P1\rW1ABC\r");
  second.run_from(flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.program.priority_list.at(1), "K5XYZ   P-1 AUSTIN Passed To W1ABC 102105Z");
}

// The journal is one JSON object to a line: a header for the net, then its events with seq
// counting from 1. Net control's own check-in is the first event and carries the opening DTG,
// while K5XYZ gets the running one. Callsign, name, location and state_zip keep their padding to
// 7, 10, 20 and 14 characters.
TEST(Resume, TheJournalHoldsTheSetUpAndEachEventWithItsExactValues) {
  Net f;
  f.set_up();
  f.type_steps(0, 1);
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);
  EXPECT_EQ(f.file(journal),
            "{\"journal\":\"tallynet-net-journal\",\"log_file\":\"N1210086.LOG\",\"log_offset\":0,"
            "\"member_file\":\"N31ABC.DAT\",\"ncs_callsign\":\"W1ABC\",\"net_call\":\"CALLX/1\","
            "\"net_designator\":\"31ABC\",\"opening_dtg\":\"100800Z JAN 88\","
            "\"setup_time\":\"2026-12-22T14:37:00.000\",\"version\":1}\n"
            "{\"callsign\":\"W1ABC  \",\"dtg\":\"100800Z\",\"entered\":\"W1ABC  \",\"entry\":1,"
            "\"kind\":\"check_in\",\"location\":\"SPRINGFIELD         \",\"name\":\"JOHN      \","
            "\"net_control\":true,\"seq\":1,\"state_zip\":\"QQ 12345      \",\"traffic\":[]}\n"
            "{\"callsign\":\"K5XYZ  \",\"dtg\":\"100837Z\",\"entered\":\"K5XYZ  \",\"entry\":2,"
            "\"kind\":\"check_in\",\"location\":\"SHELBYVILLE         \",\"name\":\"MARY      \","
            "\"net_control\":false,\"seq\":2,\"state_zip\":\"QQ 23456      \","
            "\"traffic\":[\"P-1 AUSTIN\",\"R-2 TO PEORIA\",\"C-3 W5ZZZ\"]}\n");
}

// A second net appended to the same log gets its journal lines appended too; the resume
// takes the last.
TEST(Resume, ASecondNetInTheSameLogIsJournalledAfterTheFirst) {
  Net f;
  f.set_up();
  // The closing comment brings back the main menu, which is where the R of the second set-up is
  // read.
  f.keys.type("IW1ABC\rNET CLOSED\r");
  f.set_up();
  f.type_steps(0, 1);
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);
  netlog::JournalReading reading = netlog::read_journal(f.file(journal));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  ASSERT_EQ(reading.nets.size(), 2u);
  // Two events in each net: net control's check-in and the closing comment in the first, the
  // check-ins of W1ABC and K5XYZ in the second.
  EXPECT_EQ(reading.nets[0].events.size(), 2u);
  EXPECT_EQ(reading.nets[1].events.size(), 2u);
  // Net control's line stands in this log three times: at the first net's opening, in its closing
  // member list and at the second net's opening. The search from the end finds the last, where the
  // second net's part of the log begins.
  EXPECT_EQ(reading.nets[1].header.log_offset, f.file(log_name).rfind(" 1 . W1ABC"));

  Net second;
  f.hand_to(second);
  ASSERT_EQ(second.resume("N"), flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.program.roster.count(), 2);
  EXPECT_EQ(second.file(log_name), f.file(log_name) + resumed_line);
}

TEST(ResumeOffer, ShowsTheOpenNetAndResumesOnY) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  Net second;
  first.hand_to(second);
  second.program.offer_open_net = true;
  second.keys.type("X");

  ASSERT_EQ(second.run(), flow::ScreenId::main_menu);
  EXPECT_EQ(second.trimmed_row(2), "                       AN OPEN NET IS ON THIS DISK");
  EXPECT_EQ(second.trimmed_row(4), "     Log File:     N1210086.LOG");
  EXPECT_EQ(second.trimmed_row(5), "     Net Call:     CALLX/1");
  EXPECT_EQ(second.trimmed_row(6), "     Opening DTG:  100800Z JAN 88");
  EXPECT_EQ(second.trimmed_row(7), "     Check-Ins:     3");
  EXPECT_EQ(second.row(9), row_of({{6, "Resume This Net <Y/N> "}}));
  EXPECT_EQ(second.console.screen.row(), 9);
  EXPECT_EQ(second.console.screen.column(), 28);
  EXPECT_EQ(second.file(log_name), first.file(log_name));

  second.keys.type("YN");
  ASSERT_EQ(second.run_from(flow::ScreenId::resume_offer), flow::ScreenId::roster_prompt);
  EXPECT_EQ(second.program.resume.log, log_name);
  EXPECT_EQ(second.file(log_name), first.file(log_name) + resumed_line);
}

// The plan made for the offer is taken after the log is locked, the files not read again,
// as long as they are as the offer found them; a log grown meanwhile is checked anew.
TEST(ResumeOffer, TheOffersPlanIsTakenUnlessTheFilesChanged) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  // The offer answered Y, the resume waiting at its printer question.
  auto offered = [&](Net& second) {
    first.hand_to(second);
    second.program.offer_open_net = true;
    second.keys.type("Y");
    EXPECT_EQ(second.run(), flow::ScreenId::resume_net);
    second.keys.type("N");
  };
  auto reads_to_resume = [&](bool planned) {
    Net second;
    offered(second);
    if (!planned) second.program.resume.plan.reset();
    int before = second.faults.calls(console::testing::DiskCall::read);
    EXPECT_EQ(second.run_from(flow::ScreenId::resume_net), flow::ScreenId::roster_prompt);
    EXPECT_EQ(second.file(log_name), first.file(log_name) + resumed_line);
    return second.faults.calls(console::testing::DiskCall::read) - before;
  };
  EXPECT_LT(reads_to_resume(true), reads_to_resume(false));

  Net grown;
  offered(grown);
  grown.directory.write(log_name, first.file(log_name) + "* ROGERED\r\n");
  try {
    grown.run_from(flow::ScreenId::resume_net);
    ADD_FAILURE() << "resumed a net whose log grew after the offer";
  } catch (const console::PlatformFault& fault) {
    EXPECT_EQ(fault.report(),
              "N1210086.JNL does not match the log: the log holds lines the journal lacks");
  }
}

TEST(ResumeOffer, NGoesToTheMainMenuAndNothingIsWritten) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  Net second;
  first.hand_to(second);
  second.program.offer_open_net = true;
  second.keys.type("N");

  ASSERT_EQ(second.run(), flow::ScreenId::main_menu);
  // With the flag down, the next pass through the main menu's entry shows the menu and not the
  // offer again.
  EXPECT_FALSE(second.program.offer_open_net);
  EXPECT_EQ(second.file(log_name), first.file(log_name));
  EXPECT_EQ(second.file(journal), first.file(journal));
}

// The start-up's offer finds a net whose log is missing or cut short, says below its
// question that Y rebuilds the log first, and on Y rebuilds it as a resume does (the ready
// screen says so); N writes nothing.
TEST(LogRebuild, TheStartUpOfferRebuildsTheLogFirstAndSaysSo) {
  const std::string note = "N1210086.LOG: the log rebuilt from its journal";
  Net first;
  first.set_up();
  first.type_steps(0, 5);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  const std::string log_at_stop = first.file(log_name);
  for (size_t kept : {std::string::npos, log_at_stop.size() / 2, size_t{0}}) {
    // No key (the offer waiting), Y and then the printer's N, or N.
    for (const char* answer : {"", "YN", "N"}) {
      SCOPED_TRACE(std::string(answer) + ", log bytes kept " + std::to_string(kept));
      Net second;
      first.hand_to(second);
      if (kept == std::string::npos)
        second.directory.remove(log_name);
      else
        second.directory.write(log_name, log_at_stop.substr(0, kept));
      second.program.offer_open_net = true;
      second.keys.type(answer);
      flow::ScreenId reached = second.run();
      const std::string log_kept = second.file(log_name);
      if (*answer == '\0') {
        ASSERT_EQ(reached, flow::ScreenId::main_menu);  // the offer, waiting for its key
        EXPECT_EQ(second.trimmed_row(4), "     Log File:     N1210086.LOG");
        EXPECT_EQ(second.trimmed_row(7), "     Check-Ins:     5");
        EXPECT_EQ(second.row(13),
                  row_of({{6, "N1210086.LOG lacks lines its journal holds: Y rebuilds it first"}}));
        EXPECT_EQ(second.console.screen.row(), 9);
        EXPECT_EQ(second.console.screen.column(), 28);
        EXPECT_EQ(second.file(log_name), log_kept);
        EXPECT_EQ(second.console.disk.exists(log_name), kept != std::string::npos);
      } else if (*answer == 'Y') {
        ASSERT_EQ(reached, flow::ScreenId::roster_prompt);
        EXPECT_EQ(second.trimmed_row(12), note);
        EXPECT_EQ(second.program.net_state(), first.program.net_state());
        EXPECT_EQ(second.file(log_name), log_at_stop + resumed_line);
      } else {
        ASSERT_EQ(reached, flow::ScreenId::main_menu);
        EXPECT_EQ(second.trimmed_row(24), "");
        EXPECT_EQ(second.file(log_name), log_kept);
        EXPECT_EQ(second.console.disk.exists(log_name), kept != std::string::npos);
      }
    }
  }
}

// Two killed nets in one directory, one set up in November, one in December.
struct TwoNets {
  Net here;
  const std::string older_log = "N1110086.LOG", older_journal = "N1110086.JNL";
  TwoNets() {
    Net older;
    older.clock.reading = {2026, 11, 22, 14, 37, 0};
    older.set_up();
    older.type_steps(0, 1);
    EXPECT_EQ(older.run(), flow::ScreenId::roster_prompt);
    Net newer;
    newer.set_up();
    newer.type_steps(0, 2);
    EXPECT_EQ(newer.run(), flow::ScreenId::roster_prompt);
    newer.hand_to(here);
    for (const std::string& name : {older_log, older_journal})
      here.directory.write(name, older.file(name));
  }
};

TEST(ResumeOffer, OffersTheNewestOfTwoNets) {
  TwoNets two;
  OfferedNet offered = net_to_offer(two.here.console.disk);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered.plan->log_name, log_name);
  EXPECT_EQ(netlog::newest_open_log(two.here.console.disk), log_name);
}

// The newer journal cut by ten bytes, where its log holds its last event: no set-up time can
// be read from it, so the older net is not offered in its place, nor taken by a resume.
TEST(ResumeOffer, ADamagedNewerJournalIsNamedAndNothingElseOffered) {
  TwoNets two;
  Net& here = two.here;
  std::string cut = here.file(journal);
  cut.resize(cut.size() - 10);
  here.directory.write(journal, cut);
  here.program.offer_open_net = true;

  ASSERT_EQ(here.run(), flow::ScreenId::main_menu);  // the offer, waiting for its key
  EXPECT_EQ(here.trimmed_row(2), "                  A DAMAGED NET JOURNAL IS ON THIS DISK");
  EXPECT_EQ(here.trimmed_row(4), "     Log File:     N1210086.LOG");
  EXPECT_EQ(here.trimmed_row(5), "     Journal:      N1210086.JNL");
  EXPECT_EQ(here.trimmed_row(7),
            "N1210086.JNL does not match the log: the log holds lines the journal lacks");
  EXPECT_EQ(here.trimmed_row(9),
            "     No net is offered until the journal is mended or moved away.");
  EXPECT_EQ(here.trimmed_row(11), "     Press any key for the main menu");
  EXPECT_FALSE(net_to_offer(here.console.disk));
  EXPECT_EQ(net_to_offer(here.console.disk).damaged->log_name, log_name);
  EXPECT_EQ(here.file(two.older_log).find("* NET RESUMED"), std::string::npos);
}

// A net closed in its journal and killed before its log took the close: the start-up writes
// the log's last lines, says so in one line at the foot of the main menu, and offers nothing.
TEST(ResumeOffer, ANetClosedInItsJournalIsCompletedAtStartUp) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  first.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(first.run(), flow::ScreenId::main_menu);
  const std::string whole = first.file(log_name);
  Net second;
  first.hand_to(second);
  second.directory.write(log_name, whole.substr(0, whole.find("* NET CLOSED")));
  second.program.offer_open_net = true;

  ASSERT_EQ(second.run(), flow::ScreenId::main_menu);
  EXPECT_EQ(second.file(log_name), whole);
  EXPECT_EQ(second.trimmed_row(24), "N1210086.LOG: the net was closed; the log's last lines are written");
  EXPECT_EQ(second.trimmed_row(12), "              <P>rint LOG File            <Q>uit To MSDOS");
  second.keys.type("X");
  ASSERT_EQ(second.run_from(flow::ScreenId::main_menu), flow::ScreenId::main_menu);
  EXPECT_EQ(second.trimmed_row(24), "");
}

// The start-up opens no file of a closed net: the logs whose nets are all closed are named in
// a file of their own, made from the logs the first time and kept as nets open and close.
TEST(ClosedLogs, TheOfferOpensNoFileOfAClosedNet) {
  Net here;
  here.set_up();
  here.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(here.run(), flow::ScreenId::main_menu);
  here.directory.write("N1110086.LOG", here.file(log_name));
  here.directory.write("N1110086.JNL", here.file(journal));
  here.directory.write("N1010086.LOG", "not a log");
  EXPECT_FALSE(netlog::read_closed_logs(here.console.disk));

  // The first start-up reads every log and names those holding no open net.
  EXPECT_FALSE(net_to_offer(here.console.disk));
  EXPECT_EQ(netlog::read_closed_logs(here.console.disk),
            (std::set<std::string>{"N1010086.LOG", "N1110086.LOG", log_name}));
  // The next opens the file of closed logs only.
  int opens = here.faults.calls(console::testing::DiskCall::open);
  EXPECT_FALSE(net_to_offer(here.console.disk));
  EXPECT_EQ(here.faults.calls(console::testing::DiskCall::open) - opens, 1);
}

// The offer reads the file of closed logs and the open net's log and journal once each: the
// net's age comes from what was read, and a log cut short is rebuilt from it.
TEST(ClosedLogs, TheOfferReadsEachFileOnce) {
  Net closed;
  closed.set_up();
  closed.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(closed.run(), flow::ScreenId::main_menu);
  Net open;
  open.set_up();
  open.type_steps(0, 2);  // the last event at 100837Z
  ASSERT_EQ(open.run(), flow::ScreenId::roster_prompt);
  Net here;
  here.directory.write("N1110086.LOG", closed.file(log_name));
  here.directory.write("N1110086.JNL", closed.file(journal));
  open.hand_to(here);
  here.directory.write(log_name, open.file(log_name).substr(0, 100));
  net_to_offer(here.console.disk);  // names the closed log
  ASSERT_EQ(netlog::read_closed_logs(here.console.disk), std::set<std::string>{"N1110086.LOG"});

  std::map<std::string, int> before;
  const std::vector<std::string> names = {"CLOSED.NTS", "N1110086.LOG", "N1110086.JNL", log_name,
                                          journal};
  for (const std::string& name : names) before[name] = here.faults.reads_of(name);
  here.clock.reading = {2026, 12, 22, 16, 50, 30};
  here.program.offer_open_net = true;
  ASSERT_EQ(here.run(), flow::ScreenId::main_menu);  // the offer, waiting for its key
  EXPECT_EQ(here.row(11), row_of({{6, "LAST EVENT 100837Z - 2 H 13 MIN AGO"}}));
  EXPECT_EQ(here.row(13),
            row_of({{6, "N1210086.LOG lacks lines its journal holds: Y rebuilds it first"}}));
  const std::map<std::string, int> reads = {
      {"CLOSED.NTS", 1}, {"N1110086.LOG", 0}, {"N1110086.JNL", 0}, {log_name, 1}, {journal, 1}};
  for (const auto& [name, times] : reads)
    EXPECT_EQ(here.faults.reads_of(name) - before[name], times) << name;
}

// A log put in under a name the file holds (a copy from another machine) is not the log that
// was found closed: it is read again, and its open net is offered.
TEST(ClosedLogs, ALogCopiedInUnderAClosedNameIsReadAgain) {
  Net here;
  here.set_up();
  here.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(here.run(), flow::ScreenId::main_menu);
  EXPECT_FALSE(net_to_offer(here.console.disk));
  ASSERT_EQ(netlog::read_closed_logs(here.console.disk), (std::set<std::string>{log_name}));

  Net elsewhere;
  elsewhere.set_up();
  elsewhere.type_steps(0, 1);
  ASSERT_EQ(elsewhere.run_from(flow::ScreenId::main_menu), flow::ScreenId::roster_prompt);
  here.directory.write(log_name, elsewhere.file(log_name));
  here.directory.write(journal, elsewhere.file(journal));
  EXPECT_EQ(netlog::read_closed_logs(here.console.disk), std::set<std::string>{});
  OfferedNet offered = net_to_offer(here.console.disk);
  ASSERT_TRUE(offered.plan);
  EXPECT_EQ(offered.plan->log_name, log_name);
}

// A net set up in a log named closed takes the name out before its first line: killed, it is
// offered. Its close puts the name back; a name whose log is gone is dropped.
TEST(ClosedLogs, ANetSetUpInAClosedLogIsOfferedAndItsCloseNamesItAgain) {
  Net here;
  here.set_up();
  here.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(here.run(), flow::ScreenId::main_menu);
  here.directory.write("N1110086.LOG", here.file(log_name));
  EXPECT_FALSE(net_to_offer(here.console.disk));
  ASSERT_EQ(netlog::read_closed_logs(here.console.disk),
            (std::set<std::string>{"N1110086.LOG", log_name}));

  here.set_up();
  here.type_steps(0, 1);
  ASSERT_EQ(here.run_from(flow::ScreenId::main_menu), flow::ScreenId::roster_prompt);
  EXPECT_EQ(netlog::read_closed_logs(here.console.disk), (std::set<std::string>{"N1110086.LOG"}));
  Net after_kill;
  here.hand_to(after_kill);
  after_kill.directory.write(std::string(netlog::closed_logs_file),
                             here.file(std::string(netlog::closed_logs_file)));
  ASSERT_TRUE(net_to_offer(after_kill.console.disk));
  EXPECT_EQ(net_to_offer(after_kill.console.disk).plan->log_name, log_name);

  here.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(here.run_from(flow::ScreenId::roster_prompt), flow::ScreenId::main_menu);
  EXPECT_EQ(netlog::read_closed_logs(here.console.disk),
            (std::set<std::string>{"N1110086.LOG", log_name}));
  here.directory.write("N1110086.LOG", "");
  EXPECT_EQ(net_to_offer(here.console.disk).plan, std::nullopt);
}

TEST(ResumeOffer, IsNotMadeForAClosedNetALogWithoutJournalOrOneHeldByAnotherCopy) {
  Net closed;
  closed.set_up();
  closed.keys.type("IW1ABC\rNET CLOSED\r");
  ASSERT_EQ(closed.run(), flow::ScreenId::main_menu);
  EXPECT_FALSE(net_to_offer(closed.console.disk));

  Net open;
  open.set_up();
  ASSERT_EQ(open.run(), flow::ScreenId::roster_prompt);
  // The running copy holds the log open.
  EXPECT_FALSE(net_to_offer(open.console.disk));

  Net without_journal;
  // The log alone is copied, so the refusal comes from the journal check, as the fault text below
  // confirms.
  without_journal.directory.write(log_name, open.file(log_name));
  EXPECT_FALSE(net_to_offer(without_journal.console.disk));
  EXPECT_EQ(netlog::check_resume(without_journal.console.disk, log_name).fault,
            "N1210086.LOG has no journal (N1210086.JNL): its net cannot be resumed");
}

// The logs of the directory rebuilt from their journals, as resume does before it looks for
// a net; the lines that say so.
std::vector<std::string> rebuild_logs(const console::Disk& disk) {
  std::vector<std::string> said;
  for (const netlog::LogRebuild& rebuild : netlog::logs_to_rebuild(disk)) {
    netlog::write_rebuilt_log(disk, rebuild);
    said.push_back(rebuild.log_name);
  }
  return said;
}

// A journal saved alone, or with its log cut short, rebuilds the log before the resume: the
// stopped run's log byte for byte; the net then goes on to the uninterrupted run's log, and
// the ready screen says what was rebuilt.
TEST(LogRebuild, AJournalAloneOrALogCutShortCarriesTheNetOnToTheUninterruptedLog) {
  const std::string whole = whole_run_log();
  for (size_t stop : {size_t{1}, size_t{5}, size_t{14}, steps.size() - 1}) {
    Net first;
    first.set_up();
    first.type_steps(0, stop);
    ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
    const std::string log_at_stop = first.file(log_name);
    // No log; none of its lines; cut inside its first line; cut at its middle.
    for (size_t kept : {std::string::npos, size_t{0}, size_t{30}, log_at_stop.size() / 2}) {
      SCOPED_TRACE("stopped before step " + std::to_string(stop) + ", log bytes kept " +
                   std::to_string(kept));
      Net second;
      first.hand_to(second);
      if (kept == std::string::npos)
        second.directory.remove(log_name);
      else
        second.directory.write(log_name, log_at_stop.substr(0, kept));
      EXPECT_EQ(rebuild_logs(second.console.disk), std::vector<std::string>{log_name});
      EXPECT_EQ(second.file(log_name), log_at_stop);

      second.program.resume.notes = {"N1210086.LOG: the log rebuilt from its journal"};
      ASSERT_EQ(second.resume("N"), flow::ScreenId::roster_prompt);
      EXPECT_EQ(second.trimmed_row(12), "N1210086.LOG: the log rebuilt from its journal");
      EXPECT_EQ(second.program.net_state(), first.program.net_state());
      second.type_steps(stop, steps.size());
      ASSERT_EQ(second.run_from(flow::ScreenId::roster_prompt), flow::ScreenId::quit);
      std::string expected = whole;
      expected.insert(log_at_stop.size(), resumed_line);
      EXPECT_EQ(second.file(log_name), expected);
    }
  }
}

// Two nets in one log, the log lost: both come back, the second at the offset its header
// names; a log whose net is known closed is not looked at.
TEST(LogRebuild, EveryNetOfALostLogComesBackInItsPlace) {
  Net f;
  f.set_up();
  f.type_steps(0, 2);
  f.keys.type("IW1ABC\rNET CLOSED\r");
  f.set_up();
  f.type_steps(0, 1);
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);
  Net second;
  f.hand_to(second);
  second.directory.remove(log_name);
  netlog::write_closed_logs(second.console.disk, {log_name},
                           netlog::read_closed_logs(second.console.disk));
  EXPECT_TRUE(netlog::logs_to_rebuild(second.console.disk).empty());
  netlog::write_closed_logs(second.console.disk, {}, netlog::read_closed_logs(second.console.disk));
  EXPECT_EQ(rebuild_logs(second.console.disk), std::vector<std::string>{log_name});
  EXPECT_EQ(second.file(log_name), f.file(log_name));
}

// A log another copy holds (a running net, a follower's mirror) is never written under it,
// and a log that grew since it was read is not written either.
TEST(LogRebuild, ALogHeldOrChangedIsRefusedByNameAndLeftAsItIs) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  const std::string cut = first.file(log_name).substr(0, 40);
  Net running;
  first.hand_to(running);
  running.directory.write(log_name, cut);
  console::TextFileWriter holder;  // the other copy
  holder.open(running.console.disk, log_name);
  std::vector<netlog::LogRebuild> rebuilds = netlog::logs_to_rebuild(running.console.disk);
  ASSERT_EQ(rebuilds.size(), 1u);
  try {
    netlog::write_rebuilt_log(running.console.disk, rebuilds[0]);
    ADD_FAILURE() << "rebuilt a log another copy holds";
  } catch (const console::PlatformFault& fault) {
    EXPECT_EQ(fault.report(), "N1210086.LOG: in use by another copy of the program");
  }
  holder.close();
  EXPECT_EQ(running.file(log_name), cut);

  Net second;
  running.hand_to(second);
  rebuilds = netlog::logs_to_rebuild(second.console.disk);
  ASSERT_EQ(rebuilds.size(), 1u);
  second.directory.write(log_name, cut + "X");
  try {
    netlog::write_rebuilt_log(second.console.disk, rebuilds[0]);
    ADD_FAILURE() << "rebuilt a log that changed since it was read";
  } catch (const console::PlatformFault& fault) {
    EXPECT_EQ(fault.report(), "N1210086.LOG: changed while it was rebuilt");
  }
  EXPECT_EQ(second.file(log_name), cut + "X");
}

// A net come back to after it went on elsewhere: the offer and the resume show its last
// event's DTG and how long ago it was by this machine's clock, the cursor left at the question.
TEST(StaleTwin, TheOfferAndTheResumeShowTheLastEventAndItsAge) {
  Net first;
  first.set_up();
  first.type_steps(0, 2);  // the last event at 100837Z, the clock at 14:37
  ASSERT_EQ(first.run(), flow::ScreenId::roster_prompt);
  const struct {
    console::ClockReading now;
    const char* shown;
  } cases[] = {
      {{2026, 12, 22, 16, 50, 30}, "LAST EVENT 100837Z - 2 H 13 MIN AGO"},
      {{2026, 12, 22, 14, 37, 59}, "LAST EVENT 100837Z - 0 MIN AGO"},
      {{2026, 12, 22, 14, 30, 0}, "LAST EVENT 100837Z - 0 MIN AGO"},  // a clock behind
      {{2027, 1, 23, 16, 50, 0}, "LAST EVENT 100837Z - 770 H 13 MIN AGO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Net second;
    first.hand_to(second);
    second.clock.reading = c.now;
    second.program.offer_open_net = true;
    ASSERT_EQ(second.run(), flow::ScreenId::main_menu);  // the offer, waiting for its key
    EXPECT_EQ(second.row(11), row_of({{6, c.shown}}));
    EXPECT_EQ(second.console.screen.row(), 9);
    EXPECT_EQ(second.console.screen.column(), 28);

    second.keys.type("Y");
    ASSERT_EQ(second.run_from(flow::ScreenId::resume_offer), flow::ScreenId::resume_net);
    // At the printer question, waiting for its key.
    ASSERT_EQ(second.run_from(flow::ScreenId::resume_net), flow::ScreenId::resume_net);
    EXPECT_EQ(second.row(24), row_of({{6, c.shown}}));
    EXPECT_EQ(second.file(log_name), first.file(log_name));
  }
}

}  // namespace
}  // namespace shell
