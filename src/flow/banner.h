// The banner box of the program: shown by the main menu and again by the net set-up and
// maintenance screens, so it stands below them all.
#pragma once
#include "text/print_channel.h"

namespace flow {

// Prints the banner box at the cursor, then one blank line.
void print_banner(console::PrintChannel& out);

// The edition line's text: the version and date of the program.
const char* edition_text();

}  // namespace flow
