#include "maintenance/shared.h"

#include <algorithm>

#include "console/line_entry.h"
#include "members/member_directory.h"
#include "members/member_file.h"

namespace maintenance {

int member_count(const flow::Program& program) {
  return std::max(program.maintenance.table.member_count(), 0);
}

void set_member_count(flow::Program& program, int count) {
  // The table counts its records, the members and the end entry behind them.
  program.maintenance.table.record_count = count + 1;
}

void pause_for_enter(flow::Program& program, std::string_view prompt) {
  console::enter_line(program.console, prompt);
}

void show_member_table_full(flow::Program& program) {
  program.screen().line("MAXIMUM OF 50 MEMBERS ARE NOW IN LIST ").line();
  pause_for_enter(program, "PRESS <ENTER> TO CONTINUE ");
}

void show_member(flow::Program& program, int entry) {
  const members::MemberRecord& member = program.maintenance.table.at(entry);
  program.console.screen.clear();
  auto& out = program.screen();
  out.text(member.callsign).zone().text(member.name).zone().text(member.location).zone();
  out.text(member.state_zip).end_line().line();
}

int find_member(const flow::Program& program, std::string_view typed, int from) {
  std::string callsign = members::fill_callsign(typed);
  for (int i = from; i <= member_count(program); ++i) {
    if (program.maintenance.table.at(i).callsign == callsign) return i;
  }
  return 0;
}

void report_member_not_found(flow::Program& program) {
  program.screen().line(">> Member NOT FOUND In NET MEMBER List <<").line();
  pause_for_enter(program, continue_prompt);
}

void rewrite_maintenance_file(flow::Program& program) {
  members::rewrite_member_file(program.console.disk, program.maintenance.designator,
                               program.maintenance.table, member_count(program));
}

bool hard_copy_on(const flow::Program& program) { return program.maintenance.hard_copy == "Y"; }

// Leaves printed_line_count alone; the caller adds the line.
void print_blank_line(flow::Program& program) { program.printer().text(" ").end_line(); }

void top_margin(flow::Program& program) {
  for (int i = 0; i < 6; ++i) print_blank_line(program);
  program.maintenance.printed_line_count += 6;
}

void fill_page(flow::Program& program) {
  if (!hard_copy_on(program)) return;
  for (int i = program.maintenance.printed_line_count; i < printer_page_lines; ++i)
    print_blank_line(program);
  program.maintenance.printed_line_count = 0;
}

}  // namespace maintenance
