// The totals of many nets: one row per session (net call, date, QNI, traffic listed, QTC,
// QTR, the net control station, the log), then per net call the sessions, QNI, QTC, QTR and
// the average QNI; as a table or as CSV (the sessions, an empty line, the totals).
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "commands/report/net_tally.h"

namespace commands {

class Totals {
 public:
  explicit Totals(bool csv) : csv_(csv) {}
  std::string header() const;
  // The session's row, counted into its net call's totals.
  std::string session(const NetTally& net, std::string_view log);
  std::string summary() const;

 private:
  struct Sum {
    long sessions = 0, qni = 0, qtc = 0, qtr = 0;
  };
  bool csv_;
  std::map<std::string, Sum> sums_;  // by net call, in PC bytes
};

}  // namespace commands
