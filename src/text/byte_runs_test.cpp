#include "text/byte_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// The answers found eight bytes at a time are those of a byte at a time, over texts of the
// bytes at the edges (blank, "~", DEL, a control byte, NUL, the high bytes) at every length
// and place: runs that end inside a word, blanks side by side across two words.
TEST(ByteRuns, AsTheBytesOneAtATimeSay) {
  const std::string alphabet("  A~\x7F\x1F\0\x80\xFF!", 10);
  unsigned seed = 2027;
  auto next = [&seed](unsigned below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Mostly printable, so that long runs and single blanks are common too.
    for (unsigned n = next(40); n > 0; --n)
      text += next(4) ? "AB ~"[next(4)] : alphabet[next(static_cast<unsigned>(alphabet.size()))];
    size_t from = text.empty() ? 0 : next(static_cast<unsigned>(text.size()));
    size_t end = from;
    while (end < text.size() && text[end] >= ' ' && text[end] < 127) ++end;
    bool ascii = true, nul = false, pair = false;
    for (size_t i = 0; i < text.size(); ++i) {
      ascii = ascii && static_cast<unsigned char>(text[i]) < 0x80;
      nul = nul || text[i] == 0;
      pair = pair || (i > 0 && text[i] == ' ' && text[i - 1] == ' ');
    }
    ASSERT_EQ(printable_run_end(text, from), end) << round;
    ASSERT_EQ(ascii_and_nul(text).ascii, ascii) << round;
    ASSERT_EQ(ascii_and_nul(text).nul, nul) << round;
    ASSERT_EQ(blanks_side_by_side(text), pair) << round;
  }
}

}  // namespace
}  // namespace console
