#include "console/printer.h"

#include <csignal>

#include "console/cp437.h"
#include "console/fatal_error.h"

namespace console {

Printer::Printer(std::string destination) : ByteChannel(80), destination_(std::move(destination)) {}

Printer::~Printer() {
  try {
    close();
  } catch (const PlatformFault&) {
    // A printer that fails while the program ends has nothing left to report to.
  }
}

void Printer::emit(std::string_view bytes) {
  if (utf8_)
    pending_.append(cp437_to_utf8_text(bytes));
  else
    pending_.append(bytes);
}

void Printer::open() {
  // A spooler that goes away must give a write error, not kill the program with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  is_pipe_ = !destination_.empty() && destination_.front() == '|';
  if (is_pipe_) {
    stream_ = ::popen(destination_.c_str() + 1, "w");
  } else {
    stream_ = std::fopen(destination_.c_str(), "ab");
  }
  if (stream_ == nullptr) fault();
}

void Printer::flush() {
  if (pending_.empty()) return;
  if (stream_ == nullptr) open();
  size_t written = std::fwrite(pending_.data(), 1, pending_.size(), stream_);
  if (written != pending_.size() || std::fflush(stream_) != 0) fault();
  pending_.clear();
}

void Printer::close() {
  flush();
  if (stream_ == nullptr) return;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  int status = is_pipe_ ? ::pclose(stream) : std::fclose(stream);
  reset_column();
  // A spooler that ends in failure has lost the output: that is a fault too.
  if (status != 0) fault();
}

void Printer::fault() {
  // Whatever the host says (no such file, no room, a closed pipe), to the operator the
  // printer has failed.
  if (stream_ != nullptr) {
    if (is_pipe_)
      ::pclose(stream_);
    else
      std::fclose(stream_);
    stream_ = nullptr;
  }
  pending_.clear();
  throw PlatformFault("device fault", destination_);
}

}  // namespace console
