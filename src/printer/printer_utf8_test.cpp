#include <gtest/gtest.h>

#include <string>

#include "platform/testing/fakes.h"
#include "printer/printer.h"

namespace console {
namespace {

using testing::TemporaryDirectory;

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(PrinterUtf8, PcCharactersArriveAsUtf8AndTheLineStillBreaksAfterEightyOfThem) {
  TemporaryDirectory directory;
  {
    Printer printer((directory.path() / "PRN").string());
    printer.convert_to_utf8();
    printer.line("CAF\x82 \x9C\xAB");
    printer.text(std::string(85, '\x82')).end_line();
  }
  EXPECT_EQ(directory.read("PRN"), "CAF\xC3\xA9 \xC2\xA3\xC2\xBD\r\n" + repeated("\xC3\xA9", 80) +
                                       "\r\n" + repeated("\xC3\xA9", 5) + "\r\n");
}

TEST(PrinterUtf8, WithoutItThePrinterGetsThePcBytes) {
  TemporaryDirectory directory;
  {
    Printer printer((directory.path() / "PRN").string());
    printer.line("CAF\x82 \x9C\xAB");
  }
  EXPECT_EQ(directory.read("PRN"), "CAF\x82 \x9C\xAB\r\n");
}

}  // namespace
}  // namespace console
