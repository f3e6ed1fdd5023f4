// The page printer: 80 columns, CR LF line ends, behind the shared print rules. The
// destination is a file or device that output is appended to, or "|command", a pipe to a
// spooler. It is opened when first printed to; a failure to open or write is a device fault.
#pragma once
#include <cstdio>
#include <string>

#include "console/print_channel.h"

namespace console {

class Printer final : public ByteChannel {
 public:
  explicit Printer(std::string destination);
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Writes what was printed so far to the destination (opening it on first use).
  void flush();
  // Flushes and closes; the next print opens the destination again.
  void close();
  const std::string& destination() const { return destination_; }
  // From now on the printed PC characters reach the destination as UTF-8; line ends stay.
  void convert_to_utf8() { utf8_ = true; }

 protected:
  void emit(std::string_view bytes) override;

 private:
  void open();
  [[noreturn]] void fault();

  std::string destination_;
  std::string pending_;
  std::FILE* stream_ = nullptr;
  bool is_pipe_ = false;
  bool utf8_ = false;
};

}  // namespace console
