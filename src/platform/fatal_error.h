// The ways the program ends other than "Q": a platform fault it does not handle (reported as
// "FILE: fault"), a stop that has already shown its message, and a signal from outside.
#pragma once
#include <stdexcept>
#include <string>

namespace console {

// A failure of the platform: names the fault ("file not found", "disk full") and the file.
class PlatformFault : public std::runtime_error {
 public:
  PlatformFault(std::string fault, std::string file);
  const std::string& fault() const { return fault_; }
  const std::string& file() const { return file_; }
  // "TALLYNET.CFG: file not found", or the fault alone when no file is concerned.
  std::string report() const { return what(); }

 private:
  std::string fault_;
  std::string file_;
};

// The program ends after a message of its own already on the screen (for example the
// member file's end-of-file message). Exit status non-zero.
struct ProgramStop {
  int exit_status = 1;
};

// A hang-up or termination signal arrived while the program waited, or the keyboard's input
// ended, which is a hang-up too.
struct SignalStop {
  int signal_number = 0;
  bool end_of_input = false;
};

// The fault name for an errno value from a failed file operation.
std::string fault_for_errno(int error_number);

}  // namespace console
