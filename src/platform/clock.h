// The system clock: the date for log file names, the time for the running DTG.
#pragma once

namespace console {

struct ClockReading {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() const = 0;
};

// The hours from 1970-01-01 00:00 to the reading's hour, counted on the calendar alone: the
// difference of two readings is the number of hour boundaries the wall clock passed.
long long calendar_hour(const ClockReading& reading);

// The number of days of the month (1-12) in the year, leap years included.
int days_in_month(int year, int month);

// Local time of the host.
class SystemClock final : public Clock {
 public:
  ClockReading now() const override;
};

// The host's clock in UTC, for forms stamped in a net's zone.
class UtcClock final : public Clock {
 public:
  ClockReading now() const override;
};

}  // namespace console
