// Reading a number from typed or stored text, as the PC's BASIC-style number reader does:
// decimal with fraction and exponent (E or D), or &H/&O/&Q/&B/&digits whole numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// The value the text begins with; text that does not begin with a number reads as 0.
double numeric_value(std::string_view text);

// Rounds to the nearest whole number, a half going to the even neighbour.
double round_half_even(double value);

// The rounded value when it lies in [low, high]; nothing when it lies outside (never overflows).
std::optional<int> whole_number_in(double value, int low, int high);

// The rounded value as the signed 16-bit integer the callers hold, or nothing when it does not fit.
std::optional<std::int16_t> to_int16(double value);

// True when the text, after leading blanks, begins like a number ("-", "+", ".", digit, "&").
bool begins_with_number(std::string_view text);

}  // namespace console
