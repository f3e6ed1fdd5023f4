// Waiting for a directory's files to change, without polling: the kernel's file events
// (inotify) on the directory, for a reader that follows files other programs write.
#pragma once
#include <chrono>
#include <filesystem>

namespace console {

class DirectoryWatch {
 public:
  // Watches the directory for files written, created, renamed into it or deleted; a
  // directory that cannot be watched throws a PlatformFault naming it.
  explicit DirectoryWatch(const std::filesystem::path& directory);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Waits until a file of the directory changes (true) or the time is up (false). A
  // termination signal ends the wait with SignalStop.
  bool wait_for_change(std::chrono::milliseconds timeout);

 private:
  int fd_ = -1;
};

}  // namespace console
