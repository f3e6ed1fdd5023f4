#include "platform/directory_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fatal_error.h"
#include "platform/signals.h"

namespace console {

DirectoryWatch::DirectoryWatch(const std::filesystem::path& directory) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw PlatformFault(fault_for_errno(errno), directory.string());
  constexpr uint32_t changes =
      IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM;
  if (::inotify_add_watch(fd_, directory.c_str(), changes | IN_ONLYDIR) < 0) {
    int error = errno;
    ::close(fd_);
    throw PlatformFault(fault_for_errno(error), directory.string());
  }
}

DirectoryWatch::DirectoryWatch(const std::filesystem::path& directory, const std::string& written)
    : written_(directory / written) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw PlatformFault(fault_for_errno(errno), directory.string());
  constexpr uint32_t coming_and_going = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
  if (::inotify_add_watch(fd_, directory.c_str(), coming_and_going | IN_ONLYDIR) < 0) {
    int error = errno;
    ::close(fd_);
    throw PlatformFault(fault_for_errno(error), directory.string());
  }
  watch_written();
}

// Watches the file now under the name; a file renamed over it is watched from the next wake.
void DirectoryWatch::watch_written() {
  if (!written_.empty())
    ::inotify_add_watch(fd_, written_.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
}

DirectoryWatch::~DirectoryWatch() { ::close(fd_); }

bool DirectoryWatch::wait_for_change(std::chrono::milliseconds timeout) {
  check_stop_signal();
  struct pollfd ready {
    fd_, POLLIN, 0
  };
  int n = ::poll(&ready, 1, static_cast<int>(timeout.count()));
  check_stop_signal();
  if (n <= 0) return false;
  // The events themselves are not needed: the reader looks at the files again.
  alignas(struct inotify_event) char buffer[4096];
  while (::read(fd_, buffer, sizeof buffer) > 0) {
  }
  watch_written();
  return true;
}

}  // namespace console
