#include "commands/report/net_tally.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <variant>

#include "netlog/log_records.h"
#include "netlog/overloaded.h"

namespace commands {
namespace {

constexpr std::array<std::string_view, 12> month_names = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// The value of a few digits (checked by digits() first).
int number(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int days_in(int year, int month) {
  constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Days from a fixed origin, for counting across months and years.
long day_number(int year, int month, int day) {
  long y = year - 1;
  long days = y * 365 + y / 4 - y / 100 + y / 400 + day;
  for (int m = 1; m < month; ++m) days += days_in(year, m);
  return days;
}

// The month and year of a log's name, N + month + day and hour + the year's last digit.
std::optional<std::pair<int, int>> month_of_name(std::string_view path, int this_year) {
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  if (name.size() != 12 || name[0] != 'N' || name.substr(8) != ".LOG" ||
      !digits(name.substr(1, 2)) || !digits(name.substr(7, 1)))
    return std::nullopt;
  int month = number(name.substr(1, 2));
  if (month < 1 || month > 12) return std::nullopt;
  int year = this_year - ((this_year - number(name.substr(7, 1))) % 10 + 10) % 10;
  return std::make_pair(year, month);
}

// "100800Z JAN 88": the month and year the DTG names.
std::optional<std::pair<int, int>> month_of_dtg(std::string_view dtg) {
  if (dtg.size() < 14 || dtg[7] != ' ' || dtg[11] != ' ' || !digits(dtg.substr(12, 2)))
    return std::nullopt;
  auto found = std::find(month_names.begin(), month_names.end(), dtg.substr(8, 3));
  if (found == month_names.end()) return std::nullopt;
  int yy = number(dtg.substr(12, 2));
  return std::make_pair(yy < 70 ? 2000 + yy : 1900 + yy,
                        static_cast<int>(found - month_names.begin()) + 1);
}

std::string trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return std::string(text.substr(start, text.find_last_not_of(' ') + 1 - start));
}

// A member's name without its filling blanks; a stranger's "???" is no name.
std::string known_name(std::string_view name) {
  std::string text = trimmed(name);
  return text == "???" ? std::string() : text;
}

// The numbers counted event by event; the roster's rows kept as the events leave them.
struct Counter {
  NetTally tally;
  bool rows = false;
  // Items and entries are numbered from 1 to 51: one bit each.
  std::array<std::bitset<netlog::traffic_capacity + 1>, 3> handled;
  std::bitset<netlog::roster_capacity + 1> closed;
  // Each entry's callsign and name as they last stood, by entry number from 1.
  std::vector<std::pair<std::string, std::string>> entries;

  CheckInRow& row(int entry) { return tally.check_ins[static_cast<std::size_t>(entry) - 1]; }
  void file(std::string_view line) {
    if (std::optional<netlog::TrafficKind> kind = netlog::traffic_kind_of(line))
      ++tally.traffic[static_cast<std::size_t>(*kind)].listed;
  }

  void take(const netlog::Event& event) {
    using namespace netlog;
    std::visit(
        netlog::Overloaded{
            [&](const CheckIn& e) {
              ++tally.check_in_count;
              entries.resize(std::max<size_t>(entries.size(), static_cast<size_t>(e.entry)));
              entries[static_cast<size_t>(e.entry) - 1] = {trimmed(e.callsign), e.name};
              if (e.net_control) tally.net_controls.push_back({trimmed(e.callsign), {}, e.dtg});
              if (!rows) {
                for (const std::string& line : e.traffic) file(line);
                return;
              }
              CheckInRow added{e.entry, e.callsign, e.name, e.location, e.state_zip, e.dtg, {}, {}};
              for (const std::string& line : e.traffic) {
                file(line);
                added.summary += std::string(summary_indent(*traffic_kind_of(line))) + line;
              }
              if (!e.net_control) added.summary += summary_end;
              tally.check_ins.push_back(std::move(added));
            },
            [&](const TrafficHandled& e) {
              handled[static_cast<std::size_t>(e.list)].set(static_cast<std::size_t>(e.item));
            },
            [&](const Comment&) { ++tally.comments; },
            [&](const StationClosed& e) {
              closed.set(static_cast<std::size_t>(e.entry));
              if (rows) row(e.entry).closed_dtg = e.dtg;
            },
            [&](const TrafficAdded& e) {
              if (!traffic_kind_of(e.line)) return;
              file(e.line);
              if (rows) row(e.entry).summary += " " + e.line;
            },
            [&](const CallsignCorrected& e) {
              if (static_cast<size_t>(e.entry) <= entries.size())
                entries[static_cast<size_t>(e.entry) - 1] = {trimmed(e.callsign), e.name};
              if (!rows) return;
              CheckInRow& r = row(e.entry);
              r.callsign = e.callsign;
              r.name = e.name;
              r.location = e.location;
              r.state_zip = e.state_zip;
            },
            [&](const NetClosed& e) { tally.closing_dtg = e.dtg; },
            [&](const NcsHandedOver& e) {
              tally.ncs = e.callsign;
              tally.net_controls.push_back({trimmed(e.callsign), {}, e.dtg});
            },
            [&](const auto&) {},
        },
        event);
  }

  void finish() {
    for (CheckInRow& r : tally.check_ins)
      r.callsign = r.callsign.substr(0, r.callsign.find_last_not_of(' ') + 1);
    for (std::size_t list = 0; list < 3; ++list)
      tally.traffic[list].handled = static_cast<int>(handled[list].count());
    tally.stations_closed = static_cast<int>(closed.count());
    count_stations();
  }

  // Each callsign once; a net control station takes the name of its entry.
  void count_stations() {
    auto seen = [&](const std::string& call) {
      return std::find(tally.stations.begin(), tally.stations.end(), call) != tally.stations.end();
    };
    for (const auto& [call, name] : entries)
      if (!call.empty() && !seen(call)) tally.stations.push_back(call);
    for (NetControl& control : tally.net_controls) {
      if (!seen(control.callsign)) tally.stations.push_back(control.callsign);
      for (const auto& [call, name] : entries)
        if (call == control.callsign && control.name.empty()) control.name = known_name(name);
    }
  }
};


// A net opened in the quarter hour before the time typed stamps its first events before that
// time (111859Z for 111900Z): the net's minutes count from the earliest of them.
Moment earliest_stamp(const std::vector<netlog::Event>& events, Moment opened,
                      std::pair<int, int> month) {
  constexpr long early_opening_minutes = 15;
  Moment earliest = opened;
  for (const netlog::Event& event : events) {
    std::visit(
        [&](const auto& e) {
          if constexpr (requires { e.dtg; }) {
            std::optional<Moment> stamp = moment_of(e.dtg, month.first, month.second);
            if (!stamp) return;
            long before = minutes_between(*stamp, opened);
            if (before > 0 && before <= early_opening_minutes &&
                minutes_between(*stamp, earliest) > 0)
              earliest = *stamp;
          }
        },
        event);
  }
  return earliest;
}

}  // namespace

std::optional<Moment> moment_of(std::string_view dtg, int year, int month) {
  if (dtg.size() < 6 || !digits(dtg.substr(0, 6))) return std::nullopt;
  Moment m{year, month, number(dtg.substr(0, 2)), number(dtg.substr(2, 2)),
           number(dtg.substr(4, 2))};
  if (m.day < 1 || m.day > days_in(year, month) || m.hour > 23 || m.minute > 59)
    return std::nullopt;
  return m;
}

long minutes_between(const Moment& from, const Moment& to) {
  long days = day_number(to.year, to.month, to.day) - day_number(from.year, from.month, from.day);
  return days * 24 * 60 + (to.hour - from.hour) * 60 + (to.minute - from.minute);
}

std::optional<long> NetTally::qtr() const {
  if (!opened || !closed) return std::nullopt;
  return minutes_between(*opened, *closed);
}

NetTally tally_net(const netlog::NetReading& reading, std::string_view log_name,
                   const console::ClockReading& today, bool with_rows) {
  Counter counter;
  counter.rows = with_rows;
  counter.tally.net = reading.net;
  counter.tally.source = reading.source;
  counter.tally.ncs = reading.net.ncs_callsign;
  for (const netlog::Event& event : reading.events) counter.take(event);
  counter.finish();
  NetTally tally = std::move(counter.tally);
  for (std::size_t list = 0; list < 3; ++list)
    tally.traffic[list].uncertain = reading.uncertain[list];

  std::optional<std::pair<int, int>> month;
  if (reading.source == netlog::NetSource::journal && reading.net.setup_time.month >= 1)
    month = std::make_pair(reading.net.setup_time.year, reading.net.setup_time.month);
  if (!month) month = month_of_name(log_name, today.year);
  if (!month) month = month_of_dtg(reading.net.opening_dtg);
  if (!month) return tally;
  tally.opened = moment_of(reading.net.opening_dtg, month->first, month->second);
  if (!tally.opened) return tally;
  tally.opened = earliest_stamp(reading.events, *tally.opened, *month);
  if (!tally.closing_dtg) return tally;
  tally.closed = moment_of(*tally.closing_dtg, month->first, month->second);
  // A close on an earlier day of the month than the opening falls in the next month.
  if (!tally.closed) {
    int next_month = month->second % 12 + 1;
    int next_year = month->first + (month->second == 12 ? 1 : 0);
    tally.closed = moment_of(*tally.closing_dtg, next_year, next_month);
  } else if (minutes_between(*tally.opened, *tally.closed) < 0) {
    int next_month = month->second % 12 + 1;
    tally.closed =
        moment_of(*tally.closing_dtg, month->first + (month->second == 12 ? 1 : 0), next_month);
  }
  return tally;
}

}  // namespace commands
