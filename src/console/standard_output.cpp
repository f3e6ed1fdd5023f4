/*
 * Both writers loop over write until no bytes are left, since one call may take only part of them,
 * and turn a failure's errno into an exception.
 */
#include "console/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/fatal_error.h"

namespace console {
namespace {

// Reads errno, so it must directly follow the failed call.
[[noreturn]] void fail(const std::string& path) {
  throw PlatformFault(fault_for_errno(errno), path);
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void write_standard_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // By default SIGPIPE would end the process first; install_signal_handlers ignores it, so write
    // returns EPIPE.
    if (n < 0 && errno == EPIPE) throw StandardOutputClosed{};
    if (n < 0) fail("standard output");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void write_to_device(const std::string& path, std::string_view bytes) {
  // Without O_CREAT a missing path fails instead of becoming a disk file.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fail(path);
  try {
    write_all(fd, bytes, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // Close can report a write error that came late.
  if (::close(fd) != 0) fail(path);
}

}  // namespace console
