// The program shell: the full restart and the main menu with its key routing.
#pragma once
#include "flow/banner.h"
#include "flow/program.h"

namespace shell {

// Closes any open file, empties every value, then shows the main menu.
flow::ScreenId restart_program(flow::Program& program);

// Reads the configuration, applies the colours, shows the menu and routes one key.
flow::ScreenId show_main_menu(flow::Program& program);

}  // namespace shell
