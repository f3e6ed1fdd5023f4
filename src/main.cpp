// TallyNet: the net control station's program. Reads the arguments, sets up the real
// terminal, disk, clock and printer, runs the screens, and on every way out restores the
// terminal, leaves the last screen readable and reports what ended the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "console/fatal_error.h"
#include "flow/program.h"
#include "shell/screen_table.h"

namespace {

constexpr const char* default_printer = "TALLYNET.PRN";

struct Options {
  std::string printer = default_printer;
  bool help = false;
  bool version = false;
  std::string error;
};

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "usage: tallynet [--printer DEST] [--help] [--version]\n"
               "  Runs the net control program in the current directory.\n"
               "  --printer DEST  where printed output goes: a file or device path that is\n"
               "                  appended to, or |command to pipe it to a spooler (|lp).\n"
               "                  TALLYNET_PRINTER means the same; the option wins.\n"
               "                  Default: the file %s in the current directory.\n",
               default_printer);
}

Options parse_options(int argc, char** argv) {
  Options options;
  if (const char* env = std::getenv("TALLYNET_PRINTER"); env != nullptr && *env != '\0') {
    options.printer = env;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--printer") {
      if (i + 1 == argc) {
        options.error = "--printer needs a destination";
        break;
      }
      options.printer = argv[++i];
    } else if (arg.rfind("--printer=", 0) == 0) {
      options.printer = arg.substr(std::strlen("--printer="));
    } else {
      options.error = "unknown argument: " + arg;
    }
  }
  if (options.error.empty() && (options.printer.empty() || options.printer == "|"))
    options.error = "--printer needs a destination";
  return options;
}

// Runs the program; gives the exit status and the report to show after the last screen.
int run(console::Console& console, std::string& report) {
  flow::Program program(console);
  try {
    shell::run_program(program);
    return EXIT_SUCCESS;
  } catch (const console::PlatformFault& fault) {
    report = fault.report();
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

}  // namespace

int main(int argc, char** argv) {
  Options options = parse_options(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "tallynet: %s\n", options.error.c_str());
    print_usage(stderr);
    return 2;
  }
  if (options.help) {
    print_usage(stdout);
    return EXIT_SUCCESS;
  }
  if (options.version) {
    std::printf("tallynet %s\n", TALLYNET_VERSION);
    return EXIT_SUCCESS;
  }
  console::install_signal_handlers();
  console::SystemClock clock;
  std::string report;
  int status = EXIT_FAILURE;
  try {
    console::CursesTerminal terminal;
    console::Console console(terminal, terminal, clock, ".", options.printer);
    status = run(console, report);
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
