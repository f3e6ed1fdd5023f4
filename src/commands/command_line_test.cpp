#include "commands/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "netlog/closed_logs.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "platform/testing/faulty_disk.h"
#include "platform/testing/memory_disk.h"
#include "text/print_channel.h"

namespace commands {
namespace {

using Action = Invocation::Action;

// The lookup returns nullptr for a name the map lacks, as getenv does, which keeps an unset
// variable apart from one set to an empty string. The pointers it hands out point into the
// lambda's own copy of the map, so they hold only while the lambda lives, that is, during the
// call. Invocation must therefore keep strings of its own.
Invocation parse(std::vector<std::string> arguments,
                 std::map<std::string, std::string> environment = {}) {
  return parse_invocation(arguments, [environment](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(CommandLine, TheScreensOptionsAndTheirEnvironment) {
  // With no arguments and no variables the defaults show: the screens run, and the printer is a
  // plain file name.
  Invocation plain = parse({});
  EXPECT_EQ(plain.action, Action::run_screens);
  EXPECT_EQ(plain.printer, "TALLYNET.PRN");
  EXPECT_FALSE(plain.caps_lock);
  EXPECT_FALSE(plain.printer_utf8);
  EXPECT_FALSE(plain.check_in_aids);

  Invocation all = parse({"--printer", "|lp", "--caps-lock", "--printer-utf8", "--check-in-aids"});
  EXPECT_EQ(all.action, Action::run_screens);
  EXPECT_EQ(all.printer, "|lp");
  EXPECT_TRUE(all.caps_lock);
  EXPECT_TRUE(all.printer_utf8);
  EXPECT_TRUE(all.check_in_aids);

  // For the flag variables "1" switches the option on, while "0", an empty value and "yes" leave
  // it off. Being set is not enough.
  EXPECT_TRUE(parse({}, {{"TALLYNET_CAPS_LOCK", "1"}}).caps_lock);
  EXPECT_FALSE(parse({}, {{"TALLYNET_CAPS_LOCK", "0"}}).caps_lock);
  EXPECT_FALSE(parse({}, {{"TALLYNET_CAPS_LOCK", ""}}).caps_lock);
  // A flag on the command line wins over a variable that says "0".
  EXPECT_TRUE(parse({"--caps-lock"}, {{"TALLYNET_CAPS_LOCK", "0"}}).caps_lock);
  EXPECT_TRUE(parse({}, {{"TALLYNET_CHECK_IN_AIDS", "1"}}).check_in_aids);
  EXPECT_FALSE(parse({}, {{"TALLYNET_CHECK_IN_AIDS", "yes"}}).check_in_aids);
  EXPECT_TRUE(parse({"--check-in-aids"}, {{"TALLYNET_CHECK_IN_AIDS", "0"}}).check_in_aids);
  EXPECT_EQ(parse({}, {{"TALLYNET_PRINTER", "/dev/lp0"}}).printer, "/dev/lp0");
  // The printer option also comes joined by "=", and in that form too it goes before the variable.
  EXPECT_EQ(parse({"--printer=out.prn"}, {{"TALLYNET_PRINTER", "/dev/lp0"}}).printer, "out.prn");
}

TEST(CommandLine, ResumeTakesALogAReliefNcsAndTheScreensOptions) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string log, ncs, error;
  };
  const Case cases[] = {
      {{"resume"}, Action::run_screens, "", "", ""},
      {{"resume", "N1210086.LOG"}, Action::run_screens, "N1210086.LOG", "", ""},
      {{"resume", "--ncs", "K9REL", "N1210086.LOG"}, Action::run_screens, "N1210086.LOG", "K9REL", ""},
      {{"resume", "N1210086.LOG", "--printer", "|lp", "--ncs", "K9REL"}, Action::run_screens,
       "N1210086.LOG", "K9REL", ""},
      {{"resume", "--ncs"}, Action::usage_error, "", "", "--ncs needs a callsign"},
      {{"resume", "--ncs", " k9rel "}, Action::run_screens, "", "K9REL", ""},
      {{"resume", "--ncs", "ve3ab/m"}, Action::run_screens, "", "VE3AB/M", ""},
      {{"resume", "--ncs", ""}, Action::usage_error, "", "",
       "--ncs: empty; every member needs a callsign"},
      {{"resume", "--ncs", "K9 REL"}, Action::usage_error, "", "",
       "--ncs: K9 REL holds a blank as character 3; a callsign holds only letters, digits and /"},
      {{"resume", "--ncs", "K9\x01REL"}, Action::usage_error, "", "",
       "--ncs: character 3 (U+0001) has no form in the PC character set"},
      {{"resume", "--ncs", std::string(255, 'K')}, Action::usage_error, "", "",
       "--ncs: 255 characters; the field holds 7"},
      {{"resume", "--ncs", "K9R\xC3\xA9L"}, Action::usage_error, "", "",
       "--ncs: K9R\xC3\xA9L holds \"\xC3\xA9\" as character 4; a callsign holds only letters, "
       "digits and /"},
      {{"resume", "A.LOG", "B.LOG"}, Action::usage_error, "A.LOG", "", "unknown argument: B.LOG"},
      {{"resume", "--bogus"}, Action::usage_error, "", "", "unknown argument: --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Invocation got = parse(c.arguments);
    EXPECT_EQ(got.action, c.action);
    EXPECT_TRUE(got.resume);
    EXPECT_EQ(got.resume_log, c.log);
    EXPECT_EQ(got.resume_ncs, c.action == Action::usage_error ? got.resume_ncs : c.ncs);
    EXPECT_EQ(got.error, c.error);
  }
  EXPECT_EQ(parse({"resume", "N1210086.LOG", "--printer", "|lp"}).printer, "|lp");
}

TEST(CommandLine, SubcommandsHelpVersionAndMistakes) {
  // The subcommand's own name stays as the first element of arguments.
  EXPECT_EQ(parse({"init", "net", "--example"}).arguments,
            (std::vector<std::string>{"init", "net", "--example"}));
  Invocation report = parse({"report", "--csv", "N1210086.LOG"});
  EXPECT_EQ(report.action, Action::subcommand);
  EXPECT_EQ(report.arguments, (std::vector<std::string>{"report", "--csv", "N1210086.LOG"}));
  // The screens' options after a subcommand are its own arguments, not the screens'.
  EXPECT_EQ(parse({"export-members", "--caps-lock"}).action, Action::subcommand);

  EXPECT_EQ(parse({"--help"}).action, Action::help);
  EXPECT_EQ(parse({"--version"}).action, Action::version);
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // A subcommand is recognised only as the first argument: after --caps-lock, "report" is an
  // unknown one. A lone "|" names no command to pipe to, so it counts as no destination, just like
  // an empty value.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown argument: --frobnicate"},
      {{"--caps-lock", "report"}, "unknown argument: report"},
      {{"--printer"}, "--printer needs a destination"},
      {{"--printer", "|"}, "--printer needs a destination"},
      {{"--printer="}, "--printer needs a destination"},
  };
  for (const Case& c : cases) {
    Invocation invocation = parse(c.arguments);
    EXPECT_EQ(invocation.action, Action::usage_error) << c.error;
    EXPECT_EQ(invocation.error, c.error);
  }
}

TEST(CommandLine, TheUsageFitsEightyColumnsAndAMistakeGetsOneLine) {
  std::istringstream usage(usage_text);
  std::string line;
  int lines = 0;
  while (std::getline(usage, line)) {
    ++lines;
    // getline takes the line end off, so the size is the width of the text alone, counted in
    // bytes.
    EXPECT_LE(line.size(), 80u) << line;
  }
  // Without this an empty usage text would pass, as the loop above would have nothing to measure.
  EXPECT_GE(lines, 10);
  EXPECT_EQ(usage_error_line("unknown argument: --bogus"),
            "tallynet: unknown argument: --bogus (tallynet --help shows the usage)\n");
}

// A net of two check-ins in the log, its journal beside it, set up at the hour given; closed
// or open. The log of an open net may be cut short by more than its last event.
struct NetFiles {
  std::string log, journal;
};
NetFiles net_files(const std::string& log_name, int hour, bool closed) {
  netlog::JournalHeader header;
  header.net = {"31ABC", "CALLX/1", "100800Z JAN 88", "", log_name, "W1ABC", 0,
                {2026, 12, 10, hour, 0, 0, 0}};
  header.member_file = "N31ABC.DAT";
  std::vector<netlog::Event> events = {
      netlog::CheckIn{1, "W1ABC  ", "W1ABC  ", "???", "???", "???", {}, "100800Z", true},
      netlog::CheckIn{2, "K5XYZ  ", "K5XYZ  ", "???", "???", "???", {"P-1 AUSTIN"}, "100837Z"},
  };
  if (closed) events.push_back(netlog::NetClosed{"100850Z"});
  NetFiles files{"", netlog::journal_header_line(header)};
  netlog::NetState state;
  state.net = header.net;
  console::StringChannel out;
  long seq = 0;
  for (const netlog::Event& event : events) {
    files.journal += netlog::journal_event_line(++seq, event);
    netlog::apply_and_log(state, event, &out);
  }
  files.log = out.bytes();
  return files;
}

// Without a log named, resume reads the file of closed logs, and each open net's log and
// journal once (an emptied log too, which is rebuilt from what was read); no file of a
// net named closed is opened.
TEST(ResumeTarget, ReadsEachFileOnce) {
  console::testing::MemoryDisk memory;
  console::testing::FaultyDisk disk(memory);
  for (const std::string stem : {"N1010086", "N1110086"}) {
    NetFiles closed = net_files(stem + ".LOG", 8, true);
    memory.write(stem + ".LOG", closed.log);
    memory.write(stem + ".JNL", closed.journal);
  }
  ASSERT_TRUE(netlog::write_closed_logs(memory, {"N1010086.LOG", "N1110086.LOG"},
                                        netlog::read_closed_logs(memory)));
  NetFiles older = net_files("N1210086.LOG", 9, false);
  memory.write("N1210086.LOG", older.log);
  memory.write("N1210086.JNL", older.journal);
  NetFiles newest = net_files("N1310086.LOG", 10, false);
  memory.write("N1310086.LOG", "");  // emptied: its lines are in its journal alone
  memory.write("N1310086.JNL", newest.journal);

  Invocation resume;
  resume.resume = true;
  ResumeTarget target = find_resume_target(disk, resume);
  EXPECT_EQ(target.fault, "");
  EXPECT_EQ(target.log_name, "N1310086.LOG");
  EXPECT_EQ(target.rebuilt,
            std::vector<std::string>{"N1310086.LOG: the log rebuilt from its journal"});
  ASSERT_TRUE(target.plan);
  EXPECT_EQ(target.plan->log_bytes, newest.log.size());
  EXPECT_EQ(memory.read("N1310086.LOG"), newest.log);
  const std::vector<std::pair<std::string, int>> reads = {
      {"CLOSED.NTS", 1},   {"N1010086.LOG", 0}, {"N1010086.JNL", 0},
      {"N1110086.LOG", 0}, {"N1110086.JNL", 0}, {"N1210086.LOG", 1},
      {"N1210086.JNL", 1}, {"N1310086.LOG", 1}, {"N1310086.JNL", 1}};
  for (const auto& [name, times] : reads) EXPECT_EQ(disk.reads_of(name), times) << name;
}

}  // namespace
}  // namespace commands
