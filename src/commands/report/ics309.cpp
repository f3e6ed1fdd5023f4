#include "commands/report/ics309.h"

#include <variant>

#include "commands/command_fault.h"
#include "commands/csv.h"
#include "commands/report/form_text.h"
#include "console/cp437.h"
#include "netlog/log_records.h"
#include "netlog/overloaded.h"

namespace commands {
namespace {


// One row of block 5: time, from, to, message, in PC bytes.
struct LogRow {
  std::string time, from, to, message;
};

std::string trimmed(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string()
                                         : std::string(text.substr(start, end - start + 1));
}


std::string joined(const std::vector<std::string>& lines, std::string_view between) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : std::string(between)) + line;
  return text;
}

// The rows of the net's events, replayed on a state so that each names its stations.
class RowsOfNet {
 public:
  explicit RowsOfNet(const netlog::NetReading& reading) { state_.net = reading.net; }

  std::vector<LogRow> rows(const netlog::NetReading& reading) {
    for (const netlog::Event& event : reading.events) {
      take(event);
      netlog::apply(state_, event);
    }
    return std::move(rows_);
  }

 private:
  std::string callsign(int entry) const { return trimmed(state_.roster.at(entry).callsign); }
  std::string ncs() const { return trimmed(state_.net.ncs_callsign); }
  void add(std::string_view dtg, std::string from, std::string to, std::string message) {
    rows_.push_back({time_with_zone(dtg), std::move(from), std::move(to), std::move(message)});
  }
  void file(netlog::TrafficKind kind, std::string owner, std::string line) {
    owners_[static_cast<size_t>(kind)].push_back({std::move(owner), std::move(line)});
  }

  void take(const netlog::Event& event) {
    using namespace netlog;
    std::visit(
        netlog::Overloaded{
            [&](const CheckIn& e) {
              for (const std::string& line : e.traffic)
                file(*traffic_kind_of(line), trimmed(e.identity.callsign), line);
              if (e.net_control)
                return add(e.dtg, ncs(), "ALL",
                           "NET OPENED, NET DESIGNATOR " + state_.net.net_designator);
              add(e.dtg, trimmed(e.identity.callsign), ncs(),
                  e.traffic.empty() ? "CHECKED IN, NO TRAFFIC"
                                    : "CHECKED IN WITH TRAFFIC: " + joined(e.traffic, " / "));
            },
            [&](const TrafficHandled& e) {
              const auto& [owner, line] = owners_[static_cast<size_t>(e.list)][e.item - 1];
              static constexpr std::array<const char*, 3> kinds = {
                  "PRIORITY PASSED: ", "ROUTINE PASSED: ", "CONTACT MADE: "};
              add(e.dtg, owner, trimmed(e.passed_to), kinds[static_cast<size_t>(e.list)] + line);
            },
            [&](const TrafficAdded& e) {
              if (!traffic_kind_of(e.line)) return;  // a line of no list changes nothing
              file(*traffic_kind_of(e.line), callsign(e.entry), e.line);
              add(e.dtg, callsign(e.entry), ncs(), "TRAFFIC ADDED: " + e.line);
            },
            [&](const Comment& e) { add(e.dtg, callsign(e.entry), ncs(), "COMMENT: " + e.text); },
            [&](const StationClosed& e) { add(e.dtg, callsign(e.entry), ncs(), "STATION CLOSED"); },
            [&](const CallsignCorrected& e) {
              // The correction carries no time of its own in the log or the journal.
              rows_.push_back({"", trimmed(e.identity.callsign), ncs(),
                               "CALLSIGN CORRECTED: ENTRY " + std::to_string(e.entry) + " WAS " +
                                   callsign(e.entry) + ", NOW " + trimmed(e.identity.callsign)});
            },
            [&](const NetClosed& e) { add(e.dtg, ncs(), "ALL", "NET CLOSED"); },
            [&](const NetResumed& e) { add(e.dtg, ncs(), "ALL", "NET RESUMED"); },
            [&](const NcsHandedOver& e) {
              add(e.dtg, trimmed(e.callsign), "ALL", "NET CONTROL TAKEN OVER FROM " + ncs());
            },
            [&](const RogerBatch&) {},
            [&](const RosterRead&) {},
        },
        event);
  }

  netlog::NetState state_;
  std::array<std::vector<std::pair<std::string, std::string>>, 3> owners_;
  std::vector<LogRow> rows_;
};

// ---- The page.

constexpr size_t inner = ics309_width - 4;  // between "| " and " |"
constexpr size_t min_rows = 10;
constexpr std::array<size_t, 4> columns = {5, 9, 9, 44};  // time, from, to, message

// A rule across the form; across the log's table it marks the columns.
std::string rule(bool columned = false) {
  std::string line = "+" + std::string(ics309_width - 2, '-') + "+";
  if (!columned) return line;
  size_t at = 0;
  for (size_t i = 0; i + 1 < columns.size(); ++i) {
    at += columns[i] + 3;
    line[at] = '+';
  }
  return line;
}

std::string boxed(std::string_view text) {
  std::string line = "| " + std::string(text);
  line.resize(ics309_width - 1, ' ');
  return line + "|";
}

// A labelled block: its value wrapped behind the label, continued below it.
void labelled(std::vector<std::string>& lines, std::string_view label, std::string_view value) {
  std::vector<std::string> parts = wrap_text(value, inner - label.size());
  if (parts.empty()) parts.push_back("");
  for (size_t i = 0; i < parts.size(); ++i)
    lines.push_back(
        boxed((i == 0 ? std::string(label) : std::string(label.size(), ' ')) + parts[i]));
}

std::string cells(const std::array<std::string, 4>& texts) {
  std::string line = "|";
  for (size_t i = 0; i < columns.size(); ++i) {
    std::string cell = texts[i];
    cell.resize(columns[i], ' ');
    line += " " + cell + " |";
  }
  return line;
}

std::vector<std::string> row_lines(const LogRow& row) {
  std::array<std::vector<std::string>, 4> parts = {
      wrap_text(row.time, columns[0]), wrap_text(row.from, columns[1]),
      wrap_text(row.to, columns[2]), wrap_text(row.message, columns[3])};
  size_t height = 1;
  for (const auto& part : parts) height = std::max(height, part.size());
  std::vector<std::string> lines;
  for (size_t i = 0; i < height; ++i) {
    std::array<std::string, 4> texts;
    for (size_t c = 0; c < 4; ++c) texts[c] = i < parts[c].size() ? parts[c][i] : "";
    lines.push_back(cells(texts));
  }
  return lines;
}

std::string dtg_on_date(std::string_view dtg, const std::optional<Moment>& moment) {
  std::string text(dtg.substr(0, 7));
  if (!moment) return std::string(dtg);
  return text + " " + std::string(month_names[static_cast<size_t>(moment->month - 1)]) + " " +
         std::to_string(moment->year);
}

std::string pc(std::string_view utf8) {
  std::string fault;
  std::optional<std::string> bytes = console::utf8_to_cp437(utf8, fault);
  return bytes ? *bytes : std::string(utf8);
}

std::vector<std::string> head_lines(const NetTally& tally, const Ics309Options& options) {
  std::vector<std::string> lines = {
      "COMMUNICATIONS LOG" + std::string(ics309_width - 25, ' ') + "ICS 309", rule()};
  labelled(lines, "1. Incident Name: ", pc(options.incident));
  labelled(lines, "2. Operational Period: ",
           "From " + dtg_on_date(tally.net.opening_dtg, tally.opened) + "  To " +
               (tally.closing_dtg ? dtg_on_date(*tally.closing_dtg, tally.closed) : "OPEN"));
  labelled(lines, "3. Radio Net Name: ", tally.net.net_call);
  labelled(lines, "4. Radio Operator: ", tally.ncs);
  lines.push_back(rule());
  lines.push_back(boxed("5. Communications Log"));
  lines.push_back(rule(true));
  lines.push_back(cells({"Time", "FROM", "TO", "Message"}));
  lines.push_back(rule(true));
  return lines;
}

std::vector<std::string> foot_lines(const NetTally& tally, const Ics309Options& options,
                                    size_t page, size_t pages) {
  std::vector<std::string> lines = {rule()};
  labelled(lines,
           "6. Prepared By: ", options.prepared_by.empty() ? tally.ncs : pc(options.prepared_by));
  char zone = net_zone(tally.net);
  labelled(lines, "7. Date and Time Prepared: ",
           date_and_time(time_in_zone(zone, options.prepared_utc, options.prepared_local), zone));
  labelled(lines, "8. Page ", std::to_string(page) + " of " + std::to_string(pages));
  lines.push_back(rule());
  return lines;
}

// The rows' lines in pages of `room` lines: a row that fits on a page is never split.
std::vector<std::vector<std::string>> paged(const std::vector<LogRow>& rows, size_t room) {
  std::vector<std::vector<std::string>> pages(1);
  for (const LogRow& row : rows) {
    std::vector<std::string> lines = row_lines(row);
    if (pages.back().size() + lines.size() > room && lines.size() <= room && !pages.back().empty())
      pages.emplace_back();
    for (std::string& line : lines) {
      if (pages.back().size() == room) pages.emplace_back();
      pages.back().push_back(std::move(line));
    }
  }
  return pages;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = std::min(text.find(' ', start), text.size());
    std::string_view word = text.substr(start, end - start);
    at = end;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += " " + std::string(word);
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    for (; word.size() > width; word.remove_prefix(width))
      lines.emplace_back(word.substr(0, width));
    line = word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string ics309_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics309Options& options) {
  std::vector<LogRow> rows = RowsOfNet(reading).rows(reading);
  std::vector<std::string> head = head_lines(tally, options);
  size_t foot = foot_lines(tally, options, 1, 1).size();
  // Values as long as a typed line leave room for 30 rows; longer ones are not the program's.
  if (head.size() + foot + min_rows > ics309_page_lines)
    throw CommandFault(
        "the net's call, control station, incident or preparer is too long "
        "for the form's page");
  size_t room = ics309_page_lines - head.size() - foot;
  std::vector<std::vector<std::string>> pages = paged(rows, room);
  std::string text;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) text += "\f";
    std::vector<std::string> lines = head;
    lines.insert(lines.end(), pages[p].begin(), pages[p].end());
    while (lines.size() < head.size() + room) lines.push_back(cells({"", "", "", ""}));
    for (std::string& line : foot_lines(tally, options, p + 1, pages.size())) lines.push_back(line);
    for (const std::string& line : lines) text += console::cp437_to_utf8(line) + "\n";
  }
  return text;
}

namespace {
// "0837Z" -> "08:37", which a spreadsheet reads as a time, not as the number 837.
std::string clock_time(std::string_view time) {
  if (time.size() < 4) return console::cp437_to_utf8(time);
  return console::cp437_to_utf8(time.substr(0, 2)) + ":" + console::cp437_to_utf8(time.substr(2, 2));
}
}  // namespace

std::string ics309_csv_header() { return csv_row({"time", "from", "to", "message"}); }

std::string ics309_csv_rows(const netlog::NetReading& reading, const NetTally&) {
  std::string csv;
  for (const LogRow& row : RowsOfNet(reading).rows(reading))
    csv += csv_row({clock_time(row.time), console::cp437_to_utf8(row.from),
                    console::cp437_to_utf8(row.to), console::cp437_to_utf8(row.message)});
  return csv;
}

}  // namespace commands
