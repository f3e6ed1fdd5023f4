// A running net over the fakes for the tests of the screens that work on one: the running
// DTG set, the printer on-line or not, the net log open, and readers of the log and printer
// bytes.
#pragma once
#include <string>
#include <utility>

#include "flow/program.h"
#include "flow/testing/program_fixture.h"

namespace flow::testing {

inline constexpr const char* log_name = "N1222214.LOG";

struct NetFixture : ProgramFixture {
  explicit NetFixture(int printer_online = 0, ScreenTable screens = {})
      : ProgramFixture(std::move(screens)) {
    net().net.current_dtg = "221437Z";
    net().net.printer_online = printer_online;
    console.log.open(console.disk, log_name);
  }
  void check_in(netlog::RosterEntry entry) { net().roster.append(std::move(entry)); }
  // The log bytes on disk, after everything printed to it so far was written.
  std::string log_bytes() {
    console.log.sync();
    return file(log_name);
  }
  std::string printed() {
    console.printer.flush();
    return printer_output();
  }
};

}  // namespace flow::testing
