// The PC the program runs on, in one handle: the screen and its print channel, the keyboard,
// the printer, the net log file, the disk and the clock. Before every wait for a key the
// log is made durable, the printer flushed and the screen shown.
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/disk.h"
#include "printer/printer.h"
#include "terminal/key.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "text/print_channel.h"

namespace console {

class Console {
 private:
  std::unique_ptr<Disk> own_disk_;  // the host's directory, when no disk is given

 public:
  // The disk is the host's directory, and it opens the printer's port.
  Console(Keyboard& keyboard, Terminal& terminal, const Clock& clock,
          std::filesystem::path directory, std::string printer_destination);
  // Over the given disk; the printer's port is opened by the opener when one is given, else
  // by the disk.
  Console(Keyboard& keyboard, Terminal& terminal, const Clock& clock, Disk& disk,
          std::string printer_destination, Printer::PortOpener printer_opener = nullptr);

  Screen screen;
  ScreenChannel display{screen};
  Printer printer;
  TextFileWriter log;
  // The net's journal beside the log: each event is on disk here before its log lines.
  SyncedAppendFile journal;
  Disk& disk;
  const Clock& clock;

  // Blocks until a key comes; everything logged is on disk first.
  Key wait_key();
  // As wait_key, but gives up after the timeout.
  std::optional<Key> wait_key_for(std::chrono::milliseconds timeout);
  // Makes the log durable, flushes the printer and shows the screen.
  void settle();
  // Closes the net log file, its journal and the printer.
  void close_files();

 private:
  Keyboard& keyboard_;
  Terminal& terminal_;
};

}  // namespace console
