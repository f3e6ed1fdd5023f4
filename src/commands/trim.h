// Blank fill taken off the end of a text.
#pragma once
#include <string>
#include <string_view>

namespace commands {

inline std::string without_trailing_blanks(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace commands
