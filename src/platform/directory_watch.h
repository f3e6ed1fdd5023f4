// Waiting for a directory's files to change, without polling: the kernel's file events
// (inotify) on the directory, for a reader that follows files other programs write.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>

namespace console {

class DirectoryWatch {
 public:
  // Watches the directory for files written, created, renamed into it or deleted; a
  // directory that cannot be watched throws a PlatformFault naming it.
  explicit DirectoryWatch(const std::filesystem::path& directory);
  // As above, but of the directory only files coming and going, and the writes of the one
  // file `written` (by its name there, whatever file comes to stand under it): a writer of
  // the directory's other files then queues nothing for this watch.
  DirectoryWatch(const std::filesystem::path& directory, const std::string& written);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Waits until a file of the directory changes (true) or the time is up (false). A
  // termination signal ends the wait with SignalStop.
  bool wait_for_change(std::chrono::milliseconds timeout);

  // Stops watching the one file's writes, which then cost its writer nothing for this watch,
  // until resume_written(); files coming and going still end the wait. A reader that reads the
  // file by its size at a timer meanwhile is woken once for a burst of writes.
  void pause_written();
  void resume_written();

  // For a wait on this watch among other descriptors: poll its descriptor for reading, then
  // take the events, true when one was a change.
  int descriptor() const { return fd_; }
  bool take_events();

 private:
  void watch_written();
  bool drain_events();

  int fd_ = -1;
  std::filesystem::path written_;
  int written_watch_ = -1;
  bool written_paused_ = false;
};

}  // namespace console
