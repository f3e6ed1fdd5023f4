#include "console/console.h"

#include "platform/host_disk.h"

namespace console {

Console::Console(Keyboard& keyboard, Terminal& terminal, const Clock& clock_,
                 std::filesystem::path directory, std::string printer_destination)
    : own_disk_(std::make_unique<HostDisk>(std::move(directory))),
      printer(std::move(printer_destination), *own_disk_),
      disk(*own_disk_),
      clock(clock_),
      keyboard_(keyboard),
      terminal_(terminal) {}

Console::Console(Keyboard& keyboard, Terminal& terminal, const Clock& clock_, Disk& disk_,
                 std::string printer_destination, Printer::PortOpener printer_opener)
    : printer(printer_opener ? Printer(std::move(printer_destination), std::move(printer_opener))
                             : Printer(std::move(printer_destination), disk_)),
      disk(disk_),
      clock(clock_),
      keyboard_(keyboard),
      terminal_(terminal) {}

void Console::settle() {
  log.sync();
  printer.flush();
  terminal_.present(screen);
}

Key Console::wait_key() {
  settle();
  return keyboard_.wait_key();
}

std::optional<Key> Console::wait_key_for(std::chrono::milliseconds timeout) {
  settle();
  return keyboard_.wait_key_for(timeout);
}

void Console::close_files() {
  log.close();
  journal.close();
  printer.close();
}

}  // namespace console
