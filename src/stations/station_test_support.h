// A running net built by hand for the tests of the station operations: a roster of stations
// with fields of full width, the running DTG, the net log open, and readers of the log and
// printer bytes.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "flow/program.h"
#include "shell/testing/program_fixture.h"

namespace stations::testing {

inline std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A directory member as a check-in records it: callsign 7, name 10, location 20, state/ZIP 14.
inline flow::RosterEntry member(const std::string& callsign, const std::string& name,
                                const std::string& location, const std::string& state_zip,
                                const std::string& status = "   * IN 221430Z ") {
  return {padded(callsign, 7),
          padded(name, 10),
          padded(location, 20),
          padded(state_zip, 14),
          "   ",
          status};
}

// A station not in the member file: the callsign as accepted and "???" three times.
inline flow::RosterEntry unknown_station(const std::string& callsign) {
  return {callsign, "???", "???", "???", "   ", "   * IN 221430Z "};
}

// The net control station as set-up records it: no summary, an empty status line.
inline flow::RosterEntry net_control() {
  flow::RosterEntry e = member("N1CS", "CONTROL", "CENTRAL CITY", "QQ 10001", "");
  e.traffic_summary.clear();
  return e;
}

using shell::testing::row_of;

inline constexpr const char* log_name = "N1222214.LOG";

struct NetFixture : shell::testing::ProgramFixture {
  explicit NetFixture(int printer_online = 0) {
    program.net.current_dtg = "221437Z";
    program.net.printer_online = printer_online;
    console.log.open(console.disk, log_name);
  }
  void check_in(flow::RosterEntry entry) { program.roster.append(std::move(entry)); }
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

}  // namespace stations::testing
