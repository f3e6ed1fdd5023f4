#include "flow/roster_pause.h"

#include "console/line_entry.h"

namespace flow {

ScreenId return_to_roster_pause(Program& program) {
  // Whatever is typed here is ignored.
  console::enter_line(program.console, "Press <ENTER> To Return To Check-In Routine");
  return ScreenId::roster_page;
}

}  // namespace flow
