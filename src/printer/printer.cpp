#include "printer/printer.h"

#include "platform/fatal_error.h"
#include "platform/signals.h"
#include "text/cp437.h"

namespace console {

Printer::Printer(std::string destination) : Printer(std::move(destination), nullptr) {}

Printer::Printer(std::string destination, const Disk& disk)
    : Printer(std::move(destination), nullptr) {
  disk_ = &disk;
}

Printer::Printer(std::string destination, PortOpener opener)
    : ByteChannel(80), destination_(std::move(destination)), opener_(std::move(opener)) {}

Printer::~Printer() {
  try {
    close();
  } catch (...) {
    // A printer that fails while the program ends has nothing left to report to.
    let_go();
  }
}

void Printer::emit(std::string_view bytes) {
  if (utf8_)
    pending_.append(cp437_to_utf8_text(bytes));
  else
    pending_.append(bytes);
}

void Printer::open() {
  if (opener_)
    port_ = opener_(destination_);
  else if (disk_)
    port_ = disk_->open_printer(destination_, timeout_);
  else
    port_ = open_printer_port(destination_, timeout_);
}

// Whatever went wrong, what was not printed is gone with the printer.
void Printer::let_go() {
  pending_.clear();
  if (port_) port_->abandon();
  port_.reset();
}

void Printer::flush() {
  if (pending_.empty()) return;
  try {
    if (!port_) open();
    port_->write(pending_);
  } catch (...) {
    let_go();
    throw;
  }
  pending_.clear();
}

void Printer::close() {
  if (pending_stop_signal() != 0) {
    let_go();
    return;
  }
  flush();
  if (!port_) return;
  reset_column();
  try {
    port_->close();
  } catch (...) {
    let_go();
    throw;
  }
  port_.reset();
}

}  // namespace console
