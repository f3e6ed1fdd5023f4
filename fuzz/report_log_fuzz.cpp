// The report's reader of net logs over any bytes: every log is read into events or refused
// with a named fault, never anything else; the events of a net it reads apply to a net's
// state, and every form made of them is whole (the ICS-309 pages of 66 lines, the radiogram
// of a closed net, a totals row).
#include <cstdint>
#include <string>

#include "commands/command_fault.h"
#include "commands/report/ics309.h"
#include "commands/report/net_report.h"
#include "commands/report/radiogram.h"
#include "commands/report/totals.h"
#include "fuzz/fuzz_support.h"
#include "netlog/net_reading.h"

namespace {

void check_forms(const netlog::NetReading& net) {
  commands::NetTally tally = commands::tally_net(net, "N1210086.LOG", {2026, 12, 24, 17, 6}, true);
  netlog::NetState state;
  for (const netlog::Event& event : net.events) netlog::apply(state, event);
  fuzz::require(tally.qni() == state.roster.count(), "QNI counts every check-in");
  std::string form;
  try {
    form = commands::ics309_form(net, tally, {"", "", {2026, 12, 24, 17, 6}});
  } catch (const commands::CommandFault&) {
    // Only header values longer than a typed line can leave the page no room.
    fuzz::require(tally.net.net_call.size() > 255 || tally.ncs.size() > 255, "a form is made");
    return;
  }
  size_t lines = 0;
  for (char c : form) {
    if (c == '\n') ++lines;
    if (c == '\f') fuzz::require(lines % commands::ics309_page_lines == 0, "pages of 66 lines");
  }
  fuzz::require(lines > 0 && lines % commands::ics309_page_lines == 0, "pages of 66 lines");
  commands::ics309_csv_rows(net, tally);
  commands::report_block(tally, 1, "N1210086.LOG");
  commands::report_csv_rows(tally, 1);
  commands::Totals totals(false);
  totals.session(tally, "N1210086.LOG");
  try {
    commands::radiogram_text(tally, {"", "", 1});
  } catch (const commands::CommandFault&) {
    fuzz::require(!tally.qtr(), "only a net without its close time has no radiogram");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string log(fuzz::as_text(data, size));
  netlog::LineReader lines(netlog::read_from(log), "N1210086.LOG",
                           netlog::LineReader::Ends::crlf_to_ctrl_z);
  try {
    netlog::read_log_nets(lines, [](netlog::NetReading&& net) { check_forms(net); });
  } catch (const netlog::ReadFault& fault) {
    fuzz::require(std::string(fault.what()).rfind("N1210086.LOG line ", 0) == 0,
                  "a refused log names the line");
  }
  return 0;
}
