// The pause several screens end with before the roster page comes back.
#pragma once
#include "flow/program.h"

namespace flow {

// "Press <ENTER> To Return To Check-In Routine" and a line entry, then the roster page.
ScreenId return_to_roster_pause(Program& program);

}  // namespace flow
