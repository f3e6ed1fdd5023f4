// A key as the program reads it: an ordinary byte of the PC character set, or an extended
// key (function or cursor key) whose code never equals a letter or Enter.
#pragma once
#include <cstdint>
#include <string>

namespace console {

struct Key {
  // 0-255: an ordinary byte; 256 and up: an extended key (256 + its scan code).
  int code = 0;

  static constexpr int extended_base = 256;
  static Key byte(std::uint8_t b) { return Key{b}; }
  static Key extended(int scan_code) { return Key{extended_base + scan_code}; }

  bool is_extended() const { return code >= extended_base; }
  bool is(char c) const { return code == static_cast<std::uint8_t>(c); }
  // The key as entry text: one character, or the two-character code NUL + scan code.
  std::string text() const;
  bool operator==(const Key&) const = default;
};

inline constexpr std::uint8_t key_enter = 13;
inline constexpr std::uint8_t key_backspace = 8;
inline constexpr std::uint8_t key_escape = 27;
inline constexpr int scan_left = 75;
inline constexpr int scan_right = 77;
inline constexpr int scan_up = 72;
inline constexpr int scan_down = 80;

}  // namespace console
