#include <string>

#include "console/line_entry.h"
#include "flow/identity_lines.h"
#include "members/member_directory.h"
#include "netops/check_in_aids.h"
#include "netops/netops.h"
#include "traffic/traffic_filing.h"

namespace netops {
namespace {

using flow::ScreenId;
using traffic::TrafficTarget;

void show_listing_screen(flow::Program& program) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line().line().line();
  out.text("    ").text(program.entry).text(":    ").text(program.traffic_summary).end_line();
  out.line();
  out.line("LISTING: <P->riority   <R->outine   <C->ontacts   <ENTER>=Done/No Traffic");
  show_listing_aid(program);
}

// Files the line as the list's next item and in the summary; false when the list is full.
bool file_traffic_line(flow::Program& program, const TrafficTarget& target,
                       const std::string& line) {
  if (!target.list->append(program.entry + " " + line)) return false;
  program.traffic_summary += target.summary_indent + line;
  return true;
}

void show_check_in(console::PrintChannel& out, int n, const flow::RosterEntry& e) {
  out.line();
  flow::print_identity_line(out, {.number = n, .gap = flow::NumberGap::callsign_column}, e);
  out.text(" ").zone().text(e.traffic_summary).end_line();
  out.line(e.status_line);
}

// The printer lines up its own columns; the net control station has no summary line.
void print_check_in(console::PrintChannel& out, int n, const flow::RosterEntry& e) {
  flow::print_columned_identity(out, n, e);
  if (!e.traffic_summary.empty()) out.tab(5).text(e.traffic_summary).end_line();
  out.tab(5).text(e.status_line).end_line();
  out.text(" ").end_line();
}

void log_check_in(console::PrintChannel& out, int n, const flow::RosterEntry& e) {
  flow::print_identity_line(out, {.number = n, .gap = flow::NumberGap::full_stop}, e);
  if (!e.traffic_summary.empty()) out.line(e.traffic_summary);
  out.line(e.status_line);
}

}  // namespace

ScreenId check_in_listing(flow::Program& program) {
  show_listing_screen(program);
  for (;;) {
    std::string line = console::enter_whole_line(program.console, " ?", listing_aid(program));
    std::optional<TrafficTarget> target = traffic::traffic_target_for(program, line);
    if (!target) break;
    // A refused line leaves the screen as it is, so the message stays above the next prompt.
    if (file_traffic_line(program, *target, line)) {
      show_listing_screen(program);
    } else {
      program.screen().line(traffic::list_full_message(*target));
      hide_listing_aid(program);
    }
  }
  program.traffic_summary += "   ";
  program.status_line = "   * IN " + program.net.current_dtg + " ";
  record_check_in(program);
  return ScreenId::roster_prompt;
}

void record_check_in(flow::Program& program) {
  program.found_member = members::lookup_member(program.directory, program.entry);
  const members::FoundMember& m = program.found_member;
  flow::RosterEntry entry{m.callsign, m.name, m.location, m.state_zip,
                          program.traffic_summary, program.status_line, program.net.current_dtg};
  // The callsign prompt refuses a check-in the roster has no room for, so this never fails.
  if (!program.roster.append(entry)) return;
  program.pending_roger = 1;
  int n = program.roster.count();
  program.console.screen.clear();
  show_check_in(program.screen(), n, entry);
  if (program.printing()) print_check_in(program.printer(), n, entry);
  log_check_in(program.log(), n, entry);
}

}  // namespace netops
