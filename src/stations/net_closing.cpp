#include "netlog/identity_lines.h"
#include "flow/net_record.h"
#include "stations/stations.h"

namespace stations {
namespace {

// The log takes the close record and the member list in one event; on the printer and the
// screen the DTG follows directly.
void write_close_record(flow::Program& program) {
  const std::string& dtg = program.net.current_dtg;
  flow::record(program, netlog::NetClosed{dtg});
  if (program.printing()) {
    program.printer().text("* NET CLOSED ").text(dtg).end_line().line(" ");
  }
  program.screen().text("* NET CLOSED ").text(dtg).end_line().line(" ");
}

// The printed list sets its columns by tab stops, so the callsign keeps column 5 from entry 10.
void print_member_list(flow::Program& program) {
  auto& out = program.printer();
  out.line("           <NET MEMBERS> ").line(" ");
  for (int n = 1; n <= program.roster.count(); ++n) {
    netlog::print_columned_identity(out, n, program.roster.at(n));
    out.line(" ");
  }
  out.line(" ").line(" ");
}

// The question is asked only when there is a printer to make the copy on.
bool wants_hard_copy(flow::Program& program) {
  if (!program.printing()) return false;
  program.screen().text("Do You Want Hard-Copy Of Net Members <Y/N> ");
  program.key = program.console.wait_key();
  return program.key.is('Y');
}

}  // namespace

flow::ScreenId close_net(flow::Program& program) {
  write_close_record(program);
  if (wants_hard_copy(program)) print_member_list(program);
  // The log is complete on disk before the main menu comes up.
  program.console.close_files();
  return flow::ScreenId::restart;
}

}  // namespace stations
