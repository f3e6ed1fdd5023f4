#include "commands/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace commands {
namespace {

using Action = Invocation::Action;

Invocation parse(std::vector<std::string> arguments,
                 std::map<std::string, std::string> environment = {}) {
  return parse_invocation(arguments, [environment](const char* name) -> const char* {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  });
}

TEST(CommandLine, TheScreensOptionsAndTheirEnvironment) {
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

  EXPECT_TRUE(parse({}, {{"TALLYNET_CAPS_LOCK", "1"}}).caps_lock);
  EXPECT_FALSE(parse({}, {{"TALLYNET_CAPS_LOCK", "0"}}).caps_lock);
  EXPECT_FALSE(parse({}, {{"TALLYNET_CAPS_LOCK", ""}}).caps_lock);
  EXPECT_TRUE(parse({"--caps-lock"}, {{"TALLYNET_CAPS_LOCK", "0"}}).caps_lock);
  EXPECT_TRUE(parse({}, {{"TALLYNET_CHECK_IN_AIDS", "1"}}).check_in_aids);
  EXPECT_FALSE(parse({}, {{"TALLYNET_CHECK_IN_AIDS", "yes"}}).check_in_aids);
  EXPECT_TRUE(parse({"--check-in-aids"}, {{"TALLYNET_CHECK_IN_AIDS", "0"}}).check_in_aids);
  EXPECT_EQ(parse({}, {{"TALLYNET_PRINTER", "/dev/lp0"}}).printer, "/dev/lp0");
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
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_GE(lines, 10);
  EXPECT_EQ(usage_error_line("unknown argument: --bogus"),
            "tallynet: unknown argument: --bogus (tallynet --help shows the usage)\n");
}

}  // namespace
}  // namespace commands
