// A running net built by hand for the tests of the station operations: a roster of stations
// with fields of full width over the running net of flow's fixture, and the station
// operations' own screens to run.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "flow/program.h"
#include "flow/testing/net_fixture.h"
#include "stations/stations.h"

namespace stations::testing {

inline std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A directory member as a check-in records it: callsign 7, name 10, location 20, state/ZIP 14.
inline netlog::RosterEntry member(const std::string& callsign, const std::string& name,
                                const std::string& location, const std::string& state_zip,
                                const std::string& status = "   * IN 221430Z ") {
  return {{padded(callsign, 7), padded(name, 10), padded(location, 20), padded(state_zip, 14)},
          "   ",
          status};
}

// A station not in the member file: the callsign as accepted and "???" three times.
inline netlog::RosterEntry unknown_station(const std::string& callsign) {
  return {{callsign, "???", "???", "???"}, "   ", "   * IN 221430Z "};
}

// The net control station as set-up records it: no summary, an empty status line.
inline netlog::RosterEntry net_control() {
  netlog::RosterEntry e = member("N1CS", "CONTROL", "CENTRAL CITY", "QQ 10001", "");
  e.traffic_summary.clear();
  return e;
}

using flow::testing::row_of;

using flow::testing::log_name;

// The station operations' own screens; any other screen ends a test's run.
inline flow::ScreenFunction screen_for(flow::ScreenId id) {
  switch (id) {
    case flow::ScreenId::search_roster:
      return search_roster;
    case flow::ScreenId::add_station_comment:
      return add_station_comment;
    case flow::ScreenId::close_net:
      return close_net;
    case flow::ScreenId::change_mistaken_callsign:
      return change_mistaken_callsign;
    case flow::ScreenId::add_traffic:
      return add_traffic;
    case flow::ScreenId::close_station:
      return close_station;
    default:
      return {};
  }
}

struct NetFixture : flow::testing::NetFixture {
  explicit NetFixture(int printer_online = 0)
      : flow::testing::NetFixture(printer_online, screen_for) {}
};

}  // namespace stations::testing
