// Binds every screen id to the function that shows that screen.
#pragma once
#include <optional>
#include <string>

#include "flow/program.h"

namespace shell {

flow::ScreenFunction screen_for(flow::ScreenId id);

// Runs the program from its start (the full restart) until "Q" at the main menu; a note
// given stands once at the foot of the first main menu.
void run_program(flow::Program& program, const std::string& start_up_note = {});

// Runs the program from the resume of the net in the log, handing it to the relief net
// control station when one is named, until "Q" at the main menu. A plan made before is taken
// where the files are still as it found them.
void resume_program(flow::Program& program, const std::string& log_name,
                    const std::string& ncs_callsign,
                    std::optional<netlog::ResumePlan> plan = std::nullopt);

}  // namespace shell
