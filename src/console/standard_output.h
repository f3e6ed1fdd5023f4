// Output of the command-line tools that goes to no disk file: standard output, and a device
// or pipe the operator names. Every failure is a PlatformFault naming where it went.
#pragma once
#include <string>
#include <string_view>

namespace console {

// Standard output's reader has gone away (a pipe whose reader ended): nothing more can be
// shown, and nothing is wrong with what the program did.
struct StandardOutputClosed {};

// Writes the bytes to standard output and flushes; a failure names "standard output", a
// reader gone away throws StandardOutputClosed.
void write_standard_output(std::string_view bytes);

// Writes the bytes to a device or named pipe as to a stream, never replacing it; a failure
// names the path.
void write_to_device(const std::string& path, std::string_view bytes);

}  // namespace console
