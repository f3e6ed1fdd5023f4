// A command-line tool's refusal or failure: the message it ends with (status 1).
#pragma once
#include <stdexcept>
#include <string>

namespace commands {

struct CommandFault : std::runtime_error {
  explicit CommandFault(const std::string& message) : std::runtime_error(message) {}
};

// A subcommand called wrongly: the message, then the usage (status 2).
struct UsageError {
  std::string message;
};

}  // namespace commands
