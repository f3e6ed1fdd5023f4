// A printer for tests whose output lands on the disk in memory.
#pragma once
#include "platform/testing/memory_disk.h"
#include "printer/printer.h"

namespace console::testing {

// A printer whose port appends to a file of the disk in memory, created when first opened,
// as a printer file on the host is.
Printer::PortOpener memory_printer(MemoryDisk& disk);

}  // namespace console::testing
