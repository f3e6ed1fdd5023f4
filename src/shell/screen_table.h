// Binds every screen id to the function that shows that screen.
#pragma once
#include "flow/program.h"

namespace shell {

flow::ScreenFunction screen_for(flow::ScreenId id);

// Runs the program from its start (the full restart) until "Q" at the main menu.
void run_program(flow::Program& program);

}  // namespace shell
