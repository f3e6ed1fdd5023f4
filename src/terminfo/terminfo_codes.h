// The painter's codes for the terminal that curses has set up (by initscr or setupterm),
// made from its terminal description and from what the description cannot say: whether the
// terminal erases in the background colour and what the terminal driver does to line feeds
// and tabs.
#pragma once
#include <string>

#include "terminal/terminal_painter.h"

namespace console {

struct TerminalTraits {
  bool erases_with_background = false;
  bool line_feed_returns_carriage = true;  // the driver writes CR LF for a line feed
  bool tabs_expanded = true;               // the driver writes blanks for a tab
};

// The traits of the terminal on standard output, as its description and driver give them.
TerminalTraits terminal_traits();

TerminalCodes terminfo_codes(const TerminalTraits& traits);

// Whether the terminal's description gives it colours (foreground and background).
bool has_colours();

// A string capability of the terminal, or nothing when it has none.
std::string terminal_string(const char* name);

}  // namespace console
