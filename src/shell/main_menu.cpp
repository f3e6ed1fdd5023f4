#include "shell/main_menu.h"

#include <string>

#include "shell/configuration.h"

namespace shell {

flow::ScreenId restart_program(flow::Program& program) {
  program.console.close_files();
  program.reset();
  return flow::ScreenId::main_menu;
}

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
