// The program shell: the full restart, the main menu with its key routing, and the banner
// box that the set-up screens print again.
#pragma once
#include "console/print_channel.h"
#include "flow/program.h"

namespace shell {

// Closes any open file, empties every value, then shows the main menu.
flow::ScreenId restart_program(flow::Program& program);

// Reads the configuration, applies the colours, shows the menu and routes one key.
flow::ScreenId show_main_menu(flow::Program& program);

// Prints the banner box at the cursor, then one blank line.
void print_banner(console::PrintChannel& out);

// The edition line's text: the version and date of the program.
const char* edition_text();

}  // namespace shell
