#include "commands/report/net_report.h"

#include "commands/csv.h"
#include "commands/trim.h"
#include "console/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

std::string trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string()
                                         : without_trailing_blanks(text.substr(start));
}

std::string report_line(std::string_view label, std::string_view value) {
  std::string line = "  " + std::string(label);
  line.resize(23, ' ');
  return line + std::string(value) + "\n";
}

std::string traffic_line(std::string_view label, const ListTally& count) {
  return report_line(label, std::to_string(count.listed) + " listed" +
                                (count.uncertain ? " uncertain" : "") + ", " +
                                std::to_string(count.handled) + " handled");
}

}  // namespace

std::string report_source_line(netlog::NetSource source, std::string_view read_path,
                               std::string_view unused_journal) {
  if (source == netlog::NetSource::journal)
    return "Read from the journal " + std::string(read_path) + "\n";
  if (!unused_journal.empty())
    return "Read from the log " + std::string(read_path) + " (the journal " +
           std::string(unused_journal) + " is not this log's)\n";
  return "Read from the log " + std::string(read_path) + " (no journal)\n";
}

std::string report_block(const NetTally& net, long n, std::string_view log_name) {
  std::string text = "\nNet " + std::to_string(n) + " in " + std::string(log_name) + "\n";
  text += report_line("Net designator:", utf8(net.net.net_designator));
  text += report_line("Net call:", utf8(net.net.net_call));
  text += report_line("Opening DTG:", utf8(net.net.opening_dtg));
  text += report_line("Net control station:", utf8(net.ncs));
  text += report_line("Check-ins (QNI):", std::to_string(net.qni()));
  text += traffic_line("Priority traffic:", net.traffic[0]);
  text += traffic_line("Routine traffic:", net.traffic[1]);
  text += traffic_line("Contacts:", net.traffic[2]);
  text += report_line("Stations closed:", std::to_string(net.stations_closed));
  text += report_line("Comments:", std::to_string(net.comments));
  text += report_line("Closing DTG:", net.closing_dtg ? utf8(*net.closing_dtg) : "not closed");
  return text;
}

std::string report_no_net(std::string_view log_name) {
  return std::string(log_name) + " holds no net\n";
}

std::string report_csv_header() {
  return csv_row({"net", "entry", "callsign", "name", "location", "state_zip", "check_in_dtg",
                  "traffic_summary", "closed_dtg"});
}

std::string report_csv_rows(const NetTally& net, long n) {
  std::string csv;
  for (const CheckInRow& row : net.check_ins) {
    csv += csv_row({std::to_string(n), std::to_string(row.number), utf8(row.callsign),
                    utf8(without_trailing_blanks(row.name)),
                    utf8(without_trailing_blanks(row.location)),
                    utf8(without_trailing_blanks(row.state_zip)), utf8(row.check_in_dtg),
                    utf8(trimmed(row.summary)), utf8(row.closed_dtg)});
  }
  return csv;
}

}  // namespace commands
