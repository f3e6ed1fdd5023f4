#include "commands/report/totals.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <tuple>

#include "commands/csv.h"
#include "commands/report/utf8_text.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

// The text in a column of the width, to the left; a longer one pushes the rest on.
std::string left(std::string_view text, size_t width) { return pad_utf8(text, width) + " "; }
std::string right(std::string_view text, size_t width) {
  size_t length = utf8_length(text);
  return std::string(length < width ? width - length : 0, ' ') + std::string(text) + " ";
}
std::string right(long number, size_t width) { return right(std::to_string(number), width); }

std::string date_of(const NetTally& net) {
  if (!net.opened) return "?";
  char text[16];
  // The remainders bound the digits, so the text fits the 16 bytes: a usual date takes 10 and the
  // closing null.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", net.opened->year % 10000,
                net.opened->month % 100, net.opened->day % 100);
  return text;
}

std::string without_blanks_at_end(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text + "\n";
}

// A number's digits in a buffer of its own, for a CSV cell.
class Digits {
 public:
  explicit Digits(long number)
      : size_(static_cast<std::size_t>(std::to_chars(text_, text_ + sizeof text_, number).ptr - text_)) {}
  operator std::string_view() const { return {text_, size_}; }

 private:
  char text_[24];
  std::size_t size_;
};

std::string average(long qni, long sessions) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", sessions == 0 ? 0.0 : double(qni) / double(sessions));
  return text;
}

// The stations that ran the net, each once: "W1ABC/K5XYZ".
std::string ncs_of(const NetTally& net) {
  std::vector<std::string> seen;
  std::string calls;
  for (const NetControl& control : net.net_controls) {
    if (std::find(seen.begin(), seen.end(), control.callsign) != seen.end()) continue;
    seen.push_back(control.callsign);
    calls += (calls.empty() ? "" : "/") + utf8(control.callsign);
  }
  return calls.empty() ? utf8(net.ncs) : calls;
}

}  // namespace

void Totals::add(const NetTally& net, std::string_view log) {
  if (logs_.empty() || logs_.back() != log) logs_.emplace_back(log);
  Session s{utf8(net.net.net_call),
            date_of(net),
            ncs_of(net),
            logs_.size() - 1,
            net.opened,
            net.qni(),
            net.listed(),
            net.qtc(),
            net.contacts_made(),
            net.qtr()};
  Sum& sum = sums_[s.call];
  ++sum.sessions;
  sum.qni += s.qni;
  sum.qtc += s.qtc;
  sum.contacts += s.contacts;
  sum.qtr += s.qtr.value_or(0);
  for (const std::string& station : net.stations) ++station_sum(utf8_key(station)).sessions;
  // A station that ran the net twice (handed over and back) ran it in one session.
  ran_.resize(net.net_controls.size());
  for (std::size_t i = 0; i < ran_.size(); ++i) {
    ran_[i].clear();
    console::append_cp437_as_utf8(ran_[i], net.net_controls[i].callsign);
    if (std::find(ran_.begin(), ran_.begin() + static_cast<long>(i), ran_[i]) ==
        ran_.begin() + static_cast<long>(i))
      ++station_sum(ran_[i]).as_ncs;
  }
  sessions_.push_back(std::move(s));
}

// The callsign in UTF-8, in room kept from station to station: a net counts each of its
// stations.
std::string_view Totals::utf8_key(std::string_view callsign) {
  key_.clear();
  console::append_cp437_as_utf8(key_, callsign);
  return key_;
}

Totals::StationSum& Totals::station_sum(std::string_view callsign) {
  auto found = stations_.find(callsign);
  if (found == stations_.end()) found = stations_.emplace(callsign, StationSum{}).first;
  return found->second;
}

// By the date and time of the opening; a session whose date does not read comes last.
std::vector<const Totals::Session*> Totals::sorted_sessions() const {
  std::vector<const Session*> sorted;
  sorted.reserve(sessions_.size());
  for (const Session& s : sessions_) sorted.push_back(&s);
  auto key = [](const Session* s) {
    const Moment m = s->opened.value_or(Moment{});
    return std::make_tuple(!s->opened, m.year, m.month, m.day, m.hour, m.minute);
  };
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Session* a, const Session* b) { return key(a) < key(b); });
  return sorted;
}

void Totals::session_row(const Session& s, std::string& out) const {
  std::string qtr = s.qtr ? std::to_string(*s.qtr) : "";
  if (csv_)
    return append_csv_row(out, {s.call, s.date, Digits(s.qni), Digits(s.listed), Digits(s.qtc),
                                Digits(s.contacts), qtr, s.ncs, logs_[s.log]});
  out += without_blanks_at_end(left(s.call, 10) + left(s.date, 10) + right(s.qni, 4) +
                               right(s.listed, 6) + right(s.qtc, 4) + right(s.contacts, 8) +
                               right(s.qtr ? qtr : "open", 5) + left(s.ncs, 8) + logs_[s.log]);
}

std::string Totals::sums_text() const {
  std::string text =
      csv_ ? csv_row({"net_call", "sessions", "qni", "qtc", "contacts", "qtr", "average_qni"})
           : "\nTotals by net call\n" +
                 without_blanks_at_end(left("NET CALL", 10) + right("SESSIONS", 8) +
                                       right("QNI", 5) + right("QTC", 5) + right("CONTACTS", 8) +
                                       right("QTR", 6) + "AVERAGE QNI");
  for (const auto& [call, sum] : sums_) {
    if (csv_) {
      append_csv_row(text, {call, Digits(sum.sessions), Digits(sum.qni), Digits(sum.qtc),
                            Digits(sum.contacts), Digits(sum.qtr), average(sum.qni, sum.sessions)});
      continue;
    }
    text += without_blanks_at_end(left(call, 10) + right(sum.sessions, 8) + right(sum.qni, 5) +
                                  right(sum.qtc, 5) + right(sum.contacts, 8) + right(sum.qtr, 6) +
                                  right(average(sum.qni, sum.sessions), 11));
  }
  return text;
}

std::string Totals::stations_text() const {
  std::string text = csv_ ? csv_row({"station", "sessions", "sessions_as_ncs"})
                          : "\nStations\n" + without_blanks_at_end(left("STATION", 9) +
                                                                   right("SESSIONS", 8) + "AS NCS");
  // In the order of their callsigns' bytes.
  std::vector<const std::pair<const std::string, StationSum>*> sorted;
  sorted.reserve(stations_.size());
  for (const auto& station : stations_) sorted.push_back(&station);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* station : sorted) {
    const auto& [call, sum] = *station;
    if (csv_)
      append_csv_row(text, {call, Digits(sum.sessions), Digits(sum.as_ncs)});
    else
      text += without_blanks_at_end(left(call, 9) + right(sum.sessions, 8) + right(sum.as_ncs, 6));
  }
  return text;
}

std::string Totals::text() const {
  std::string text =
      csv_ ? csv_row({"net_call", "date", "qni", "qtc_listed", "qtc", "contacts", "qtr", "ncs",
                      "log"})
           : "Sessions\n" + without_blanks_at_end(left("NET CALL", 10) + left("DATE", 10) +
                                                  right("QNI", 4) + right("LISTED", 6) +
                                                  right("QTC", 4) + right("CONTACTS", 8) +
                                                  right("QTR", 5) + left("NCS", 8) + "LOG");
  for (const Session* s : sorted_sessions()) session_row(*s, text);
  text += csv_ ? "\r\n" : "";
  text += sums_text();
  text += csv_ ? "\r\n" : "";
  return text + stations_text();
}

}  // namespace commands
