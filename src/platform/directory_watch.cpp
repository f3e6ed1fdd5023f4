#include "platform/directory_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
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
  if (!written_.empty() && !written_paused_)
    written_watch_ = ::inotify_add_watch(fd_, written_.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
}

void DirectoryWatch::pause_written() {
  if (written_paused_) return;
  written_paused_ = true;
  if (written_watch_ >= 0) ::inotify_rm_watch(fd_, written_watch_);
  written_watch_ = -1;
}

void DirectoryWatch::resume_written() {
  if (!written_paused_) return;
  written_paused_ = false;
  watch_written();
}

DirectoryWatch::~DirectoryWatch() { ::close(fd_); }

bool DirectoryWatch::wait_for_change(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    check_stop_signal();
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    struct pollfd ready {
      fd_, POLLIN, 0
    };
    int n = ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    check_stop_signal();
    if (n <= 0) return false;
    if (take_events()) return true;
  }
}

bool DirectoryWatch::take_events() {
  bool changed = drain_events();
  watch_written();
  return changed;
}

// Reads the queued events; true when one was a change. The reader looks at the files again,
// so which file changed is not kept; a watch taken off (its end is queued too) is no change.
bool DirectoryWatch::drain_events() {
  alignas(struct inotify_event) char buffer[4096];
  bool changed = false;
  for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      if (!(event->mask & IN_IGNORED)) changed = true;
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
  return changed;
}

}  // namespace console
