#include "commands/report/net_tally.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <variant>

#include "netlog/events.h"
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

// The numbers counted event by event while the events fold into the net's state; the
// roster's rows and stations are the state's entries as the events leave them.
struct Counter {
  NetTally tally;
  netlog::NetState state;
  // Items and entries are numbered from 1 to 51: one bit each.
  std::array<std::bitset<netlog::traffic_capacity + 1>, 3> handled;
  std::bitset<netlog::roster_capacity + 1> closed;

  void take(const netlog::Event& event) {
    count(event);
    netlog::apply(state, event);
  }

  void count(const netlog::Event& event) {
    using namespace netlog;
    std::visit(
        netlog::Overloaded{
            [&](const CheckIn& e) {
              ++tally.check_in_count;
              if (e.net_control) tally.net_controls.push_back({trimmed(e.callsign), {}, e.dtg});
            },
            [&](const RogerBatch&) {},
            [&](const TrafficHandled& e) {
              handled[static_cast<std::size_t>(e.list)].set(static_cast<std::size_t>(e.item));
            },
            [&](const Comment&) { ++tally.comments; },
            [&](const StationClosed& e) { closed.set(static_cast<std::size_t>(e.entry)); },
            [&](const TrafficAdded&) {},
            [&](const CallsignCorrected&) {},
            [&](const NetClosed& e) { tally.closing_dtg = e.dtg; },
            [&](const NetResumed&) {},
            [&](const NcsHandedOver& e) {
              tally.net_controls.push_back({trimmed(e.callsign), {}, e.dtg});
            },
            [&](const RosterRead&) {},
        },
        event);
  }

  void finish(bool with_rows) {
    for (std::size_t list = 0; list < 3; ++list) {
      tally.traffic[list].listed = state.list(static_cast<netlog::TrafficKind>(list)).count();
      tally.traffic[list].handled = static_cast<int>(handled[list].count());
    }
    tally.stations_closed = static_cast<int>(closed.count());
    tally.ncs = state.net.ncs_callsign;
    count_stations();
    if (!with_rows) return;
    for (int n = 1; n <= state.roster.count(); ++n) {
      const netlog::RosterEntry& e = state.roster.at(n);
      tally.check_ins.push_back({n, e.callsign.substr(0, e.callsign.find_last_not_of(' ') + 1),
                                 e.name, e.location, e.state_zip, e.check_in_dtg,
                                 e.traffic_summary, e.closed_dtg});
    }
  }

  // Each callsign once; a net control station takes the name of its entry.
  void count_stations() {
    auto seen = [&](const std::string& call) {
      return std::find(tally.stations.begin(), tally.stations.end(), call) != tally.stations.end();
    };
    for (int n = 1; n <= state.roster.count(); ++n) {
      std::string call = trimmed(state.roster.at(n).callsign);
      if (!call.empty() && !seen(call)) tally.stations.push_back(call);
    }
    for (NetControl& control : tally.net_controls) {
      if (!seen(control.callsign)) tally.stations.push_back(control.callsign);
      for (int n = 1; n <= state.roster.count() && control.name.empty(); ++n)
        if (trimmed(state.roster.at(n).callsign) == control.callsign)
          control.name = known_name(state.roster.at(n).name);
    }
  }
};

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
  counter.tally.net = reading.net;
  counter.tally.source = reading.source;
  counter.state.net = reading.net;
  for (const netlog::Event& event : reading.events) counter.take(event);
  counter.finish(with_rows);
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
  if (!tally.opened || !tally.closing_dtg) return tally;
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
