// Fakes of the keyboard, terminal, clock and printer for tests, a temporary working directory,
// and a whole console over them and a disk in memory.
#pragma once
#include "console/console.h"
#include "platform/testing/fakes.h"
#include "platform/testing/memory_disk.h"
#include "printer/testing/memory_printer.h"
#include "terminal/testing/fakes.h"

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
