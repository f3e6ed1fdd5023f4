#include "console/line_entry.h"
#include "netops/netops.h"

namespace netops {
namespace {

// "N" and "L" are left out: the roster prompt's command line names them.
constexpr const char* command_lines[] = {
    "<P>RIORITY Traffic Handling",  "<R>OUTINE Traffic Handling",
    "<C>ONTACTS Handling",          "<M>istaken Callsign Change",
    "<I>nfo - Member Comments",     "<A>dd Traffic For Member",
    "<S>earch For Specific Member", "<Q>uit Member (Close Member Station)",
    "<H>ELP List (This List)",
};

}  // namespace

flow::ScreenId show_command_list(flow::Program& program) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line().line(">> LIST OF COMMANDS <<").line();
  for (const char* command : command_lines) out.line(command).line();
  // Whatever is typed here is ignored, a command letter included.
  console::enter_line(program.console, "Press <ENTER> To Continue ");
  // The roster page goes on from where the last page stopped.
  return flow::ScreenId::roster_page;
}

}  // namespace netops
