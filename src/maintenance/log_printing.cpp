#include <string>

#include "console/line_entry.h"
#include "maintenance/maintenance.h"
#include "maintenance/shared.h"
#include "platform/disk.h"

namespace maintenance {
namespace {

constexpr int max_items_per_run = 30000;
// The screen pauses once more items than this were shown since the last pause.
constexpr int items_per_screen = 20;

void ask_hard_copy(flow::Program& program) {
  do {
    program.screen().text("Hard-Copy Of LOG To Printer ? <Y/N> ");
    program.key = program.console.wait_key();
  } while (!program.key.is('Y') && !program.key.is('N'));
  program.maintenance.hard_copy = program.key.text();
  if (hard_copy_on(program)) {
    pause_for_enter(program, "Set Printer To TOP-OF-FORM & Press <ENTER> ");
  }
}

// Shows and prints one item, filling out a full page and pausing a full screen.
void show_item(flow::Program& program, const std::string& item, int& screen_line_count) {
  program.screen().line(item);
  ++screen_line_count;
  if (hard_copy_on(program)) {
    program.printer().tab(5).text(item).end_line();
    ++program.maintenance.printed_line_count;
  }
  if (program.maintenance.printed_line_count > printer_page_body) {
    fill_page(program);
    top_margin(program);
  }
  if (screen_line_count > items_per_screen) {
    program.screen().line();
    pause_for_enter(program, continue_prompt);
    screen_line_count = 0;
  }
}

}  // namespace

void print_log_file(flow::Program& program) {
  std::string name = console::enter_item(program.console, "Net LOG Filename <N0730128> ");
  name += ".LOG";
  program.screen().line();
  program.console.close_files();
  console::TextItemReader log(program.console.disk, name);
  ask_hard_copy(program);
  program.maintenance.printed_line_count = 0;
  int screen_line_count = 0;
  if (hard_copy_on(program)) top_margin(program);
  for (int shown = 0; shown < max_items_per_run; ++shown) {
    if (log.at_end()) {
      fill_page(program);
      program.console.close_files();
      program.screen().line();
      pause_for_enter(program, continue_prompt);
      return;
    }
    show_item(program, log.read_item(), screen_line_count);
  }
  // The rest of a longer file is not shown.
  fill_page(program);
  program.console.close_files();
}

}  // namespace maintenance
