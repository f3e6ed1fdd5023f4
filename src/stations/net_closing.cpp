#include "flow/net_record.h"
#include "netlog/log_records.h"
#include "stations/stations.h"

namespace stations {
namespace {

// The log takes the close record and the member list in one event; the screen shows the close
// line as the paper has it.
void write_close_record(flow::Program& program) {
  const std::string dtg = program.net.current_dtg;
  flow::record(program, netlog::NetClosed{dtg});
  netlog::write_close_record(program.screen(), netlog::Layout::paper, dtg);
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
  if (wants_hard_copy(program))
    netlog::write_member_list(program.printer(), netlog::Layout::paper, program.roster);
  // The log is complete on disk before the main menu comes up.
  program.console.close_files();
  return flow::ScreenId::restart;
}

}  // namespace stations
