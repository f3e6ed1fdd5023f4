#include "commands/report/net_report.h"

#include <array>
#include <charconv>
#include <iterator>

#include "commands/csv.h"
#include "commands/report/form_text.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

std::string_view without_blanks_at_end(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::string_view trimmed(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view()
                                         : without_blanks_at_end(text.substr(start));
}

// "  Label:" at a width of 23, then the value: appended in place, as a long log makes many.
void report_line(std::string& text, std::string_view label, std::string_view value) {
  // The text already holds earlier lines, so the column is measured from here.
  size_t start = text.size();
  text.append("  ").append(label);
  // Label and indent fill 23 places: "Net call:" takes 11 with the indent and gets 12 blanks. A
  // longer label gets none; the test keeps the unsigned difference from wrapping.
  text.append(start + 23 > text.size() ? start + 23 - text.size() : 0, ' ');
  text.append(value).append("\n");
}

void traffic_line(std::string& text, std::string_view label, const ListTally& count) {
  report_line(text, label,
              std::to_string(count.listed) +
                  (count.uncertain ? " listed uncertain, " : " listed, ") +
                  std::to_string(count.handled) + " handled");
}

}  // namespace

std::string report_source_line(netlog::NetSource source, std::string_view read_path,
                               std::string_view note) {
  std::string line = source == netlog::NetSource::journal ? "Read from the journal "
                                                          : "Read from the log ";
  line.append(read_path);
  if (source == netlog::NetSource::log && note.empty()) note = "no journal";
  if (!note.empty()) line.append(" (").append(note).append(")");
  return line + "\n";
}

std::string report_block(const NetTally& net, long n, std::string_view log_name) {
  std::string text;
  text.reserve(512);
  text.append("\nNet ").append(std::to_string(n)).append(" in ").append(log_name).append("\n");
  report_line(text, "Net designator:", utf8(net.net.net_designator));
  report_line(text, "Net call:", utf8(net.net.net_call));
  report_line(text, "Opening DTG:", utf8(net.net.opening_dtg));
  report_line(text, "Net control station:", net_controls_text(net));
  report_line(text, "Check-ins:",
              std::to_string(net.check_in_count) + (net.check_in_count == 1 ? " entry, " : " entries, ") +
                  std::to_string(net.qni()) + (net.qni() == 1 ? " station" : " stations"));
  report_line(text, "QNI:", std::to_string(net.qni()));
  report_line(text, "QTC:", std::to_string(net.qtc()));
  report_line(text, "Contacts made:", std::to_string(net.contacts_made()));
  traffic_line(text, "Priority traffic:", net.traffic[0]);
  traffic_line(text, "Routine traffic:", net.traffic[1]);
  traffic_line(text, "Contacts:", net.traffic[2]);
  report_line(text, "Stations closed:", std::to_string(net.stations_closed));
  report_line(text, "Comments:", std::to_string(net.comments));
  report_line(text, "Closing DTG:", net.closing_dtg ? utf8(*net.closing_dtg) : "not closed");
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
  report_csv_rows(net, n, csv);
  return csv;
}

// Each row's cells are made in room kept from row to row (a long log has many), each
// converted once and written once.
void report_csv_rows(const NetTally& net, long n, std::string& out) {
  char net_number[24], entry[24];
  std::string_view net_cell(net_number, static_cast<std::size_t>(
                                            std::to_chars(std::begin(net_number),
                                                          std::end(net_number), n)
                                                .ptr -
                                            net_number));
  std::string texts;  // the row's texts in UTF-8, one after another
  std::array<std::size_t, 8> ends{};
  for (const CheckInRow& row : net.check_ins) {
    texts.clear();
    std::size_t k = 0;
    auto add = [&](std::string_view cp437) {
      console::append_cp437_as_utf8(texts, cp437);
      ends[k++] = texts.size();
    };
    add(row.callsign);
    add(without_blanks_at_end(row.name));
    add(without_blanks_at_end(row.location));
    add(without_blanks_at_end(row.state_zip));
    add(row.check_in_dtg);
    add(trimmed(row.summary));
    add(row.closed_dtg);
    auto cell = [&](std::size_t i) {
      std::size_t start = i == 0 ? 0 : ends[i - 1];
      return std::string_view(texts).substr(start, ends[i] - start);
    };
    std::string_view entry_cell(
        entry, static_cast<std::size_t>(
                   std::to_chars(std::begin(entry), std::end(entry), row.number).ptr - entry));
    append_csv_row(out, {net_cell, entry_cell, cell(0), cell(1), cell(2), cell(3), cell(4),
                         cell(5), cell(6)});
  }
}

}  // namespace commands
