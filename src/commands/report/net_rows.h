// The events of a net as the rows of a communications log: the time with the zone letter,
// from, to and what happened, in UTF-8, each event naming its stations as the roster then
// stood. The ICS-309's block 5 and the ICS-214's activity log are made from them.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "netlog/net_reading.h"

namespace commands {

struct NetRow {
  enum class Kind {
    opened, check_in, traffic_handled, traffic_added, comment, station_closed, corrected,
    closed, net_notice, ncs_changed
  };
  Kind kind = Kind::opened;
  std::string time;  // "2330Z"; empty where the event has no time
  std::string dtg;   // the event's DTG as stamped, "102330Z"; empty where it has none
  std::string from, to, message;
};

std::vector<NetRow> rows_of_net(const netlog::NetReading& reading);

// The rows of net after net, each net's in the room the one before left.
class NetRows {
 public:
  NetRows();
  ~NetRows();
  // The net's rows; they stand until the next net's are asked for.
  std::span<NetRow> rows_of(const netlog::NetReading& reading);
  // The state the net's events left.
  const netlog::NetState& state() const;

 private:
  class Replay;
  std::unique_ptr<Replay> replay_;
};

}  // namespace commands
