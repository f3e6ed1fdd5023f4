/*
 * Runs the screens in one loop, so a change of screen never deepens the call stack.
 */
#include "flow/program.h"

namespace flow {

void run_screens(Program& program, ScreenId first,
                 const std::function<ScreenFunction(ScreenId)>& screen_for) {
  for (ScreenId id = first; id != ScreenId::quit;) id = screen_for(id)(program);
}

}  // namespace flow
