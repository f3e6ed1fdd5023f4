#include <string>

#include "maintenance/maintenance.h"

namespace maintenance {
namespace {

const std::string box_border = std::string(15, ' ') + std::string(37, '*');
const std::string choice_indent(16, ' ');

void draw_menu(flow::Program& program) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line(box_border).line(std::string(15, ' ') + "*  FILE MAINTENANCE MODULE FOR NCS  *");
  out.line(box_border).line().line();
  for (const char* choice :
       {"<A>dd Member To NET MEMBER File ", "<C>reate New NET MEMBER File ",
        "<D>elete Member From NET MEMBER File ", "<E>dit Existing NET MEMBER File ",
        "<L>ist Existing NET MEMBER File ", "<P>rint LOG File ", "<M>ain Menu  "}) {
    out.line(choice_indent + choice);
  }
  out.line().line().line("           *** ALL INPUTS TO PROGRAM MUST BE IN UPPER-CASE ***").line();
  // No line end follows, so the cursor waits on row 17 at column 28, behind 16 blanks and the 11
  // characters of the prompt.
  out.text(choice_indent + "Selection: ");
}

// Runs the operation of the key. Nothing when the menu comes back; the screen that follows
// when the operation leaves the module.
std::optional<flow::ScreenId> run_choice(flow::Program& program, const console::Key& key) {
  if (key.is('C')) {
    list_member_files(program);
    create_member_file(program);
    list_member_file(program);
  } else if (key.is('L') || key.is('E') || key.is('A') || key.is('D')) {
    list_member_files(program);
    // Held from the load to the rewrite, so that no other copy's edit is lost.
    auto lock = load_maintenance_table(program, key.is('L') ? Rewrite::no : Rewrite::yes);
    // This tests the optional and not the pointer inside it; an optional holding a null pointer
    // goes on to the operation.
    if (!lock) return std::nullopt;
    if (key.is('L')) list_member_file(program);
    if (key.is('E')) edit_members(program);
    if (key.is('A')) return add_members(program);
    if (key.is('D')) delete_members(program);
  } else if (key.is('P')) {
    list_log_files(program);
    print_log_file(program);
  } else if (key.is('M')) {
    program.console.close_files();
    return flow::ScreenId::restart;
  }
  // Keys that name no choice also end here, and the menu is simply drawn again.
  return std::nullopt;
}

}  // namespace

flow::ScreenId maintenance_menu(flow::Program& program) {
  program.maintenance.printed_line_count = 0;
  program.maintenance.hard_copy.clear();
  program.maintenance.designator.clear();
  for (;;) {
    draw_menu(program);
    program.key = program.console.wait_key();
    if (auto leave = run_choice(program, program.key)) return *leave;
  }
}

}  // namespace maintenance
