// The command line: the options of the full-screen program, and the subcommands that never
// start it (init, member files to and from CSV, the net report). main() asks here what to do and
// runs the screens only for Action::run_screens.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "netlog/resume.h"

namespace commands {

inline constexpr const char* default_printer = "TALLYNET.PRN";

struct Invocation {
  enum class Action { run_screens, help, version, usage_error, subcommand };
  Action action = Action::run_screens;
  std::string printer = default_printer;
  bool caps_lock = false;
  bool printer_utf8 = false;
  bool check_in_aids = false;
  bool fill_from_licences = false;
  std::string error;                   // what was wrong, for usage_error
  std::vector<std::string> arguments;  // the subcommand's name and its arguments
  // "resume [LOGFILE] [--ncs CALL]": the screens start by carrying on the log's net.
  bool resume = false;
  std::string resume_log;  // empty: the newest log of the directory whose net is open
  std::string resume_ncs;
};

// The usage --help prints: every line fits 80 columns.
extern const char* const usage_text;

// What a wrong command line gets on standard error: one line naming the fault and pointing
// to --help.
std::string usage_error_line(const std::string& fault);

// The log a resume carries on, or the fault (for standard error) why it cannot: no open net
// in the directory, a bad name, a log or journal that does not allow it, a log held by a
// running copy. Reads the files of the current directory, each once; writes only the logs
// it rebuilds or completes and the file of closed logs.
struct ResumeTarget {
  std::string log_name;
  std::string fault;
  // Set when the net was closed and only its log's last lines were missing: they are written
  // and the screens do not start.
  std::string completed;
  std::optional<netlog::ResumePlan> plan;  // the plan of the net to resume
  // The logs rebuilt from their journals first (missing, or cut short), one line each.
  std::vector<std::string> rebuilt;
};
ResumeTarget find_resume_target(const Invocation& invocation);
// As above, over the disk's directory.
ResumeTarget find_resume_target(const console::Disk& disk, const Invocation& invocation);

using Environment = std::function<const char*(const char*)>;

// The invocation the arguments ask for; the environment gives TALLYNET_PRINTER,
// TALLYNET_CAPS_LOCK, TALLYNET_CHECK_IN_AIDS and TALLYNET_FILL_FROM_LICENCES, which the options override.
Invocation parse_invocation(const std::vector<std::string>& arguments,
                            const Environment& environment);

// Runs what is not the screens: the usage, the version, a usage error, a subcommand.
// Writes to standard output and error; gives the exit status (0, 1 on a fault, 2 on a
// usage error).
int run_without_screens(const Invocation& invocation);

}  // namespace commands
