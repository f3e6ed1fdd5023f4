#include <string>

#include "console/line_entry.h"
#include "maintenance/maintenance.h"
#include "maintenance/shared.h"
#include "members/member_record.h"

namespace maintenance {
namespace {

void ask_hard_copy(flow::Program& program) {
  for (;;) {
    program.console.screen.clear();
    program.maintenance.printed_line_count = 0;
    program.screen().text("Hard-Copy To Page Printer <Y/N> ");
    program.key = program.console.wait_key();
    if (program.key.is('Y') || program.key.is('N')) {
      program.maintenance.hard_copy = program.key.text();
      return;
    }
  }
}

void print_heading(flow::Program& program) {
  const std::string& designator = program.maintenance.designator;
  program.printer().tab(8).text("NET MEMBER FILE - NET ").text(designator);
  program.printer().text("           (N").text(designator).text(".DAT)").end_line();
  print_blank_line(program);
  program.maintenance.printed_line_count += 2;
}

// Screen and paper share this layout. Number 10 is written as " 10 . " in columns 8 to 13, so the
// callsign at 14 follows directly.
void member_line(console::PrintChannel& out, int i, const members::MemberRecord& member) {
  out.tab(8).number(i).text(". ").tab(14).text(member.callsign).tab(24).text(member.name);
  out.tab(37).text(member.location).tab(60).text(member.state_zip).end_line();
}

void deleted_line(console::PrintChannel& out, int i, const members::MemberRecord& member) {
  out.tab(8).number(i).text(". ").tab(24).text(member.name).tab(37).text("DELETED").end_line();
}

void list_entry(flow::Program& program, int i) {
  const members::MemberRecord& member = program.maintenance.table.at(i);
  if (member.callsign == members::deleted_marker) {
    if (hard_copy_on(program)) deleted_line(program.printer(), i, member);
    deleted_line(program.screen(), i, member);
  }
  member_line(program.screen(), i, member);
  if (!hard_copy_on(program)) return;
  member_line(program.printer(), i, member);
  print_blank_line(program);
  program.maintenance.printed_line_count += 2;
  // Pages after the first carry neither margin nor heading.
  if (program.maintenance.printed_line_count > printer_page_body) fill_page(program);
}

}  // namespace

void list_member_file(flow::Program& program) {
  ask_hard_copy(program);
  if (hard_copy_on(program)) top_margin(program);
  auto& out = program.screen();
  out.end_line().text("Listing File - N").text(program.maintenance.designator).text(".DAT");
  out.end_line().line();
  if (hard_copy_on(program)) print_heading(program);
  for (int i = 1; i <= member_count(program); ++i) {
    if (program.maintenance.table.at(i).callsign == members::end_marker) break;
    list_entry(program, i);
  }
  fill_page(program);
  out.line();
  pause_for_enter(program, continue_prompt);
}

}  // namespace maintenance
