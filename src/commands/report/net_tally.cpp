#include "commands/report/net_tally.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <variant>

#include "commands/report/form_text.h"
#include "netlog/events.h"

namespace commands {
namespace {


bool digits(std::string_view text) {
  // The empty check is needed because all_of is true of no characters, and "" would then pass as
  // the number 0.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// The value of a few digits (checked by digits() first).
int number(std::string_view text) {
  // Callers pass one or two digits, so the int cannot overflow.
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
// The month must be from 1 to 12, as the table is indexed by the month less one.
int days_in(int year, int month) {
  constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Days from a fixed origin, for counting across months and years.
long day_number(int year, int month, int day) {
  // The days of a common year before each month.
  constexpr std::array<int, 12> before = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  long y = year - 1;
  long days = y * 365 + y / 4 - y / 100 + y / 400 + day;
  days += before[static_cast<std::size_t>(month - 1)] + (month > 2 && leap(year) ? 1 : 0);
  return days;
}

// The month and year of a log's name, N + month + day and hour + the year's last digit.
std::optional<std::pair<int, int>> month_of_name(std::string_view path, int this_year) {
  // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  // In "N0110088.LOG" the month is 01 and the year's digit is the last 8; the day and hour between
  // them, 1008, are not checked.
  if (name.size() != 12 || name[0] != 'N' || name.substr(8) != ".LOG" ||
      !digits(name.substr(1, 2)) || !digits(name.substr(7, 1)))
    return std::nullopt;
  int month = number(name.substr(1, 2));
  if (month < 1 || month > 12) return std::nullopt;
  // Steps back from this year to the latest one ending in the digit: in 2026 a 6 gives 2026, and
  // an 8 goes back (2026 - 8) % 10 = 8 years to 2018. Adding 10 before the second remainder keeps
  // the step from being negative.
  int year = this_year - ((this_year - number(name.substr(7, 1))) % 10 + 10) % 10;
  return std::make_pair(year, month);
}

std::string_view without_blanks_before(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// "100800Z JAN 88", "100800Z DEC 2026": the month and year the DTG names behind its day,
// hour, minutes and zone letter.
std::optional<std::pair<int, int>> month_of_dtg(std::string_view dtg) {
  if (dtg.size() < 7) return std::nullopt;
  std::string_view rest = without_blanks_before(dtg.substr(7));
  auto found = std::find(month_names.begin(), month_names.end(), rest.substr(0, 3));
  if (rest.size() < 3 || found == month_names.end()) return std::nullopt;
  rest = without_blanks_before(rest.substr(3));
  std::string_view year = rest.substr(0, rest.find(' '));
  if (!digits(year) || (year.size() != 2 && year.size() != 4)) return std::nullopt;
  int yy = number(year);
  if (year.size() == 2) yy = yy < 70 ? 2000 + yy : 1900 + yy;
  return std::make_pair(yy, static_cast<int>(found - month_names.begin()) + 1);
}

std::pair<int, int> next_month(std::pair<int, int> month) {
  return month.second == 12 ? std::make_pair(month.first + 1, 1)
                            : std::make_pair(month.first, month.second + 1);
}
std::pair<int, int> month_before(std::pair<int, int> month) {
  return month.second == 1 ? std::make_pair(month.first - 1, 12)
                           : std::make_pair(month.first, month.second - 1);
}

// The month of the set-up clock, which may stand a day off the DTG's zone: an evening net
// opened at 010005Z on a clock that reads the 31st of December is a January net, one opened
// at 312300Z on a clock that reads the 1st is still of the month before.
std::pair<int, int> month_of_setup(const console::ClockReading& setup, std::string_view dtg) {
  std::pair<int, int> month{setup.year, setup.month};
  if (dtg.size() < 2 || !digits(dtg.substr(0, 2))) return month;
  int day = number(dtg.substr(0, 2));
  if (day + 15 < setup.day) return next_month(month);
  if (day > setup.day + 15) return month_before(month);
  return month;
}

std::string_view trimmed_view(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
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
  // The state the net's events leave: the reader's where it gives one, else the events
  // folded here.
  const netlog::NetState* given = nullptr;
  std::optional<netlog::NetState> folded;
  const netlog::NetState& state() const { return given ? *given : *folded; }
  // Items and entries are numbered from 1 to 51: one bit each.
  std::array<std::bitset<netlog::traffic_capacity + 1>, 3> handled;
  std::bitset<netlog::roster_capacity + 1> closed;

  void take(const netlog::Event& event) {
    count(event);
    if (!given) netlog::apply(*folded, event);
  }

  void count(const netlog::Event& event) {
    std::visit([&](const auto& e) { count(e, netlog::report_part<std::decay_t<decltype(e)>>); },
               event);
  }

  // What each part of the reports counts; every part is named, none is left to a default.
  using enum netlog::Reported;
  template <netlog::Reported R>
  using Part = netlog::ReportPart<R>;

  template <class E>
  void count(const E& e, Part<check_in>) {
    ++tally.check_in_count;
    if (e.net_control) tally.net_controls.push_back({trimmed(e.identity.callsign), {}, e.dtg});
  }
  template <class E>
  void count(const E& e, Part<handling>) {
    handled[static_cast<std::size_t>(e.list)].set(static_cast<std::size_t>(e.item));
  }
  template <class E>
  void count(const E&, Part<comment>) {
    ++tally.comments;
  }
  template <class E>
  void count(const E& e, Part<station_closing>) {
    closed.set(static_cast<std::size_t>(e.entry));
  }
  template <class E>
  void count(const E& e, Part<net_close>) {
    tally.closing_dtg = e.dtg;
  }
  template <class E>
  void count(const E& e, Part<hand_over>) {
    tally.net_controls.push_back({trimmed(e.callsign), {}, e.dtg});
  }
  // Listed in the state or in the rows only.
  template <class E>
  void count(const E&, Part<added_traffic>) {}
  template <class E>
  void count(const E&, Part<correction>) {}
  template <class E>
  void count(const E&, Part<net_notice>) {}
  template <class E>
  void count(const E&, Part<nothing>) {}

  void finish(bool with_rows) {
    for (std::size_t list = 0; list < 3; ++list) {
      tally.traffic[list].listed = state().list(static_cast<netlog::TrafficKind>(list)).count();
      tally.traffic[list].handled = static_cast<int>(handled[list].count());
    }
    tally.stations_closed = static_cast<int>(closed.count());
    tally.ncs = state().net.ncs_callsign;
    count_stations();
    if (!with_rows) return;
    for (int n = 1; n <= state().roster.count(); ++n) {
      const netlog::RosterEntry& e = state().roster.at(n);
      CheckInRow row{e, n, e.check_in_dtg, e.traffic_summary, e.closed_dtg};
      row.callsign.erase(row.callsign.find_last_not_of(' ') + 1);
      tally.check_ins.push_back(std::move(row));
    }
  }

  // Each callsign once; a net control station takes the name of its entry.
  void count_stations() {
    // The callsigns counted, in order, to look each new one up in.
    std::vector<std::string_view> counted;
    auto seen = [&](std::string_view call) {
      auto at = std::lower_bound(counted.begin(), counted.end(), call);
      if (at != counted.end() && *at == call) return true;
      counted.insert(at, call);
      return false;
    };
    tally.stations.reserve(static_cast<std::size_t>(state().roster.count()) +
                           tally.net_controls.size());
    for (int n = 1; n <= state().roster.count(); ++n) {
      std::string_view call = trimmed_view(state().roster.at(n).callsign);
      if (!call.empty() && !seen(call)) tally.stations.emplace_back(call);
    }
    for (NetControl& control : tally.net_controls) {
      if (!seen(control.callsign)) tally.stations.push_back(control.callsign);
      for (int n = 1; n <= state().roster.count() && control.name.empty(); ++n)
        if (trimmed_view(state().roster.at(n).callsign) == control.callsign)
          control.name = known_name(state().roster.at(n).name);
    }
  }
};


// A net opened in the quarter hour before the time typed stamps its first events before that
// time (111859Z for 111900Z): the net's minutes count from the earliest of them.
// The stamps read as day, hour and minutes of the opening's month, whose text orders them as
// their times do: one that does not stand before the opening's text is not before it.
Moment earliest_stamp(const std::vector<netlog::Event>& events, std::string_view opening,
                      Moment opened, std::pair<int, int> month) {
  constexpr long early_opening_minutes = 15;
  const std::string_view opening_time = opening.substr(0, 6);
  Moment earliest = opened;
  for (const netlog::Event& event : events) {
    std::optional<std::string_view> dtg = netlog::dtg_of(event);
    if (!dtg || dtg->substr(0, 6) >= opening_time) continue;
    std::optional<Moment> stamp = moment_of(*dtg, month.first, month.second);
    if (!stamp) continue;
    long before = minutes_between(*stamp, opened);
    if (before > 0 && before <= early_opening_minutes && minutes_between(*stamp, earliest) > 0)
      earliest = *stamp;
  }
  return earliest;
}

}  // namespace

std::optional<Moment> moment_of(std::string_view dtg, int year, int month) {
  if (dtg.size() < 6 || !digits(dtg.substr(0, 6))) return std::nullopt;
  Moment m{year, month, number(dtg.substr(0, 2)), number(dtg.substr(2, 2)),
           number(dtg.substr(4, 2))};
  // Parts made of digits cannot be negative, so hour and minute need just an upper bound. The day
  // is held to its own month: 30 fails in February.
  if (m.day < 1 || m.day > days_in(year, month) || m.hour > 23 || m.minute > 59)
    return std::nullopt;
  return m;
}

long minutes_between(const Moment& from, const Moment& to) {
  long days = day_number(to.year, to.month, to.day) - day_number(from.year, from.month, from.day);
  // The hour and minute differences may be negative and the days make up for them: 31 January
  // 23:50 to 1 February 00:20 is 1440 - 1380 - 30 = 30 minutes.
  return days * 24 * 60 + (to.hour - from.hour) * 60 + (to.minute - from.minute);
}

std::optional<Moment> later_moment(std::string_view dtg, const Moment& from) {
  std::optional<Moment> same = moment_of(dtg, from.year, from.month);
  if (same && minutes_between(from, *same) >= 0) return same;
  // An earlier day of the month than the opening's, or one the month lacks: the next month.
  std::pair<int, int> next = next_month({from.year, from.month});
  return moment_of(dtg, next.first, next.second);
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
  if (reading.state)
    counter.given = &*reading.state;
  else
    counter.folded.emplace().net = reading.net;
  for (const netlog::Event& event : reading.events) counter.take(event);
  counter.finish(with_rows);
  NetTally tally = std::move(counter.tally);
  for (std::size_t list = 0; list < 3; ++list)
    tally.traffic[list].uncertain = reading.uncertain[list];

  // The typed DTG names its month when the operator gave it; else the set-up clock of the
  // journal; else the log's name.
  std::optional<std::pair<int, int>> month = month_of_dtg(reading.net.opening_dtg);
  if (!month && reading.source == netlog::NetSource::journal && reading.net.setup_time.month >= 1)
    month = month_of_setup(reading.net.setup_time, reading.net.opening_dtg);
  if (!month) month = month_of_name(log_name, today.year);
  if (!month) return tally;
  tally.opened = moment_of(reading.net.opening_dtg, month->first, month->second);
  if (!tally.opened) return tally;
  tally.opened = earliest_stamp(reading.events, reading.net.opening_dtg, *tally.opened, *month);
  if (!tally.closing_dtg) return tally;
  tally.closed = later_moment(*tally.closing_dtg, *tally.opened);
  return tally;
}

}  // namespace commands
