#include "console/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/fatal_error.h"
#include "console/testing/fakes.h"

namespace console {
namespace {

using testing::TemporaryDirectory;

std::string fault_of(Printer& printer) {
  try {
    printer.close();
  } catch (const PlatformFault& fault) {
    return fault.report();
  }
  return "no fault";
}

TEST(Printer, AppendsToItsFileWithLineEndsAndBreaksAfterColumnEighty) {
  TemporaryDirectory directory;
  directory.write("PRN", "EARLIER\r\n");
  std::string destination = (directory.path() / "PRN").string();
  {
    Printer printer(destination);
    printer.line("FIRST").text(std::string(85, 'X')).end_line();
    printer.close();
    printer.line("AFTER A CLOSE");
  }
  EXPECT_EQ(directory.read("PRN"),
            "EARLIER\r\nFIRST\r\n" + std::string(80, 'X') + "\r\nXXXXX\r\n" + "AFTER A CLOSE\r\n");
}

TEST(Printer, OpensOnlyWhenFirstPrintedTo) {
  TemporaryDirectory directory;
  {
    Printer printer((directory.path() / "PRN").string());
    printer.flush();
    printer.close();
  }
  EXPECT_FALSE(directory.exists("PRN"));
}

TEST(Printer, PipesToACommand) {
  TemporaryDirectory directory;
  std::string out = (directory.path() / "SPOOLED").string();
  Printer printer("|cat >> '" + out + "'");
  printer.line("TO THE SPOOLER");
  printer.close();
  EXPECT_EQ(directory.read("SPOOLED"), "TO THE SPOOLER\r\n");
}

TEST(Printer, AFailingDestinationIsADeviceFaultNamingIt) {
  TemporaryDirectory directory;
  std::string missing_directory = (directory.path() / "NO" / "PRN").string();
  struct Case {
    std::string destination;
  } cases[] = {{missing_directory}, {directory.path().string()}, {"/dev/full"}, {"|exit 3"}};
  for (const Case& c : cases) {
    Printer printer(c.destination);
    printer.line("LINE");
    EXPECT_EQ(fault_of(printer), c.destination + ": device fault");
  }
}

// The log is made durable before the printer is written to, so a printer that fails loses
// nothing that was logged.
TEST(Console, TheLogIsOnDiskBeforeAFailingPrinterStopsTheProgram) {
  TemporaryDirectory directory;
  testing::ScriptedKeyboard keys;
  testing::CountingTerminal terminal;
  testing::FakeClock clock;
  Console console(keys, terminal, clock, directory.path(), "/dev/full");
  console.log.open(console.disk, "NET.LOG");
  console.log.line("LOGGED EVENT");
  console.printer.line("PRINTED EVENT");
  EXPECT_THROW(console.settle(), PlatformFault);
  EXPECT_EQ(directory.read("NET.LOG"), "LOGGED EVENT\r\n");
}

}  // namespace
}  // namespace console
