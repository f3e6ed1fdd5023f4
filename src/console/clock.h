// The system clock: the date for log file names, the minutes for the running DTG.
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
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() const = 0;
};

// Local time of the host.
class SystemClock final : public Clock {
 public:
  ClockReading now() const override;
};

}  // namespace console
