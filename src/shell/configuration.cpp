#include "shell/configuration.h"

#include <string>

#include "platform/fatal_error.h"
#include "text/numeric.h"

namespace shell {
namespace {

// The range is checked after the conversion to a whole number: 31.5 becomes 32 and fails a limit
// of 31. A number that does not fit 16 bits gives no value and is refused alike.
int read_whole_number(console::TextItemReader& reader, int low, int high) {
  auto value = console::to_int16(reader.read_number());
  if (!value || *value < low || *value > high) {
    throw console::PlatformFault("illegal value", std::string(configuration_file_name));
  }
  return *value;
}

}  // namespace

Colours read_configuration(const console::Disk& disk) {
  // Three numbers need a few bytes; whatever stands far behind them is not read.
  console::TextItemReader reader(disk, configuration_file_name, configuration_byte_limit);
  // Read only to step past it; without this call the first number would become the foreground.
  read_whole_number(reader, INT16_MIN, INT16_MAX);
  Colours colours;
  colours.foreground = read_whole_number(reader, 0, 31);
  colours.background = read_whole_number(reader, 0, 15);
  return colours;
}

std::string missing_configuration_advice(const console::PlatformFault& fault,
                                         const std::optional<std::string>& examples) {
  if (fault.file() != configuration_file_name || fault.fault() != "file not found") return "";
  std::string advice = "tallynet init writes one here";
  return examples ? advice + "; examples: " + *examples
                  : advice + ", tallynet init --example a member file too";
}

}  // namespace shell
