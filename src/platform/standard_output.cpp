#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/fatal_error.h"

namespace console {
namespace {

[[noreturn]] void fail(const std::string& path) {
  throw PlatformFault(fault_for_errno(errno), path);
}

}  // namespace

void write_standard_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE) throw StandardOutputClosed{};
    if (n < 0) fail("standard output");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace console
