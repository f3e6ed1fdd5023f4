#include "printer/testing/memory_printer.h"

namespace console::testing {

Printer::PortOpener memory_printer(MemoryDisk& disk) {
  return [&disk](const std::string& destination) {
    return disk.open_printer(destination, printer_timeout);
  };
}

}  // namespace console::testing
