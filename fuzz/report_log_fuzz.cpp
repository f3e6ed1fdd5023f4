// The report's reader of net logs over any bytes: every log is read into events or refused
// with a named fault, never anything else; the events of a net it reads apply to a net's
// state, and every form made of them is whole (the ICS-309 and ICS-214 pages of 66 lines,
// the radiogram of a closed net, a totals row).
#include <cstdint>
#include <string>

#include "commands/command_fault.h"
#include "commands/report/ics214.h"
#include "commands/report/ics309.h"
#include "commands/report/net_report.h"
#include "commands/report/radiogram.h"
#include "commands/report/totals.h"
#include "fuzz/fuzz_support.h"
#include "netlog/net_reading.h"

namespace {

// Every page of the form is 66 lines.
void require_pages(const std::string& form) {
  size_t lines = 0;
  for (char c : form) {
    if (c == '\n') ++lines;
    if (c == '\f') fuzz::require(lines % commands::page_lines == 0, "pages of 66 lines");
  }
  fuzz::require(lines > 0 && lines % commands::page_lines == 0, "pages of 66 lines");
}

void check_forms(const netlog::NetReading& net) {
  commands::NetTally tally = commands::tally_net(net, "N1210086.LOG", {2026, 12, 24, 17, 6}, true);
  netlog::NetState state;
  for (const netlog::Event& event : net.events) netlog::apply(state, event);
  fuzz::require(tally.check_in_count == state.roster.count(), "every check-in is an entry");
  fuzz::require(tally.qni() <= tally.check_in_count + static_cast<int>(tally.net_controls.size()),
                "QNI counts the stations of the entries and the net control stations");
  const console::ClockReading now{2026, 12, 24, 17, 6, 0, 0};
  try {
    require_pages(commands::ics309_form(net, tally, {"", "", "", "", now, now}));
    require_pages(commands::ics214_form(net, tally, {"", "", "", "", now, now}));
  } catch (const commands::CommandFault&) {
    // Only header values longer than a typed line can leave the page no room.
    bool long_call = tally.net.net_call.size() > 255;
    for (const commands::NetControl& control : tally.net_controls)
      long_call = long_call || control.callsign.size() > 255;
    fuzz::require(long_call, "a form is made");
    return;
  }
  commands::ics309_csv_rows(net, tally);
  commands::report_block(tally, 1, "N1210086.LOG");
  commands::report_csv_rows(tally, 1);
  commands::Totals totals(false);
  totals.add(tally, "N1210086.LOG");
  totals.text();
  try {
    commands::radiogram_text(tally, {"", "PLACE", 1});
    commands::draw_pages_as_text(
        {commands::radiogram_page(commands::radiogram_of(tally, {"", "PLACE", 1}), 1, 1)});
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
