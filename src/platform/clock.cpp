#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace console {

long long calendar_hour(const ClockReading& reading) {
  using namespace std::chrono;
  year_month_day date{year{reading.year}, month{static_cast<unsigned>(reading.month)},
                      day{static_cast<unsigned>(reading.day)}};
  return static_cast<long long>(sys_days{date}.time_since_epoch().count()) * 24 + reading.hour;
}

int days_in_month(int year, int month) {
  if (month < 1 || month > 12) return 31;
  std::chrono::year_month_day_last last{std::chrono::year{year} /
                                        std::chrono::month{static_cast<unsigned>(month)} /
                                        std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

namespace {

ClockReading reading_of(const std::tm& local, const timespec& now) {
  return ClockReading{local.tm_year + 1900,
                      local.tm_mon + 1,
                      local.tm_mday,
                      local.tm_hour,
                      local.tm_min,
                      local.tm_sec,
                      static_cast<int>(now.tv_nsec / 1000000)};
}

}  // namespace

ClockReading SystemClock::now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return reading_of(local, now);
}

ClockReading UtcClock::now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  return reading_of(utc, now);
}

}  // namespace console
