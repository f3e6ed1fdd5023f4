// The page printer: 80 columns, CR LF line ends, behind the shared print rules. The
// destination is a file or device that output is appended to, or "|command", a pipe to a
// spooler. It is opened when first printed to; a failure to open or write is a device fault,
// a destination that takes nothing for the timeout a device timeout.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/disk.h"
#include "platform/printer_port.h"
#include "text/print_channel.h"

namespace console {

class Printer final : public ByteChannel {
 public:
  // Opens the port to the destination; tests give one that fails on demand.
  using PortOpener = std::function<std::unique_ptr<PrinterPort>(const std::string& destination)>;

  // On the host, a relative destination from the working directory.
  explicit Printer(std::string destination);
  // Through the disk, which opens the port (the host's, or a disk in memory that keeps what
  // is printed); the disk outlives the printer.
  Printer(std::string destination, const Disk& disk);
  Printer(std::string destination, PortOpener opener);
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Writes what was printed so far to the destination (opening it on first use).
  void flush();
  // Flushes and closes; the next print opens the destination again. After a hang-up or
  // termination signal it lets go at once, without waiting for the destination.
  void close();
  const std::string& destination() const { return destination_; }
  // From now on the printed PC characters reach the destination as UTF-8; line ends stay.
  void convert_to_utf8() { utf8_ = true; }
  // How long the destination may take no byte, or a spooler take to end, before it is a fault.
  void set_timeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

 protected:
  void emit(std::string_view bytes) override;

 private:
  void open();
  void let_go();

  std::string destination_;
  PortOpener opener_;
  const Disk* disk_ = nullptr;
  std::chrono::milliseconds timeout_ = printer_timeout;
  std::string pending_;
  std::unique_ptr<PrinterPort> port_;
  bool utf8_ = false;
};

}  // namespace console
