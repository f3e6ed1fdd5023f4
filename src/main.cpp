// TallyNet: the net control station's program. Reads the arguments, sets up the real
// terminal, disk, clock and printer, runs the screens, and on every way out restores the
// terminal, leaves the last screen readable and reports what ended the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "console/console.h"
#include "curses/curses_terminal.h"
#include "flow/program.h"
#include "follow/follow_command.h"
#include "licences/licence_database.h"
#include "licences/licence_fault.h"
#include "platform/clock.h"
#include "platform/fatal_error.h"
#include "platform/install_location.h"
#include "shell/configuration.h"
#include "shell/screen_table.h"
#include "terminal/caps_lock_keyboard.h"

namespace {

// Runs the program; gives the exit status and the report to show after the last screen. The
// notes are shown on resume's first screen, or the first at the foot of the main menu.
int run(console::Console& console, const commands::Invocation& options,
        const members::LicenceBook* licences, std::string& report,
        std::optional<netlog::ResumePlan> plan, std::vector<std::string> notes) {
  flow::Program program(console);
  program.check_in_aids = options.check_in_aids;
  program.licences = licences;
  program.fill_from_licences = options.fill_from_licences;
  try {
    if (options.resume) {
      program.resume.notes = std::move(notes);
      shell::resume_program(program, options.resume_log, options.resume_ncs, std::move(plan));
    } else {
      shell::run_program(program, notes.empty() ? std::string() : notes.front());
    }
    return EXIT_SUCCESS;
  } catch (const console::PlatformFault& fault) {
    report = fault.report();
    std::string advice = shell::missing_configuration_advice(
        fault, console::installed_directory(TALLYNET_EXAMPLES_BELOW_PREFIX));
    if (!advice.empty()) report += "\n" + advice;
  } catch (const console::ProgramStop& stop) {
    return stop.exit_status;
  } catch (const console::SignalStop& stop) {
    report = stop.end_of_input ? "ended by hang-up: end of input"
                               : std::string("ended by signal ") + strsignal(stop.signal_number);
  } catch (const std::bad_alloc&) {
    report = "out of memory";
  } catch (const std::exception& error) {
    // Nothing should get here; if anything does, the terminal is still restored.
    report = std::string("internal error: ") + error.what();
  }
  return EXIT_FAILURE;
}

// A licence database that cannot be read turns the licence aid and the filling off, never
// the net: the operator is told before the screens start and at the foot of the first one
// (the file by its own name there, as the row is short). Gives nothing then.
std::unique_ptr<licences::LicenceDatabase> open_licence_database(std::string& note) {
  const std::string path = licences::licence_database_path("", std::getenv);
  try {
    return licences::LicenceDatabase::open(path);
  } catch (const licences::LicenceFault& fault) {
    std::fprintf(stderr,
                 "tallynet: %s; the net runs without the licence aid (move it away, or import "
                 "the licences again)\n",
                 fault.what());
    std::string said = fault.what();
    if (!path.empty() && said.rfind(path, 0) == 0)
      said = std::filesystem::path(path).filename().string() + said.substr(path.size());
    note = "LICENCE AID OFF - " + said;
    return nullptr;
  }
}

// Closing after a fault or a signal must not fail the terminal's restoring.
void close_quietly(console::Console& console, std::string& report) {
  try {
    console.close_files();
  } catch (const console::PlatformFault& fault) {
    if (report.empty()) report = fault.report();
  } catch (const console::SignalStop& stop) {
    if (report.empty()) report = std::string("ended by signal ") + strsignal(stop.signal_number);
  } catch (const std::bad_alloc&) {
    if (report.empty()) report = "out of memory";
  }
}

// "tallynet follow ...": a net followed from its journal's stream, on the terminal.
int follow_net(const std::vector<std::string>& arguments) {
  std::string fault;
  std::optional<follow::FollowOptions> options = follow::parse_follow_options(arguments, fault);
  if (!options) {
    std::fputs(commands::usage_error_line(fault).c_str(), stderr);
    return 2;
  }
  console::install_signal_handlers();
  std::string report;
  int status = EXIT_FAILURE;
  try {
    status = follow::run_follow(
        *options, [] { return std::make_unique<console::CursesTerminal>(); }, report);
  } catch (const console::PlatformFault& fault) {
    report = "follow: " + fault.report();
  } catch (const console::SignalStop& stop) {
    report = stop.end_of_input ? "ended by hang-up: end of input"
                               : std::string("ended by signal ") + strsignal(stop.signal_number);
  } catch (const std::bad_alloc&) {
    report = "out of memory";
  }
  if (!report.empty()) {
    std::fprintf(stderr, "tallynet: %s\n", report.c_str());
    if (status == EXIT_SUCCESS) status = EXIT_FAILURE;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "follow") == 0)
    return follow_net(std::vector<std::string>(argv + 2, argv + argc));
  commands::Invocation options =
      commands::parse_invocation(std::vector<std::string>(argv + 1, argv + argc),
                                 [](const char* name) { return std::getenv(name); });
  if (options.action != commands::Invocation::Action::run_screens)
    return commands::run_without_screens(options);
  std::optional<netlog::ResumePlan> plan;
  std::vector<std::string> resume_notes;
  if (options.resume) {
    // A net that cannot be resumed is reported before the screens start; only what a log
    // lacks of its journal (a log rebuilt, a closed net's last lines) is written.
    commands::ResumeTarget target = commands::find_resume_target(options);
    for (const std::string& line : target.rebuilt)
      std::fprintf(stderr, "tallynet: resume: %s\n", line.c_str());
    if (!target.fault.empty()) {
      std::fprintf(stderr, "tallynet: %s\n", target.fault.c_str());
      return EXIT_FAILURE;
    }
    if (!target.completed.empty()) {
      std::fprintf(stderr, "tallynet: %s\n", target.completed.c_str());
      return EXIT_SUCCESS;
    }
    options.resume_log = target.log_name;
    plan = std::move(target.plan);
    resume_notes = std::move(target.rebuilt);
  }
  // The licence database, asked only by the aids and the filling.
  std::unique_ptr<licences::LicenceDatabase> licence_database;
  std::string licence_note;
  if (options.check_in_aids || options.fill_from_licences)
    licence_database = open_licence_database(licence_note);
  if (!licence_note.empty()) resume_notes.push_back(licence_note);
  console::install_signal_handlers();
  console::SystemClock clock;
  std::string report;
  int status = EXIT_FAILURE;
  try {
    console::CursesTerminal terminal;
    console::CapsLockKeyboard caps_lock(terminal);
    console::Keyboard& keyboard =
        options.caps_lock ? static_cast<console::Keyboard&>(caps_lock) : terminal;
    console::Console console(keyboard, terminal, clock, ".", options.printer);
    if (options.printer_utf8) console.printer.convert_to_utf8();
    status = run(console, options, licence_database.get(), report, std::move(plan),
                 std::move(resume_notes));
    close_quietly(console, report);
    if (!report.empty()) status = EXIT_FAILURE;
    terminal.restore_and_leave_screen(console.screen);
  } catch (const console::PlatformFault& fault) {
    report = fault.report();
  } catch (const std::bad_alloc&) {
    report = "out of memory";
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return status;
}
