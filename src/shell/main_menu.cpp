#include "shell/main_menu.h"

#include <string>

#include "shell/configuration.h"

namespace shell {

flow::ScreenId restart_program(flow::Program& program) {
  program.console.close_files();
  program.reset();
  return flow::ScreenId::main_menu;
}

namespace {

constexpr int note_row = 24;

// The line at the foot of the menu; the cursor stays where the menu waits.
void show_start_up_note(flow::Program& program) {
  if (program.start_up_note.empty()) return;
  console::Screen& screen = program.console.screen;
  int row = screen.row(), column = screen.column();
  screen.locate(note_row, 1);
  program.screen().text(program.start_up_note.substr(0, 79));
  screen.locate(row, column);
  program.start_up_note.clear();
}

}  // namespace

flow::ScreenId show_main_menu(flow::Program& program) {
  Colours colours = read_configuration(program.console.disk);
  console::Screen& screen = program.console.screen;
  screen.set_colours(colours.foreground, colours.background);
  screen.clear();
  auto& out = program.screen();
  out.line();
  flow::print_banner(out);
  out.line("              <F>ile Maintenance          <R>un NCS Program ").line();
  out.line("              <P>rint LOG File            <Q>uit To MSDOS");
  out.text(std::string(17, ' '));
  show_start_up_note(program);
  program.key = program.console.wait_key();
  if (program.key.is('F') || program.key.is('P')) return flow::ScreenId::maintenance_menu;
  if (program.key.is('R')) return flow::ScreenId::net_setup;
  if (program.key.is('Q')) {
    program.console.close_files();
    return flow::ScreenId::quit;
  }
  return flow::ScreenId::restart;
}

}  // namespace shell
