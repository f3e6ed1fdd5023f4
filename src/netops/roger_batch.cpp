#include "console/line_entry.h"
#include "flow/net_record.h"
#include "netops/netops.h"
#include "netops/roster_entry.h"

namespace netops {
namespace {

constexpr int page_size = 4;

// The printer and the log get the marker only: each entry was logged at its check-in.
void record_roger_batch(flow::Program& program) {
  flow::record(program, netlog::RogerBatch{program.roster.count()});
}

void pause_for_next_page(flow::Program& program) {
  console::enter_line(program.console, "Press <ENTER> To Continue");
  program.console.screen.clear();
  program.screen().line(">>ROGER");
}

}  // namespace

flow::ScreenId roger_batch(flow::Program& program) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line(">>> ROGER THESE CHECK-INS:");
  int first = program.last_rogered + 1;
  record_roger_batch(program);
  out.line();
  int count = program.roster.count();
  // Pages follow the entry numbers (1-4, 5-8, ...), so the first page may be short.
  for (int i = first; i <= count; ++i) {
    show_roster_entry(out, i, program.roster.at(i));
    if (i != count && i % page_size == 0) pause_for_next_page(program);
  }
  return flow::ScreenId::roster_prompt;
}

}  // namespace netops
