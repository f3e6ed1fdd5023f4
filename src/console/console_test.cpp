#include "console/console.h"

#include <gtest/gtest.h>

#include "console/testing/fakes.h"
#include "platform/fatal_error.h"

namespace console {
namespace {

using testing::TemporaryDirectory;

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

// The printer prints where the console's disk keeps its files: a relative destination lies
// in the disk's directory, not wherever the program was started.
TEST(Console, ThePrinterPrintsThroughTheConsolesDisk) {
  TemporaryDirectory directory;
  testing::ScriptedKeyboard keys;
  testing::CountingTerminal terminal;
  testing::FakeClock clock;
  {
    Console console(keys, terminal, clock, directory.path(), "PRN");
    console.printer.line("ON THE HOST");
    console.close_files();
  }
  EXPECT_EQ(directory.read("PRN"), "ON THE HOST\r\n");

  testing::MemoryDisk memory;
  Console console(keys, terminal, clock, memory, "PRN");
  console.printer.line("IN MEMORY");
  console.settle();
  EXPECT_EQ(memory.read("PRN"), "IN MEMORY\r\n");
}

}  // namespace
}  // namespace console
