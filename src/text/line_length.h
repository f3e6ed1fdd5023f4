// The longest line the operator may type, and so the longest text item a record holds: the
// line entry stops there, and the log's writers and readers hold records to it.
#pragma once
#include <cstddef>

namespace console {

inline constexpr std::size_t max_line_length = 255;

}  // namespace console
