// Fakes of the platform for tests: a clock that reads what the test sets, and a temporary
// working directory.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace console::testing {

// The report of the platform fault the action throws, or "no fault".
std::string report_of(const std::function<void()>& action);

class FakeClock final : public Clock {
 public:
  ClockReading reading{2026, 12, 22, 14, 37, 0};
  ClockReading now() const override { return reading; }
};

// A fresh directory under the system temporary directory, removed with everything in it.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace console::testing
