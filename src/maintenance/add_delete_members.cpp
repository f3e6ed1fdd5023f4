#include <string>

#include "console/line_entry.h"
#include "maintenance/maintenance.h"
#include "maintenance/shared.h"
#include "members/member_record.h"

namespace maintenance {
namespace {

// One line entry and the blank line below it.
std::string take_item(flow::Program& program, std::string_view prompt) {
  std::string item = console::enter_item(program.console, prompt);
  program.screen().line();
  return item;
}

void add_member(flow::Program& program, std::string callsign) {
  set_member_count(program, member_count(program) + 1);
  members::MemberRecord& member = program.maintenance.table.at(member_count(program));
  member.callsign = std::move(callsign);
  program.screen().line();
  member.name = take_item(program, "Name: ");
  member.location = take_item(program, "Location: ");
  member.state_zip = take_item(program, "State/ZIP ");
}

// The Y/N question; true when the entry was marked deleted.
bool confirm_delete(flow::Program& program, int entry) {
  for (;;) {
    program.screen().text("Is This The Member To DELETE ?  <Y/N> ");
    program.key = program.console.wait_key();
    if (program.key.is('Y')) {
      program.maintenance.table.at(entry).callsign = members::deleted_marker;
      return true;
    }
    if (program.key.is('N')) return false;
  }
}

// Offers each member with the typed callsign in turn; true when one was deleted.
bool delete_one_of(flow::Program& program, std::string_view typed) {
  // Entry 0 means no further match. Searching on from entry + 1 lets a refused member give way to
  // a later one with the same callsign.
  for (int entry = find_member(program, typed); entry != 0;
       entry = find_member(program, typed, entry + 1)) {
    show_member(program, entry);
    if (confirm_delete(program, entry)) return true;
  }
  // Also reached when every match was refused, so the caller reports "not found" in that case too.
  return false;
}

}  // namespace

std::optional<flow::ScreenId> add_members(flow::Program& program) {
  auto& out = program.screen();
  for (;;) {
    program.console.screen.clear();
    // Catches a table that is full on arrival, where nothing is written, and the pass after the
    // last free entry was filled.
    if (member_count(program) >= members::max_members) {
      show_member_table_full(program);
      return flow::ScreenId::main_menu;
    }
    out.line("Input Information On Member To Be ADDed: ").line();
    std::string callsign = console::enter_item(program.console, "Callsign:     <ENTER> = Done ");
    if (callsign.empty()) {
      rewrite_maintenance_file(program);
      return std::nullopt;
    }
    add_member(program, std::move(callsign));
    // The next pass returns at the limit without reaching the Enter branch, so the full table is
    // written here.
    if (member_count(program) == members::max_members) rewrite_maintenance_file(program);
  }
}

void delete_members(flow::Program& program) {
  for (;;) {
    program.console.screen.clear();
    program.screen().line();
    std::string typed =
        console::enter_item(program.console, "Member Callsign To DELETE:      <ENTER> = Done ");
    if (typed.empty()) break;
    if (!delete_one_of(program, typed)) report_member_not_found(program);
  }
  rewrite_maintenance_file(program);
}

}  // namespace maintenance
