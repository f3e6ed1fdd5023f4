// A disk held in memory, for unit tests and fuzzing: the same names, kinds, locks, modes and
// faults as the host disk, and no system call. A file replaced while open stays open as it
// was, as on the host. Tests set it up and read it back through the helpers below.
//
// It can also crash, as a power cut would: at a chosen call that changes the disk or makes it
// durable the call does not happen, the disk stops (that call and every later one throws
// DiskCrashed), and all that was not yet durable is gone: the bytes written to a file since
// its last sync, and the names made or replaced in the directory since its last sync. What
// the tests put there through the helpers is durable at once. Or the program alone is killed
// at the call: then the disk keeps all that was written before it.
#pragma once
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace console::testing {

// The power cut of a crashing MemoryDisk. Not a fault the program could handle: nothing it
// does after the cut reaches the disk.
struct DiskCrashed {};

class MemoryDisk final : public Disk {
 public:
  // The directory as faults name it ("/memory/: read-only").
  static constexpr const char* directory_label = "/memory/";

  MemoryDisk();

  FileKind kind(std::string_view name) const override;
  // The size, and for the time of the last change a hash of the bytes; no file number.
  std::optional<FileVersion> version(std::string_view name) const override;
  std::unique_ptr<OpenFile> open(std::string_view name, OpenMode mode) const override;
  using Disk::replace_atomically;
  void replace_atomically(std::string_view name, std::string_view bytes,
                          std::string_view mode_from) const override;
  std::unique_ptr<FileLock> lock_for_edit(std::string_view name) const override;
  std::vector<DirectoryEntry> list(std::string_view pattern) const override;
  std::uint64_t free_bytes() const override;
  void sync_directory() const override;
  void create_new(std::string_view name, std::string_view bytes) const override;
  void create_directory(std::string_view name) const override;
  // The printer's bytes land in the ordinary file of the destination's name (a spooler's
  // too), made when the port opens, each write durable at once, as paper is.
  std::unique_ptr<PrinterPort> open_printer(const std::string& destination,
                                            std::chrono::milliseconds timeout) const override;

  // Puts an ordinary file of these bytes (mode 0644) under the name, in place of what was.
  void write(const std::string& name, std::string_view bytes);
  // Adds the bytes at the end of the ordinary file, made when there is none.
  void append(const std::string& name, std::string_view bytes);
  // The bytes of the ordinary file, "" when there is none.
  std::string read(const std::string& name) const;
  void make_directory(const std::string& name);
  // Something that is neither a file nor a directory: a device or a pipe.
  void make_device(const std::string& name);
  void remove(const std::string& name);
  void set_mode(const std::string& name, mode_t mode);
  mode_t mode(const std::string& name) const;
  // A directory that nobody may write: no file can be made or replaced in it.
  void set_read_only(bool read_only);
  void set_free_bytes(std::uint64_t bytes);
  // Every name, sorted.
  std::vector<std::string> names() const;
  // How often files or the directory were made durable, by sync or by a replacement.
  int syncs() const;

  enum class Crash {
    power_cut,       // only what was durable is kept
    program_killed,  // all that was written is kept
  };
  // The crash comes at the call-th of the calls that change the disk or make it durable
  // (writes, cuts, syncs of files and of the directory, files made, and the steps of a
  // replacement or a new file), counted from the disk's start.
  void crash_at(long call, Crash crash = Crash::power_cut);
  // How many such calls were made so far: the points a crash can come at.
  long crash_points() const;
  bool crashed() const;

  struct Node {
    FileKind kind = FileKind::regular;
    std::string bytes;
    std::string synced;  // the bytes a crash leaves
    // Where the bytes first differ from those synced, at most: a sync copies from there on,
    // so that syncing a growing log costs what was added, not the whole file.
    size_t changed_from = std::string::npos;
    void change_from(size_t offset) {
      changed_from = std::min({changed_from, offset, bytes.size()});
    }
    void sync() {
      if (changed_from == std::string::npos) return;
      synced.resize(changed_from);
      synced.append(bytes, changed_from);
      changed_from = std::string::npos;
    }
    mode_t mode = 0644;
    bool locked = false;  // by a copy that appends to it or edits it
  };
  struct State;

 private:
  std::shared_ptr<Node> node(std::string_view name) const;
  void require_writable_directory() const;
  // Puts a node under the name as the test's setting up does: durable at once.
  void put(const std::string& name, std::shared_ptr<Node> fresh);

  std::shared_ptr<State> state_;
};

}  // namespace console::testing
