#include "shell/main_menu.h"

#include <string>

#include "shell/configuration.h"

#ifndef TALLYNET_VERSION
#define TALLYNET_VERSION "0.1.0"
#endif

namespace shell {
namespace {

constexpr int banner_inner_width = 41;
const std::string banner_indent(14, ' ');

std::string boxed(const std::string& inner) { return banner_indent + "*" + inner + "*"; }

std::string centred(const std::string& text) {
  int room = banner_inner_width - static_cast<int>(text.size());
  int left = room / 2;
  return std::string(left, ' ') + text + std::string(room - left, ' ');
}

}  // namespace

const char* edition_text() { return "Edition " TALLYNET_VERSION " - December 2026"; }

void print_banner(console::PrintChannel& out) {
  std::string border = banner_indent + std::string(banner_inner_width + 2, '*');
  std::string blank = boxed(std::string(banner_inner_width, ' '));
  out.line(border).line(blank);
  out.line(boxed("        QUILLO NET CONTROL PROGRAM       "));
  out.line(blank).line(boxed(centred(edition_text()))).line(blank);
  out.line(border).line();
}

flow::ScreenId restart_program(flow::Program& program) {
  program.console.close_files();
  program.reset();
  return flow::ScreenId::main_menu;
}

flow::ScreenId show_main_menu(flow::Program& program) {
  Colours colours = read_configuration(program.console.disk);
  program.foreground_colour = colours.foreground;
  program.background_colour = colours.background;
  console::Screen& screen = program.console.screen;
  screen.set_colours(colours.foreground, colours.background);
  screen.clear();
  auto& out = program.screen();
  out.line();
  print_banner(out);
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
