// Fakes of the keyboard, terminal, clock and printer for tests, a temporary working directory,
// and a whole console over them and a disk in memory.
#pragma once
#include "console/console.h"
#include "console/testing/memory_disk.h"
#include "console/testing/memory_printer.h"
#include "console/testing/platform_fakes.h"
#include "console/testing/terminal_fakes.h"

namespace console::testing {

// A console over the fakes and a disk in memory; the printer is the file PRN there.
struct FakeConsole {
  MemoryDisk directory;
  ScriptedKeyboard keys;
  CountingTerminal terminal;
  FakeClock clock;
  Console console{keys, terminal, clock, directory, "PRN", memory_printer(directory)};
};

}  // namespace console::testing
