#include "netlog/identity_lines.h"
#include "flow/net_record.h"
#include "netops/netops.h"
#include "netops/roster_entry.h"

namespace netops {
namespace {

constexpr int page_size = 4;
constexpr int more_row = 23;
constexpr int more_column = 40;

void show_more_mark(flow::Program& program) {
  program.console.screen.locate(more_row, more_column);
  program.screen().text(">> MORE <<");
}

}  // namespace

void show_roster_entry(console::PrintChannel& out, int n, const netlog::RosterEntry& entry) {
  netlog::print_identity_line(out, {.number = n, .gap = netlog::NumberGap::blank}, entry);
  // Summary and status keep their own leading blanks after the indent.
  out.text("   ").text(entry.traffic_summary).end_line();
  out.text("   ").text(entry.status_line).end_line();
  out.end_line();
}

// Where the next page starts and whether the pending roger stays are the net's: a change of
// either is recorded, so that a resumed net goes on where this one stood.
void record_reading(flow::Program& program, int next_page_start, bool roger_cleared) {
  roger_cleared = roger_cleared && program.pending_roger != 0;
  if (next_page_start == program.roster_page_start && !roger_cleared) return;
  flow::record(program, netlog::RosterRead{next_page_start, roger_cleared});
}

RosterPageDrawn draw_roster_page(flow::Program& program, int start) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line("                     <<  NET MEMBERS  >>").line();
  int count = program.roster.count();
  for (int n = start; n <= count; ++n) {
    show_roster_entry(out, n, program.roster.at(n));
    if (n % page_size == 0 && n != count) {
      show_more_mark(program);
      return {n + 1 > count ? 1 : n + 1, false};
    }
  }
  if (count > page_size) show_more_mark(program);
  return {1, true};
}

flow::ScreenId show_roster_page(flow::Program& program) {
  int start = program.roster_from_top ? 1 : program.roster_page_start;
  program.roster_from_top = false;
  RosterPageDrawn drawn = draw_roster_page(program, start);
  // A page break leaves a pending check-in pending: Enter still rogers it.
  record_reading(program, drawn.next_start, drawn.reached_end);
  return flow::ScreenId::roster_prompt;
}

}  // namespace netops
