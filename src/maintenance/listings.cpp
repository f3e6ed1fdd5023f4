#include "console/line_entry.h"
#include "flow/member_file_stop.h"
#include "maintenance/maintenance.h"
#include "maintenance/shared.h"
#include "members/member_file.h"
#include "platform/directory_listing.h"
#include "platform/fatal_error.h"

namespace maintenance {
namespace {

constexpr std::string_view listing_pause = "  Press <ENTER> To Continue ";

// The listing of the pattern on a cleared screen; false when no name matches. A directory
// that cannot be read is reported and listed again after Enter, never retried unasked.
bool listed(flow::Program& program, std::string_view pattern) {
  auto& out = program.screen();
  for (;;) {
    program.console.screen.clear();
    out.line();
    try {
      if (!console::print_directory_listing(out, program.console.disk, pattern)) return false;
      out.line().line();
      return true;
    } catch (const console::PlatformFault& fault) {
      // The fault may come after part of the listing is out, so the report starts on a clean
      // screen.
      program.console.screen.clear();
      out.line().line(fault.report()).line();
      pause_for_enter(program, listing_pause);
    }
  }
}

void show_no_files(flow::Program& program, std::string_view message) {
  program.console.screen.clear();
  program.screen().line().text(message).end_line().line();
}

}  // namespace

// Returns once a member file is listed or Y is pressed. After Y the question's line is left open,
// so the caller's next text continues on it.
void list_member_files(flow::Program& program) {
  while (!listed(program, "*.DAT")) {
    show_no_files(program, "*** NO NET MEMBER Data (.DAT) Files In Directory *** ");
    program.screen().text("Is This The FIRST NET MEMBER Data File <Y/N> ");
    program.key = program.console.wait_key();
    if (program.key.is('Y')) return;
    program.screen().end_line();
    pause_for_enter(program, listing_pause);
  }
}

void list_log_files(flow::Program& program) {
  if (listed(program, "*.LOG")) return;
  show_no_files(program, "*** NO Net LOG (.LOG) Files In Directory *** ");
  program.screen().line();
  pause_for_enter(program, listing_pause);
}

std::optional<std::unique_ptr<console::FileLock>> load_maintenance_table(flow::Program& program,
                                                                         Rewrite rewrite) {
  program.maintenance.designator = console::enter_item(program.console, "Net Designator <31ABC> ");
  program.screen().line(">> LOADING MEMBER FILE <<");
  std::unique_ptr<console::FileLock> lock;
  if (rewrite == Rewrite::yes) {
    try {
      lock = members::lock_member_file(program.console.disk, program.maintenance.designator);
    } catch (const console::PlatformFault& fault) {
      program.screen().line().line(fault.report()).line();
      pause_for_enter(program, continue_prompt);
      return std::nullopt;
    }
  }
  program.maintenance.table = flow::require_end_record(
      program, members::load_member_file(program.console.disk, program.maintenance.designator));
  return lock;
}

}  // namespace maintenance
