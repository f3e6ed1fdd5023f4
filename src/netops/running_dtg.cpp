#include "netops/running_dtg.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace netops {
namespace {

constexpr int early_opening_minutes = 15;

struct DayHour {
  int day;
  int hour;
};

std::optional<int> two_digits(std::string_view text) {
  if (text.size() != 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      !std::isdigit(static_cast<unsigned char>(text[1]))) {
    return std::nullopt;
  }
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// Only a real day (01-31) and hour (00-23) can be moved on; anything else stays as typed.
std::optional<DayHour> typed_day_hour(std::string_view opening_dtg) {
  if (opening_dtg.size() < 4) return std::nullopt;
  std::optional<int> day = two_digits(opening_dtg.substr(0, 2));
  std::optional<int> hour = two_digits(opening_dtg.substr(2, 2));
  if (!day || !hour || *day < 1 || *day > 31 || *hour > 23) return std::nullopt;
  return DayHour{*day, *hour};
}

// Moves the day on through the months of the system calendar, from the set-up month; a
// month at a time, so that a clock set years ahead still costs only a few steps.
int advance_day(int day, long long days, int year, int month) {
  while (days > 0) {
    int left_in_month = std::max(0, console::days_in_month(year, month) - day);
    if (days <= left_in_month) return day + static_cast<int>(days);
    days -= left_in_month + 1;
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return day;
}

// A net is often opened in the quarter hour before its scheduled time with that time typed:
// a DTG of the set-up clock's next hour, at most 15 minutes ahead of it, names that hour
// from its start, so the clock counts from the hour before it until then. The same DTG
// typed in its own hour is a net opened late, as is one the clock's hour does not match
// (a zone other than the clock's): those count from the hour typed.
bool typed_just_before_its_hour(DayHour typed, std::string_view opening_dtg,
                                const console::ClockReading& setup) {
  if (opening_dtg.size() < 6 || typed.hour != (setup.hour + 1) % 24) return false;
  std::optional<int> typed_minute = two_digits(opening_dtg.substr(4, 2));
  if (!typed_minute || *typed_minute > 59) return false;
  return *typed_minute + 60 - setup.minute <= early_opening_minutes;
}

// The hour before the typed one; the day before the first goes back to the set-up month's end.
DayHour hour_before(DayHour typed, const console::ClockReading& setup) {
  if (typed.hour > 0) return {typed.day, typed.hour - 1};
  int day = typed.day > 1 ? typed.day - 1 : console::days_in_month(setup.year, setup.month);
  return {day, 23};
}

void put_two_digits(std::string& dtg, size_t at, int value) {
  const char digits[] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  for (size_t i = 0; i < 2 && at + i < dtg.size(); ++i) dtg[at + i] = digits[i];
}

}  // namespace

std::string running_dtg(std::string_view current_dtg, std::string_view opening_dtg,
                        const console::ClockReading& setup, const console::ClockReading& now) {
  std::string dtg(current_dtg);
  std::optional<DayHour> typed = typed_day_hour(opening_dtg);
  // Without a set-up time (no net was set up) there is nothing to count from.
  bool set_up = setup.month >= 1 && setup.month <= 12;
  if (typed && set_up) {
    if (typed_just_before_its_hour(*typed, opening_dtg, setup)) typed = hour_before(*typed, setup);
    // A clock set back before set-up never stamps an event before the opening hour.
    long long hours = std::max(0LL, console::calendar_hour(now) - console::calendar_hour(setup));
    long long hour_total = typed->hour + hours;
    put_two_digits(dtg, 0, advance_day(typed->day, hour_total / 24, setup.year, setup.month));
    put_two_digits(dtg, 2, static_cast<int>(hour_total % 24));
  }
  put_two_digits(dtg, 4, now.minute);
  return dtg;
}

}  // namespace netops
