// The numbers a net reports, read back from its net log: who checked in, the traffic listed
// and handled in each list, the stations closed, the comments, and whether and when the net
// was closed. A log holds one net after another; a line that fits no record of the log
// stops the reading with its number, never a guess.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

struct TrafficCount {
  int listed = 0;
  int handled = 0;  // items handled at least once
};

struct CheckInRow {
  int number = 0;
  std::string callsign, name, location, state_zip;  // PC bytes, as last logged
  std::string check_in_dtg;
  std::string summary;     // the traffic summary as last logged
  std::string closed_dtg;  // empty while the station is not closed
};

struct NetSummary {
  std::string designator, net_call, opening_dtg, ncs;
  std::vector<CheckInRow> check_ins;
  std::array<TrafficCount, 3> traffic;  // priority, routine, contacts
  int stations_closed = 0;
  int comments = 0;
  std::optional<std::string> closing_dtg;  // nothing for a net whose log ends open
};

// The nets of a log's bytes, in their order. A line that cannot be read throws a
// CommandFault naming `log_name`, the line's number and what was expected there.
std::vector<NetSummary> read_net_log(std::string_view log, std::string_view log_name);

// The report as text, one block per net, in UTF-8.
std::string report_text(const std::vector<NetSummary>& nets, std::string_view log_name);

// One CSV row per check-in, behind a header row, in UTF-8.
std::string report_csv(const std::vector<NetSummary>& nets);

}  // namespace commands
