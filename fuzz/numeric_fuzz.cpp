// The numeric reading over any text: a value for every text, rounding that never overflows.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "text/numeric.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view text = fuzz::as_text(data, size);
  double value = console::numeric_value(text);
  double rounded = console::round_half_even(value);
  // An infinite value would make the difference NaN, which fails every comparison, so the
  // half-step bound is asked of finite values alone.
  if (std::isfinite(value)) {
    fuzz::require(std::fabs(rounded - value) <= 0.5, "rounding moves at most a half");
  }
  if (auto whole = console::whole_number_in(value, 1, 51)) {
    fuzz::require(*whole >= 1 && *whole <= 51, "a whole number in its range");
  }
  if (auto small = console::to_int16(value)) {
    fuzz::require(*small == rounded, "a 16-bit value is the rounded one");
  }
  // This holds one way only: text that does begin with a number, such as "0", may read as 0 too.
  if (!console::begins_with_number(text)) {
    fuzz::require(value == 0, "text that is no number reads as 0");
  }
  return 0;
}
