// A net whose disk crashes as a power cut would: only what was made durable is kept, names
// of new files included, and the net is carried on from what the disk kept. The whole net
// is ended at every write and sync of its disk in turn (by a power cut, by a kill of the
// program, by a full disk) and resumed each time, in process: what the e2e kill suites
// show with real processes at a few dozen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/example_files.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "platform/fatal_error.h"
#include "platform/testing/faulty_disk.h"
#include "platform/testing/memory_disk.h"
#include "shell/testing/whole_program_fixture.h"

namespace {

using console::testing::DiskCall;
using console::testing::DiskCrashed;
using Crash = console::testing::MemoryDisk::Crash;

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..
const std::string journal_name = "N1210086.JNL";
const std::string set_up_keys = "RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r";

struct Net : shell::testing::ProgramFixture {
  Net() {
    directory.write("TALLYNET.CFG", std::string(commands::example_configuration));
    directory.write("N31ABC.DAT", std::string(commands::example_member_file));
  }
  // Runs the keys typed so far; the report of the fault that ended it, closing the files as
  // the program does on its way out ("" when none did).
  std::string faulted() {
    try {
      run_from(next_);
    } catch (const console::PlatformFault& fault) {
      try {
        console.close_files();
      } catch (const console::PlatformFault&) {
      }
      return fault.report();
    }
    return "";
  }
  // Runs the keys typed so far; true when the disk crashed on the way.
  bool crashes() {
    try {
      run_from(next_);
    } catch (const DiskCrashed&) {
      return true;
    }
    return false;
  }
  // The files the crashed disk kept, on the disk of a machine started again.
  void hand_to(Net& other) const {
    for (const std::string& name : directory.names()) other.directory.write(name, file(name));
  }
  flow::ScreenId next_ = flow::ScreenId::restart;
};

// The log and the journal are made at set-up; a crash at the next call to the disk keeps
// both names and everything set-up wrote, and the net is resumed from them.
TEST(NetCrash, RightAfterSetUpKeepsTheNamesOfTheLogAndTheJournal) {
  Net first;
  first.keys.type(set_up_keys);
  ASSERT_FALSE(first.crashes());
  const std::string log_at_set_up = first.file(log_name);
  const std::string journal_at_set_up = first.file(journal_name);
  ASSERT_NE(journal_at_set_up, "");
  first.directory.crash_at(first.directory.crash_points() + 1);
  first.keys.type("NK5XYZ\r\r");
  first.next_ = flow::ScreenId::roster_prompt;
  ASSERT_TRUE(first.crashes());
  EXPECT_EQ(first.directory.names(),
            (std::vector<std::string>{journal_name, log_name, "N31ABC.DAT", "TALLYNET.CFG"}));
  EXPECT_EQ(first.file(log_name), log_at_set_up);
  EXPECT_EQ(first.file(journal_name), journal_at_set_up);

  Net second;
  first.hand_to(second);
  EXPECT_EQ(netlog::newest_open_log(second.directory), log_name);
}

// One step of the scripted net: the keys of one screen's answer, and whether the screen is
// compared once they are handled.
struct Action {
  std::string keys;
  bool compared = false;
};
// An operation starts and ends at the roster prompt.
using Operation = std::vector<Action>;

// The net of the e2e resume kill suite (tests/e2e/traffic_net_steps.sh and its own steps),
// key for key: the set-up, check-ins with traffic in all three lists, roger batches (one
// over two pages), handling from each list, added traffic, closed stations, a corrected
// callsign, comments; then the three lists and the roster pages, compared, and the close.
class ScriptedNet {
 public:
  // With the printer on-line, the close asks for the members' hard copy too.
  explicit ScriptedNet(bool printer) {
    const std::string answer = printer ? "Y" : "N";
    ops.push_back({{"R"}, {answer}, {"31ABC\r"}, {"CALLX/1\r"}, {"100800Z JAN 88\r"}, {"W1ABC\r"}});
    traffic_net();
    check_in("WB6Q06", {"P-13 MIDLAND"});
    check_in("WB7Q07", {});
    roger(1);
    handling('P', 5, "WB7Q07");
    traffic("W9ZZ", "R-14 AMARILLO");
    comment("WB5Q05", "QRU");
    for (char list : {'P', 'R', 'C'}) ops.push_back({{std::string(1, list), true}, {"\r"}});
    for (const char* page : {"\r", "L", "L", "L"}) ops.push_back({{page, true}});
    ops.push_back({{"I"}, {"W1ABC\r"}, {"NET CLOSED\r"}});
    if (printer) ops.back().push_back({"Y"});
  }
  std::vector<Operation> ops;

 private:
  void traffic_net() {
    check_in("K5XYZ", {"P-1 AUSTIN", "R-2 HOUSTON", "C-3 W5ZZZ"});
    check_in("WA9XXX", {"P-4 EL PASO"});
    check_in("KC1AAA", {"R-5 WACO", "C-6 K0ABC"});
    roger(0);
    handling('P', 1, "W1ABC");
    check_in("W9ZZ", {});
    check_in("KB2QRS", {"P-7 TYLER", "R-8 ODESSA"});
    check_in("WB1Q01", {});
    check_in("WB2Q02", {"C-9 N5XYZ"});
    roger(0);
    handling('R', 1, "KB2QRS");
    handling('C', 1, "W9ZZ");
    traffic("K5XYZ", "P-10 DALLAS");
    comment("W9ZZ", "RELAY, QSY 7.245");
    handling('P', 3, "WB1Q01");
    close_station("WB1Q01");
    ops.push_back({{"M"}, {"3\r"}, {"Y\r"}, {"N0QQQ\r"}});  // entry 3, WA9XXX, is N0QQQ
    check_in("WB3Q03", {"R-11 LUBBOCK"});
    check_in("WB4Q04", {});
    check_in("WB5Q05", {});
    roger(0);
    handling('R', 3, "WB3Q03");
    handling('C', 2, "WB4Q04");
    traffic("WB5Q05", "C-12 W4QQ");
    handling('P', 2, "KC1AAA");
    close_station("WB4Q04");
    comment("KC1AAA", "NO TRAFFIC, THANKS");
  }
  void check_in(const std::string& callsign, const std::vector<std::string>& lines) {
    Operation op = {{"N"}, {callsign + "\r"}};
    for (const std::string& line : lines) op.push_back({line + "\r"});
    op.push_back({"\r"});
    ops.push_back(op);
  }
  void roger(int page_breaks) {
    Operation op = {{"\r"}};
    for (int page = 0; page < page_breaks; ++page) op.push_back({"\r"});
    ops.push_back(op);
  }
  void comment(const std::string& callsign, const std::string& text) {
    ops.push_back({{"I"}, {callsign + "\r"}, {text + "\r"}});
  }
  void handling(char list, int item, const std::string& station) {
    ops.push_back(
        {{std::string(1, list)}, {std::to_string(item) + "\r"}, {station + "\r"}, {"\r"}});
  }
  void traffic(const std::string& callsign, const std::string& line) {
    ops.push_back({{"A"}, {callsign + "\r"}, {"Y\r"}, {line + "\r"}, {"\r"}});
  }
  void close_station(const std::string& callsign) {
    ops.push_back({{"Q"}, {callsign + "\r"}, {"Y"}});
  }
};

using Screen = std::array<std::string, 25>;

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The journal's events of the net as the script made them: its resumes left out.
int journal_events(const std::string& journal) {
  return std::max(0, count_of(journal, "\n") - 1) - count_of(journal, "\"kind\":\"net_resumed\"");
}

// What the uninterrupted net left, and where each operation began: the journal's events, the
// disk's crash points and writes, and the log before it.
struct WholeRun {
  std::string log;
  std::string journal;
  std::string printed;
  std::vector<int> events_before;  // one more than the operations: the end
  std::vector<long> points_before;
  std::vector<long> writes_before;
  std::vector<std::string> log_before;
  std::vector<Screen> screens;
  long points = 0;  // in all, the close and the program's end included
  long writes = 0;
};

// How the net is ended at a call: the machine's power cut (only what was synced is kept), the
// program killed (all it wrote is kept), or the write failing on a full disk.
enum class Ending { power_cut, program_killed, disk_full };

class CrashSuite {
 public:
  explicit CrashSuite(bool printer) : printer_(printer), script_(printer), whole_(run_whole()) {}
  const WholeRun& whole() const { return whole_; }
  // The calls the net can be ended at before its close: each write and sync, or each write.
  long points(Ending ending) const;
  // Ends the net at the call, then carries it on from what the disk kept; then again with
  // the resume cut off at each of its own calls in turn.
  void end_at(long call, Ending ending) const;
  // The points at which a resume was cut off so far.
  mutable long resume_points = 0;

 private:
  // Types the operations from `from`, keeping the screens compared when asked.
  void type_operations(Net& net, size_t from, std::vector<Screen>* screens) const;
  WholeRun run_whole() const;
  void check_kept(const Net& ended, size_t during) const;
  void start_again(Net& second) const;
  void complete_at_start_up(Net& second) const;
  void resume(Net& second, size_t from) const;
  bool crash_resume_at(const Net& first, size_t from, long call) const;

  bool printer_;
  ScriptedNet script_;
  WholeRun whole_;
};

Screen screen_of(const Net& net) {
  Screen screen;
  for (int r = 1; r <= 25; ++r) screen[static_cast<size_t>(r - 1)] = net.row(r);
  return screen;
}

void CrashSuite::type_operations(Net& net, size_t from, std::vector<Screen>* screens) const {
  for (size_t o = from; o < script_.ops.size(); ++o) {
    for (const Action& action : script_.ops[o]) {
      net.keys.type(action.keys);
      if (action.compared && screens)
        net.keys.then_run([&net, screens] { screens->push_back(screen_of(net)); });
    }
  }
  net.keys.type("Q");  // at the main menu, after the close
}

WholeRun CrashSuite::run_whole() const {
  WholeRun run;
  Net net;
  for (size_t o = 0; o <= script_.ops.size(); ++o) {
    net.keys.then_run([&net, &run] {
      run.events_before.push_back(journal_events(net.file(journal_name)));
      run.points_before.push_back(net.directory.crash_points());
      run.writes_before.push_back(net.faults.calls(DiskCall::write));
      run.log_before.push_back(net.file(log_name));
    });
    if (o == script_.ops.size()) break;
    for (const Action& action : script_.ops[o]) {
      net.keys.type(action.keys);
      if (action.compared)
        net.keys.then_run([&net, &run] { run.screens.push_back(screen_of(net)); });
    }
  }
  net.keys.type("Q");
  EXPECT_EQ(net.run(), flow::ScreenId::quit);
  run.log = net.file(log_name);
  run.journal = net.file(journal_name);
  run.printed = net.printer_output();
  run.points = net.directory.crash_points();
  run.writes = net.faults.calls(DiskCall::write);
  return run;
}

long CrashSuite::points(Ending ending) const {
  return ending == Ending::disk_full ? whole_.writes : whole_.points;
}

// Whether the text is the whole text's first bytes.
bool starts(const std::string& whole, const std::string& text) {
  return whole.compare(0, text.size(), text) == 0;
}

// What an end during the operation left: the log at least as it was before the operation
// and at most as after it, the log and journal prefixes of the whole run's at a line's end,
// the paper too; the member and configuration files as they were.
void CrashSuite::check_kept(const Net& ended, size_t during) const {
  const std::string log = ended.file(log_name);
  EXPECT_TRUE(starts(whole_.log, log)) << "the log differs from the whole run's";
  EXPECT_GE(log.size(), whole_.log_before[during].size()) << "the log lost events";
  EXPECT_LE(log.size(), whole_.log_before[during + 1].size()) << "the log holds more than was done";
  EXPECT_TRUE(log.empty() || log.ends_with("\r\n")) << "the log ends inside a line";
  const std::string journal = ended.file(journal_name);
  EXPECT_TRUE(starts(whole_.journal, journal)) << "the journal differs from the whole run's";
  EXPECT_TRUE(journal.empty() || journal.ends_with("\n")) << "the journal ends inside a line";
  const std::string printed = ended.printer_output();
  EXPECT_TRUE(starts(whole_.printed, printed)) << "the paper differs from the whole run's";
  EXPECT_TRUE(printed.empty() || printed.ends_with("\r\n")) << "the paper ends in half a line";
  EXPECT_EQ(ended.file("N31ABC.DAT"), commands::example_member_file);
  EXPECT_EQ(ended.file("TALLYNET.CFG"), commands::example_configuration);
}

// Before the net's first event was durable there is no net to resume: it is set up again,
// over what the end left, and runs as if nothing had happened.
void CrashSuite::start_again(Net& second) const {
  type_operations(second, 0, nullptr);
  ASSERT_EQ(second.run(), flow::ScreenId::quit);
  EXPECT_EQ(second.file(log_name), whole_.log);
}

// A net closed in its journal is not resumed: the program's start completes its log.
void CrashSuite::complete_at_start_up(Net& second) const {
  second.program.offer_open_net = true;  // as the program's start asks
  second.keys.type("Q");
  ASSERT_EQ(second.run(), flow::ScreenId::quit);
  EXPECT_EQ(second.file(log_name), whole_.log);
}

// Resumes the net, as "tallynet resume" does, and finishes it from the operation given: the
// whole run's log with one resumed record where the end fell, and the same lists and pages.
void CrashSuite::resume(Net& second, size_t from) const {
  ASSERT_EQ(netlog::newest_open_log(second.directory), log_name);
  const std::string resumed = std::string(netlog::resumed_text) + "100837Z\r\n";
  second.program.resume.log = log_name;
  second.keys.type(printer_ ? "Y" : "N");
  ASSERT_EQ(second.run_from(flow::ScreenId::resume_net), flow::ScreenId::roster_prompt);
  const std::string log = second.file(log_name);
  ASSERT_TRUE(log.ends_with(resumed)) << "the resumed log does not end in the resumed record";
  const size_t at = log.size() - resumed.size();
  std::vector<Screen> screens;
  type_operations(second, from, &screens);
  ASSERT_EQ(second.run_from(flow::ScreenId::roster_prompt), flow::ScreenId::quit);
  std::string expected = whole_.log;
  expected.insert(at, resumed);
  EXPECT_EQ(second.file(log_name), expected);
  const size_t skipped = whole_.screens.size() - screens.size();
  for (size_t i = 0; i < screens.size(); ++i)
    EXPECT_EQ(screens[i], whole_.screens[skipped + i]) << "compared screen " << skipped + i;
}

// The resume itself cut off by a power cut at the call, and the net resumed again from what
// that kept: the whole run's log with one resumed record for each resume whose record
// reached the journal, all where the first end fell. False when the resume made fewer calls.
bool CrashSuite::crash_resume_at(const Net& first, size_t from, long call) const {
  const std::string resumed = std::string(netlog::resumed_text) + "100837Z\r\n";
  const std::string printer_answer = printer_ ? "Y" : "N";
  Net second;
  first.hand_to(second);
  second.directory.crash_at(call);
  second.program.resume.log = log_name;
  second.keys.type(printer_answer);
  try {
    second.run_from(flow::ScreenId::resume_net);
    return false;
  } catch (const DiskCrashed&) {
  }
  Net third;
  second.hand_to(third);
  EXPECT_EQ(netlog::newest_open_log(third.directory), log_name);
  third.program.resume.log = log_name;
  third.keys.type(printer_answer);
  EXPECT_EQ(third.run_from(flow::ScreenId::resume_net), flow::ScreenId::roster_prompt);
  const int resumes = count_of(third.file(journal_name), "\"kind\":\"net_resumed\"");
  std::string records;
  for (int n = 0; n < resumes; ++n) records += resumed;
  const std::string log = third.file(log_name);
  EXPECT_TRUE(log.ends_with(records)) << resumes << " resumes";
  const size_t at = log.size() - records.size();
  type_operations(third, from, nullptr);
  EXPECT_EQ(third.run_from(flow::ScreenId::roster_prompt), flow::ScreenId::quit);
  std::string expected = whole_.log;
  expected.insert(at, records);
  EXPECT_EQ(third.file(log_name), expected);
  return true;
}

void CrashSuite::end_at(long call, Ending ending) const {
  Net first;
  if (ending == Ending::disk_full) {
    first.faults.fail(DiskCall::write, ENOSPC, static_cast<int>(call - 1));
  } else {
    first.directory.crash_at(
        call, ending == Ending::power_cut ? Crash::power_cut : Crash::program_killed);
  }
  type_operations(first, 0, nullptr);
  if (ending == Ending::disk_full) {
    const std::string report = first.faulted();
    ASSERT_TRUE(report == journal_name + ": disk full" || report == log_name + ": disk full")
        << report;
  } else {
    ASSERT_TRUE(first.crashes()) << "no crash";
  }
  const std::vector<long>& before =
      ending == Ending::disk_full ? whole_.writes_before : whole_.points_before;
  size_t during = 0;  // the operation the end came in
  while (during + 1 < before.size() && before[during + 1] < call) ++during;
  check_kept(first, during);

  Net second;
  first.hand_to(second);
  const int kept_events = journal_events(second.file(journal_name));
  if (kept_events == 0) return start_again(second);
  if (second.file(journal_name).find("\"kind\":\"net_closed\"") != std::string::npos)
    return complete_at_start_up(second);
  // The first operation whose events the journal does not hold whole is done again.
  size_t from = 0;
  while (whole_.events_before[from] < kept_events) ++from;
  resume(second, from);
  for (long resume_call = 1;; ++resume_call) {
    SCOPED_TRACE("the resume cut off at its call " + std::to_string(resume_call));
    if (!crash_resume_at(first, from, resume_call) || ::testing::Test::HasFailure()) break;
    ++resume_points;
  }
}

// Runs the suite over its points; gives the number of points.
long end_at_every_point(const CrashSuite& suite, Ending ending) {
  const long points = suite.points(ending);
  for (long call = 1; call <= points && !::testing::Test::HasFailure(); ++call) {
    SCOPED_TRACE("ended at call " + std::to_string(call));
    suite.end_at(call, ending);
  }
  return points;
}

// The net ended at every call that writes or syncs, by a power cut and by a kill, and by a
// full disk at every write, with the printer off-line and on-line; each time carried on by a
// resume from what the disk kept, it gives the uninterrupted log with one resumed record (a
// net closed in its journal is completed at the program's start instead, and one ended
// before its first event was durable is set up again). Each resume is then cut off by a
// power cut at each of its own calls in turn and the net resumed again: one resumed record
// for each resume whose record reached the journal.
TEST(NetCrash, AtEveryWriteAndSyncResumesToTheUninterruptedLog) {
  long points = 0;
  for (bool printer : {false, true}) {
    SCOPED_TRACE(printer ? "printer on-line" : "printer off-line");
    CrashSuite suite(printer);
    const WholeRun& whole = suite.whole();
    ASSERT_GE(whole.events_before.back(), 40);
    ASSERT_NE(whole.log.find("* NET CLOSED"), std::string::npos);
    ASSERT_EQ(whole.screens.size(), 7u);
    ASSERT_EQ(whole.printed.empty(), !printer);
    for (Ending ending : {Ending::power_cut, Ending::program_killed, Ending::disk_full}) {
      SCOPED_TRACE(ending == Ending::power_cut        ? "power cut"
                   : ending == Ending::program_killed ? "program killed"
                                                      : "disk full");
      points += end_at_every_point(suite, ending);
    }
    points += suite.resume_points;
  }
  std::printf("%ld points, each carried on to the uninterrupted log\n", points);
}

}  // namespace
