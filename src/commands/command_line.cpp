#include "commands/command_line.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "commands/member_csv.h"
#include "commands/subcommands.h"
#include "netlog/closed_logs.h"
#include "netlog/log_rebuild.h"
#include "netlog/resume.h"
#include "platform/disk.h"
#include "platform/fatal_error.h"
#include "platform/host_disk.h"

namespace commands {

// The whole usage, in one place: --help prints it and the manual page says the same at length.
const char* const usage_text =
    "usage: tallynet [--printer DEST] [--printer-utf8] [--caps-lock]\n"
    "                [--check-in-aids] [--fill-from-licences]\n"
    "       tallynet init [DIR] [--example]\n"
    "       tallynet export-members DESIGNATOR [FILE] [--replace]\n"
    "       tallynet import-members DESIGNATOR FILE [--replace]\n"
    "       tallynet report [--csv] LOGFILE\n"
    "       tallynet report --ics309 [--csv] [--incident NAME] [--activation NUMBER]\n"
    "                       [--prepared-by \"NAME CALL\"] [--position TEXT]\n"
    "                       [--pdf FILE [--paper letter|a4]] LOGFILE\n"
    "       tallynet report --ics214 [--incident NAME] [--prepared-by \"NAME CALL\"]\n"
    "                       [--position TEXT] [--agency TEXT]\n"
    "                       [--pdf FILE [--paper letter|a4]] LOGFILE\n"
    "       tallynet report --radiogram --place PLACE [--to CALL] [--number N]\n"
    "                       [--pdf FILE [--paper letter|a4]] LOGFILE\n"
    "       tallynet report --totals [--csv] LOGFILE...\n"
    "       tallynet import-licences [--db FILE] [--daily] FILE...\n"
    "       tallynet lookup [--db FILE] [--csv] CALL...\n"
    "       tallynet resume [LOGFILE] [--ncs CALL] [the options above]\n"
    "       tallynet stream [DIR] [--from SEQ]\n"
    "       tallynet follow SOURCE [--mirror DIR] [--ssh 'COMMAND'] [--html FILE]\n"
    "       tallynet --help | --version\n"
    "  Runs the net control program in the current directory.\n"
    "  --printer DEST  where printed output goes: a file or device path that is\n"
    "                  appended to, or |command to pipe it to a spooler (|lp).\n"
    "                  TALLYNET_PRINTER means the same; the option wins.\n"
    "                  Default: the file TALLYNET.PRN in the current directory.\n"
    "  --printer-utf8  printer output in UTF-8 instead of the PC character set.\n"
    "  --caps-lock     typed lower-case letters arrive as upper case\n"
    "                  (also TALLYNET_CAPS_LOCK=1).\n"
    "  --check-in-aids while a callsign is typed, show a station already checked\n"
    "                  in, the members that match and the calls it was probably\n"
    "                  meant to be (also TALLYNET_CHECK_IN_AIDS=1); with a licence\n"
    "                  database (see --db), what a non-member's licence says.\n"
    "  --fill-from-licences  a station in no member record is logged with its\n"
    "                  licence's first name, city, state and ZIP instead of ???\n"
    "                  (also TALLYNET_FILL_FROM_LICENCES=1).\n"
    "  init            writes TALLYNET.CFG into DIR (default: here); --example also\n"
    "                  the example member file N31ABC.DAT. Overwrites no file.\n"
    "  export-members  the members of N<DESIGNATOR>.DAT as CSV, to FILE or to\n"
    "                  standard output; --replace replaces an existing FILE.\n"
    "  import-members  N<DESIGNATOR>.DAT from a CSV; --replace replaces an\n"
    "                  existing file.\n"
    "  report          the numbers of each net in a net log (from its journal when\n"
    "                  there is one); --csv: one row per check-in; --ics309: the\n"
    "                  ICS-309 communications log; --radiogram: the session report;\n"
    "                  --totals: the sessions and totals of many logs.\n"
    "  import-licences the FCC's amateur files (l_amat.zip, or EN.dat HD.dat AM.dat)\n"
    "                  and ISED's list (amateur_delim.zip or .txt) into the licence\n"
    "                  database; a full set replaces it, a day's changes (l_am_*.zip,\n"
    "                  or the files with --daily) are applied to it.\n"
    "  lookup          each callsign's licence on one line (--csv: as CSV); status 1\n"
    "                  when one is not found.\n"
    "  --db FILE       the licence database; else TALLYNET_LICENCES, else\n"
    "                  $XDG_DATA_HOME/tallynet/licences.sqlite (~/.local/share/...).\n"
    "  resume          carries on the open net of LOGFILE (default: the newest log\n"
    "                  here whose net is open) from its journal; --ncs: CALL\n"
    "                  takes over as net control station.\n"
    "  stream          prints the journal of the open net in DIR as it is written\n"
    "                  (for a follower on another machine); writes nothing.\n"
    "  follow          shows the net of SOURCE (a directory, or [USER@]HOST:DIR\n"
    "                  over ssh) live and read-only; --mirror keeps DIR a copy of\n"
    "                  the net that resume --ncs can take over; --html keeps FILE\n"
    "                  a web page of the roster and lists.\n"
    "  The manual page tells more: man tallynet\n";

// The fault is set between the program's name and the pointer to --help: "unknown argument: --x"
// becomes "tallynet: unknown argument: --x (tallynet --help shows the usage)" and a line end.
std::string usage_error_line(const std::string& fault) {
  return "tallynet: " + fault + " (tallynet --help shows the usage)\n";
}

namespace {

constexpr int usage_status = 2;

bool is_subcommand(std::string_view name) {
  return name == "export-members" || name == "import-members" || name == "report" ||
         name == "init" || name == "import-licences" || name == "lookup" ||
         name == "stream";
}

void read_environment(Invocation& invocation, const Environment& environment) {
  if (const char* printer = environment("TALLYNET_PRINTER"); printer != nullptr && *printer)
    invocation.printer = printer;
  if (const char* caps = environment("TALLYNET_CAPS_LOCK"); caps != nullptr)
    invocation.caps_lock = std::string_view(caps) == "1";
  if (const char* aids = environment("TALLYNET_CHECK_IN_AIDS"); aids != nullptr)
    invocation.check_in_aids = std::string_view(aids) == "1";
  if (const char* fill = environment("TALLYNET_FILL_FROM_LICENCES"); fill != nullptr)
    invocation.fill_from_licences = std::string_view(fill) == "1";
}

// One option of the screens; false when it is not one.
bool take_option(Invocation& invocation, const std::vector<std::string>& arguments, size_t& i) {
  const std::string& arg = arguments[i];
  if (arg == "--help" || arg == "-h") {
    invocation.action = Invocation::Action::help;
  } else if (arg == "--version") {
    invocation.action = Invocation::Action::version;
  } else if (arg == "--caps-lock") {
    invocation.caps_lock = true;
  } else if (arg == "--check-in-aids") {
    invocation.check_in_aids = true;
  } else if (arg == "--fill-from-licences") {
    invocation.fill_from_licences = true;
  } else if (arg == "--printer-utf8") {
    invocation.printer_utf8 = true;
  } else if (arg == "--printer" && i + 1 < arguments.size()) {
    invocation.printer = arguments[++i];
  } else if (arg.rfind("--printer=", 0) == 0) {
    invocation.printer = arg.substr(std::string_view("--printer=").size());
  } else {
    return false;
  }
  return true;
}

// A reader that went away (report | head -1) ends the program as it ends cat or grep: by
// SIGPIPE, quietly, the shell seeing status 141.
[[noreturn]] void end_as_reader_gone() {
  std::fflush(stderr);
  // The default action has to be restored first: were SIGPIPE ignored or handled, raising it would
  // not end the process.
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  // Reached only if the signal did not end the process, for instance because it is blocked. It
  // gives the same status, 128 + 13 = 141, and _Exit does not flush standard output to the reader
  // that has gone.
  std::_Exit(128 + SIGPIPE);
}

// The arguments of "resume"; the error, or empty.
std::string take_resume_arguments(Invocation& invocation, const std::vector<std::string>& arguments,
                                  size_t& i) {
  const std::string& arg = arguments[i];
  if (arg == "--ncs") {
    if (i + 1 == arguments.size()) return "--ncs needs a callsign";
    // The relief station is looked up as a member is: the import's rule and its words.
    TypedCallsign typed = typed_callsign(arguments[++i]);
    if (!typed.fault.empty()) return "--ncs: " + typed.fault;
    invocation.resume_ncs = typed.callsign;
    return {};
  }
  if (!arg.starts_with("-") && invocation.resume_log.empty()) {
    invocation.resume_log = arg;
    return {};
  }
  return take_option(invocation, arguments, i) ? "" : "unknown argument: " + arg;
}

}  // namespace

Invocation parse_invocation(const std::vector<std::string>& arguments,
                            const Environment& environment) {
  Invocation invocation;
  read_environment(invocation, environment);
  // Looked for in first place only: "--caps-lock report" is an unknown argument, not a report.
  // Returning here also skips the printer check below, so a bad TALLYNET_PRINTER does not stop a
  // subcommand.
  if (!arguments.empty() && is_subcommand(arguments.front())) {
    invocation.action = Invocation::Action::subcommand;
    invocation.arguments = arguments;
    return invocation;
  }
  std::string error;
  size_t first = 0;
  if (!arguments.empty() && arguments.front() == "resume") {
    invocation.resume = true;
    first = 1;
  }
  for (size_t i = first; i < arguments.size() && error.empty(); ++i) {
    // Checked ahead of both option readers, because take_option does not accept --printer without
    // a value and the message would be "unknown argument".
    if (arguments[i] == "--printer" && i + 1 == arguments.size())
      error = "--printer needs a destination";
    else if (invocation.resume)
      error = take_resume_arguments(invocation, arguments, i);
    else if (!take_option(invocation, arguments, i))
      error = "unknown argument: " + arguments[i];
  }
  // Done after the loop, so it judges the final destination, whether from the environment or an
  // option. A lone "|" names no command to pipe to.
  if (error.empty() && (invocation.printer.empty() || invocation.printer == "|"))
    error = "--printer needs a destination";
  // An error overrides an action already chosen: "--help --bogus" is a usage error and does not
  // print the usage.
  if (!error.empty()) {
    invocation.action = Invocation::Action::usage_error;
    invocation.error = error;
  }
  return invocation;
}

namespace {

ResumeTarget refused(std::string fault) { return {"", std::move(fault), "", std::nullopt, {}}; }

}  // namespace

namespace {

ResumeTarget find_target(const console::Disk& disk, const Invocation& invocation,
                         const netlog::OpenNets* found);

// Logs missing or cut short, rebuilt from their journals before a net is taken; what was
// done, for the operator.
std::vector<std::string> rebuild_logs(const console::Disk& disk,
                                      const std::vector<netlog::LogRebuild>& rebuilds) {
  std::vector<std::string> said;
  for (const netlog::LogRebuild& rebuild : rebuilds) {
    netlog::write_rebuilt_log(disk, rebuild);
    said.push_back(netlog::rebuilt_log_note(rebuild.log_name));
  }
  return said;
}

}  // namespace

ResumeTarget find_resume_target(const Invocation& invocation) {
  console::HostDisk disk(".");
  return find_resume_target(disk, invocation);
}

ResumeTarget find_resume_target(const console::Disk& disk, const Invocation& invocation) {
  std::vector<std::string> rebuilt;
  // Without a log named, the directory's nets are read once: the rebuilt logs are planned
  // from what was read for them.
  std::optional<netlog::OpenNets> found;
  try {
    if (invocation.resume_log.empty()) {
      found = netlog::find_open_nets(disk);
      rebuilt = rebuild_logs(disk, netlog::plan_rebuilt_logs(disk, *found));
      netlog::name_closed_logs(disk, *found);
    } else {
      rebuilt = rebuild_logs(disk, netlog::logs_to_rebuild(disk));
    }
  } catch (const console::PlatformFault& fault) {
    return refused("resume: " + fault.report());
  }
  ResumeTarget target = find_target(disk, invocation, found ? &*found : nullptr);
  target.rebuilt = std::move(rebuilt);
  return target;
}

namespace {

ResumeTarget find_target(const console::Disk& disk, const Invocation& invocation,
                         const netlog::OpenNets* found) {
  std::string log = invocation.resume_log;
  netlog::ResumeCheck check;
  if (found) {
    // A journal that cannot be read may be the newest net's: no other is taken for it.
    if (const netlog::OpenNet* damaged = found->damaged())
      return refused("resume: " + damaged->check.fault + " (name the log to resume another net)");
    const netlog::OpenNet* newest = found->newest();
    // A net closed in its journal has only its log to complete.
    if (!newest && !found->closed_in_journal().empty()) newest = found->closed_in_journal().front();
    if (!newest) return refused("resume: no log in this directory holds an open net");
    log = newest->log_name;
    check = newest->check;
  } else if (!console::is_safe_file_name(log)) {
    return refused("resume: " + log + ": not a log of the current directory (copy it, its .JNL "
                "and the member file here)");
  }
  if (!check.plan && check.fault.empty()) check = netlog::check_resume(disk, log);
  if (!check.plan) return refused("resume: " + check.fault);
  console::TextFileWriter probe;
  try {
    probe.open(disk, log);
    if (check.plan->closed) probe.append_durably(check.plan->missing_log_lines);
    probe.close();
    if (check.plan->closed) netlog::remember_closed_log(disk, log);
  } catch (const console::PlatformFault& fault) {
    return refused("resume: " + fault.report());
  }
  if (check.plan->closed)
    return {log, "", "resume: " + log + ": the net was closed; the log's last lines are written",
            std::nullopt, {}};
  return {log, "", "", std::move(check.plan), {}};
}

}  // namespace

int run_without_screens(const Invocation& invocation) {
  switch (invocation.action) {
    case Invocation::Action::help:
      std::fputs(usage_text, stdout);
      return 0;
    case Invocation::Action::version:
      std::printf("tallynet %s\n", TALLYNET_VERSION);
      return 0;
    case Invocation::Action::subcommand: {
      SubcommandResult result = run_subcommand(invocation.arguments);
      // Comes before any message is printed, so a reader that left early gets neither an error
      // line nor the subcommand's own status.
      if (result.reader_gone) end_as_reader_gone();
      // A wrongly called subcommand gets the same line as a wrong option, with the pointer to
      // --help; other messages are printed without it.
      if (result.status == usage_status) {
        std::fputs(usage_error_line(result.message).c_str(), stderr);
      } else if (!result.message.empty()) {
        std::fprintf(stderr, "tallynet: %s\n", result.message.c_str());
      }
      return result.status;
    }
    // A usage error leaves the switch for the shared ending below, which prints its error and
    // returns status 2.
    case Invocation::Action::usage_error:
    case Invocation::Action::run_screens:
      break;
  }
  std::fputs(usage_error_line(invocation.error).c_str(), stderr);
  return usage_status;
}

}  // namespace commands
