// The configuration file TALLYNET.CFG: three numbers, of which the second is the foreground
// colour (0-31, 16-31 blinking) and the third the background colour (0-15). No defaults.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "platform/fatal_error.h"

namespace shell {

inline constexpr std::string_view configuration_file_name = "TALLYNET.CFG";
// Bytes of the file that are read at most: the three numbers lie within them.
inline constexpr std::uint64_t configuration_byte_limit = 4096;

struct Colours {
  int foreground = 0;
  int background = 0;
};

// Reads the file; a missing file, fewer than three numbers or a colour out of range throws
// a PlatformFault ("file not found", "input past end", "illegal value").
Colours read_configuration(const console::Disk& disk);

// The line that follows the report of a missing configuration file on a first start: how to
// get one, and where the example files are when they are known. Empty for any other fault.
std::string missing_configuration_advice(const console::PlatformFault& fault,
                                         const std::optional<std::string>& examples);

}  // namespace shell
