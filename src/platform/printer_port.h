// Where the printer's bytes go: a file or device that is appended to, or a pipe to a spooler
// command ("|lp"). No port ever holds the program: a destination that takes no byte for the
// timeout, or a spooler that has not ended that long after its pipe was closed, is a device
// timeout naming it, and a hang-up or termination signal ends the wait at once.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace console {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Hands all the bytes on; a failure throws PlatformFault, a signal SignalStop.
  virtual void write(std::string_view bytes) = 0;
  // Ends the output; a spooler is waited for and its failure is a device fault.
  virtual void close() = 0;
  // Lets go of the destination without waiting for anything (the program is ending).
  virtual void abandon() = 0;
};

inline constexpr std::chrono::milliseconds printer_timeout{10000};

// Opens the destination on the host; a failure to open throws PlatformFault naming it. A file
// or device is opened at `path` when one is given (the destination seen from a directory
// other than the working one); faults still name the destination as given.
std::unique_ptr<PrinterPort> open_printer_port(const std::string& destination,
                                               std::chrono::milliseconds timeout,
                                               const std::string& path = {});

}  // namespace console
