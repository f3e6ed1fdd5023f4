// For the report's tests: a log's bytes read into the nets' numbers, and the whole text and
// CSV reports of them, as the report subcommand writes them.
#pragma once
#include <string>
#include <vector>

#include "commands/report/net_report.h"
#include "commands/report/net_tally.h"

namespace commands {

inline const console::ClockReading report_day{2026, 12, 24, 17, 6, 0, 0};

inline std::vector<netlog::NetReading> read_log_bytes(const std::string& log,
                                                      const std::string& name) {
  netlog::LineReader lines(netlog::read_from(log), name, netlog::LineReader::Ends::crlf_to_ctrl_z);
  std::vector<netlog::NetReading> nets;
  netlog::read_log_nets(lines, [&](netlog::NetReading&& net) { nets.push_back(std::move(net)); });
  return nets;
}

// A line that cannot be read throws netlog::ReadFault naming the log, the line and the fault.
inline std::vector<NetTally> read_net_log(const std::string& log, const std::string& name) {
  std::vector<NetTally> nets;
  for (const netlog::NetReading& net : read_log_bytes(log, name))
    nets.push_back(tally_net(net, name, report_day, true));
  return nets;
}

inline std::string report_text(const std::vector<NetTally>& nets, const std::string& name) {
  std::string text = report_source_line(netlog::NetSource::log, name);
  if (nets.empty()) return text + report_no_net(name);
  for (size_t i = 0; i < nets.size(); ++i) text += report_block(nets[i], long(i) + 1, name);
  return text;
}

inline std::string report_csv(const std::vector<NetTally>& nets) {
  std::string csv = report_csv_header();
  for (size_t i = 0; i < nets.size(); ++i) csv += report_csv_rows(nets[i], long(i) + 1);
  return csv;
}

}  // namespace commands
