// A licence import or lookup that cannot go on: the message names the file and the fault.
#pragma once
#include <stdexcept>
#include <string>

namespace licences {

struct LicenceFault : std::runtime_error {
  explicit LicenceFault(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace licences
