// Line entry at the cursor: a prompt, "? " unless the prompt stands alone, and a typed line
// with Backspace/Left (delete the last character), Esc (clear), Enter (end), at most 255
// characters; afterwards the cursor is on the next line.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "text/line_length.h"

namespace console {

// Called with the line as it stands after every key that changed it (a character typed or
// deleted, the line cleared), before the screen is shown, so that a screen can show what
// the line typed so far means. An empty observer is never called.
using LineObserver = std::function<void(std::string_view line)>;

// The whole typed line, after the prompt and "? ".
std::string enter_line(Console& console, std::string_view prompt,
                       const LineObserver& observer = {});
// The whole typed line after a prompt that stands alone (traffic lines, comments).
std::string enter_whole_line(Console& console, std::string_view prompt,
                             const LineObserver& observer = {});
// The first item of the typed line after the prompt and "? ".
std::string enter_item(Console& console, std::string_view prompt,
                       const LineObserver& observer = {});

// The first item of a line: leading blanks and tabs skipped; a quoted item runs to the next
// quote; otherwise up to the first comma or the end, trailing blanks included.
std::string first_item(std::string_view line);

}  // namespace console
