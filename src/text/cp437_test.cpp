#include "text/cp437.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Cp437, EveryByteButZeroComesBackFromItsGlyph) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  std::string fault;
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(bytes), fault), bytes) << fault;
  EXPECT_EQ(utf8_to_cp437("", fault), "");
}

TEST(Cp437, TextThatIsNotUtf8OrHasNoPcFormIsRefusedNamingTheCharacter) {
  struct Case {
    std::string text;
    std::string fault;
  };
  const Case cases[] = {
      {"AB\xC3", "character 3 is not UTF-8"},        // cut short
      {"A\xC0\xAF", "character 2 is not UTF-8"},     // overlong "/"
      {"\xED\xA0\x80", "character 1 is not UTF-8"},  // a surrogate
      {"A\x80", "character 2 is not UTF-8"},         // a lone continuation byte
      {"\xC3\xA9\xE2\x82\xAC", "character 2 (U+20AC) has no form in the PC character set"},
      {"A\tB", "character 2 (U+0009) has no form in the PC character set"},
      {"\n", "character 1 (U+000A) has no form in the PC character set"},
      {"\xF0\x9F\x93\xBB", "character 1 (U+1F4FB) has no form in the PC character set"},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_EQ(utf8_to_cp437(c.text, fault), std::nullopt) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
  }
}

TEST(Cp437, PrintedTextKeepsItsLineAndPageEnds) {
  EXPECT_EQ(cp437_to_utf8_text("\x82T\xE9\r\n\f\x01 \x1A"),
            "\xC3\xA9T\xCE\x98\r\n\f\xE2\x98\xBA \xE2\x86\x92");
}

}  // namespace
}  // namespace console
