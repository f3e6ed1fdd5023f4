// Waiting for the writes of a file that another program appends to, shared by every reader of
// that file on this machine. The kernel queues a watched write for each watcher inside the
// writer's own write call, so twenty readers each watching would cost the writer twenty times
// what one costs. The first reader forks a hub that alone watches the file, syncs it, and tells
// every reader (over a Unix socket in this user's private directory, the peer's user checked
// on both sides) how the file stands once synced. A reader falls back to a watch of its own
// while no hub answers, and a hub's end leaves the readers reading: one of them starts another.
// Whoever watches goes unwatched for a short spell after a wake and then looks at the file's
// size, so that a burst of writes wakes it once. The first write after a quiet spell wakes a
// reader watching alone at once; the hub tells its readers 5 ms later, once the writer has
// had the moment to finish its own work for the write.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/directory_watch.h"

namespace console {

// How a file stands: which file, its size and the times of its last change.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's stamp now; none when it cannot be read.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

class SharedWatch {
 public:
  // Watches the directory for files coming and going and the one file `written` of it for
  // growing. A directory that cannot be watched throws a PlatformFault naming it.
  SharedWatch(const std::filesystem::path& directory, const std::string& written);
  ~SharedWatch();
  SharedWatch(const SharedWatch&) = delete;
  SharedWatch& operator=(const SharedWatch&) = delete;

  // Waits until the file may have grown or a file of the directory came or went (true), or
  // the time is up (false). A termination signal ends the wait with SignalStop.
  bool wait_for_change(std::chrono::milliseconds timeout);

  // True when the file stands now as the hub last synced it and its first `through` bytes
  // are within that: they are on the disk, and the reader need not sync them again.
  bool synced_through(std::uint64_t through) const;

  // True while a hub tells this reader of the file's writes.
  bool through_hub() const { return hub_ >= 0; }

 private:
  bool wait_own_or_hub(std::chrono::steady_clock::time_point deadline);
  bool take_hub_messages();
  void try_joining_hub();
  void leave_hub();
  void own_watch_woke();
  bool own_spell_ended();

  DirectoryWatch watch_;
  std::filesystem::path written_;
  int hub_ = -1;
  std::optional<FileStamp> hub_synced_;
  std::chrono::steady_clock::time_point next_join_;
  bool joining_refused_ = false;
  // While the own watch gathers: the file's stamp when it last woke, and when the spell ends.
  std::optional<FileStamp> gathered_;
  std::chrono::steady_clock::time_point spell_end_;
};

}  // namespace console
