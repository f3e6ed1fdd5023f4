#include <string>

#include "console/line_entry.h"
#include "maintenance/maintenance.h"
#include "maintenance/shared.h"
#include "members/member_record.h"

namespace maintenance {
namespace {

struct ReplaceableItem {
  char key;
  const char* label;
  const char* prompt;
  std::string members::MemberRecord::*item;
};

constexpr ReplaceableItem replaceable_items[] = {
    {'C', "Callsign - ", "NEW Callsign: ", &members::MemberRecord::callsign},
    {'N', "Name - ", "NEW Name: ", &members::MemberRecord::name},
    {'L', "Location - ", "NEW Location: ", &members::MemberRecord::location},
    {'S', "State/ZIP - ", "NEW State/ZIP: ", &members::MemberRecord::state_zip},
};

void show_item_menu(flow::Program& program) {
  auto& out = program.screen();
  out.line("Which Item To Replace ?    <ENTER> = Done ").line();
  out.line("      <C>allsign ").line("      <N>ame ").line("      <L>ocation ");
  out.line("      <S>tate/ZIP ").line();
}

// The item of the key, reading keys until one names an item; nothing for Enter. Any other
// key is passed over, so that a slip of the finger changes nothing.
const ReplaceableItem* choose_item(flow::Program& program) {
  for (;;) {
    program.key = program.console.wait_key();
    if (program.key.is(static_cast<char>(console::key_enter))) return nullptr;
    for (const ReplaceableItem& item : replaceable_items) {
      if (program.key.is(item.key)) return &item;
    }
  }
}

// Replaces items of the entry until Enter; a replacement is kept as typed.
void replace_items(flow::Program& program, int entry) {
  show_member(program, entry);
  for (;;) {
    show_item_menu(program);
    const ReplaceableItem* chosen = choose_item(program);
    if (chosen == nullptr) return;
    std::string& current = program.maintenance.table.at(entry).*(chosen->item);
    program.screen().text(chosen->label).text(current);
    std::string answer = console::enter_item(program.console, chosen->prompt);
    if (!answer.empty()) current = answer;
    show_member(program, entry);
  }
}

}  // namespace

void edit_members(flow::Program& program) {
  for (;;) {
    program.console.screen.clear();
    program.screen().line();
    std::string typed =
        console::enter_item(program.console, "Member Callsign To Edit:     <ENTER> = Done ");
    if (typed.empty()) break;
    int entry = find_member(program, typed);
    if (entry == 0) {
      report_member_not_found(program);
      continue;
    }
    replace_items(program, entry);
  }
  rewrite_maintenance_file(program);
}

}  // namespace maintenance
