// The totals of many nets: one row per session in date order (net call, date, QNI, traffic
// listed, QTC, contacts made, QTR, the net control stations, the log), then per net call the
// sessions, QNI, QTC, contacts, QTR and the average QNI, then per station the sessions it was
// in and those it ran; as tables or as CSV (the three parts between empty lines).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/report/net_tally.h"

namespace commands {

class Totals {
 public:
  explicit Totals(bool csv) : csv_(csv) {}
  // The session counted in; nothing is written before all are in, as their order is the
  // dates'.
  void add(const NetTally& net, std::string_view log);
  std::string text() const;

 private:
  struct Session {
    std::string call, date, ncs;  // UTF-8
    std::size_t log = 0;          // its place in logs_
    std::optional<Moment> opened;
    long qni = 0, listed = 0, qtc = 0, contacts = 0;
    std::optional<long> qtr;
  };
  struct Sum {
    long sessions = 0, qni = 0, qtc = 0, contacts = 0, qtr = 0;
  };
  struct StationSum {
    long sessions = 0, as_ncs = 0;
  };
  std::vector<const Session*> sorted_sessions() const;
  void session_row(const Session& s, std::string& out) const;
  std::string sums_text() const;
  std::string stations_text() const;
  std::string_view utf8_key(std::string_view callsign);
  StationSum& station_sum(std::string_view callsign);  // by its callsign in UTF-8

  bool csv_;
  // Each log's name once, not once a session: a small block kept for each of thousands of
  // nets, among the blocks each net's reading takes and gives back, splits the free memory
  // those leave, so that the next net's room is asked for anew.
  std::vector<std::string> logs_;
  std::vector<Session> sessions_;
  std::map<std::string, Sum> sums_;              // by net call, UTF-8
  // Looked up for every station of every net; put in order once, when written.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  // By callsign, UTF-8.
  std::unordered_map<std::string, StationSum, KeyHash, std::equal_to<>> stations_;
  std::string key_;               // a station's callsign, as it is looked up
  std::vector<std::string> ran_;  // a net's net control stations, as they are counted
};

}  // namespace commands
