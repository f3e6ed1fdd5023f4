// Output of the command-line tools that goes to no file: standard output. A failure is a
// PlatformFault naming it.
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

}  // namespace console
