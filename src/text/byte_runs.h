// Questions about a text's bytes answered eight bytes at a time: the texts of logs, reports and
// forms are mostly printable ASCII, which the code page and UTF-8 write alike, and a byte at a
// time cost more than copying them.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console {
namespace byte_runs {

static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

inline constexpr std::uint64_t ones = 0x0101010101010101u;
inline constexpr std::uint64_t highs = 0x8080808080808080u;
inline constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;

inline std::uint64_t word_at(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// 0x80 in each byte of the word that is `byte`, 0 in every other (no carry between bytes).
inline std::uint64_t bytes_that_are(std::uint64_t word, unsigned char byte) {
  std::uint64_t t = word ^ (ones * byte);
  return ~(((t & lows) + lows) | t | lows);
}

// 0x80 in each byte of the word from blank to "~".
inline std::uint64_t printable_bytes(std::uint64_t word) {
  std::uint64_t low = word & lows;
  return (low + ones * 0x60) & ~(low + ones) & ~word & highs;
}

}  // namespace byte_runs

inline bool printable_ascii(char c) { return c >= ' ' && c < 127; }

// Where the run of printable ASCII bytes (blank to "~") from `at` ends.
inline std::size_t printable_run_end(std::string_view text, std::size_t at) {
  using namespace byte_runs;
  while (at + 8 <= text.size() && printable_bytes(word_at(text.data() + at)) == highs) at += 8;
  while (at < text.size() && printable_ascii(text[at])) ++at;
  return at;
}

// Whether every byte is below 0x80, and whether one is NUL.
struct AsciiAndNul {
  bool ascii = true;
  bool nul = false;
};
inline AsciiAndNul ascii_and_nul(std::string_view text) {
  using namespace byte_runs;
  std::uint64_t high = 0, zero = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = word_at(text.data() + at);
    high |= word;
    zero |= (word - ones) & ~word;
  }
  bool nul = (zero & highs) != 0;
  for (; at < text.size(); ++at) {
    high |= static_cast<unsigned char>(text[at]);
    nul = nul || text[at] == 0;
  }
  return {(high & highs) == 0, nul};
}

// Whether two blanks stand side by side.
inline bool blanks_side_by_side(std::string_view text) {
  using namespace byte_runs;
  std::size_t at = 0;
  bool blank_before = false;  // the last byte of the word before
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t blanks = bytes_that_are(word_at(text.data() + at), ' ');
    if ((blanks & (blanks >> 8)) != 0 || (blank_before && (blanks & 0x80) != 0)) return true;
    blank_before = (blanks >> 63) != 0;
  }
  for (; at < text.size(); ++at) {
    bool blank = text[at] == ' ';
    if (blank && blank_before) return true;
    blank_before = blank;
  }
  return false;
}

}  // namespace console
