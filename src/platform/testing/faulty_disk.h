// A disk that fails on demand, over another disk (in memory or the host's): a call that
// fails with a given errno's fault once or from some call on, a write that puts only part of
// its bytes on the disk, a disk that runs out of room. Each failure path of the log, the
// record files and the replacements is then a unit test.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "platform/disk.h"

namespace console::testing {

enum class DiskCall {
  open,
  read,
  write,
  sync,
  truncate,
  reserve,
  lock,
  replace,
  list,
  free_space,
  kind,
  create,          // a new file or directory
  sync_directory,
  printer,  // the printer's port opened or written to
};

class FaultyDisk final : public Disk {
 public:
  explicit FaultyDisk(Disk& inner) : inner_(inner) {}

  // The call fails with the errno's fault after it has succeeded `after` more times: once,
  // or, from_then_on, every time after that. A lock that fails with EWOULDBLOCK is a file in
  // use by another copy. A replacement or a new file writes and syncs: write and sync faults
  // fail it too.
  void fail(DiskCall call, int error_number, int after = 0, bool from_then_on = false);
  // The next write puts only this many of its bytes on the disk, then fails as a full disk.
  void short_write(size_t bytes) { short_write_ = bytes; }
  // From now on the disk has room for this many more bytes: a write takes what fits and
  // then fails as a full disk, a replacement that does not fit fails whole, and room cannot
  // be kept beyond it.
  void set_space_left(std::uint64_t bytes) { space_left_ = bytes; }
  // No call fails from now on.
  void heal() { failures_.clear(); }
  // How often the call was made (failed calls included).
  int calls(DiskCall call) const;
  // How often the file was opened to be read.
  int reads_of(std::string_view name) const;

  FileKind kind(std::string_view name) const override;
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
  std::string final_name(std::string_view name) const override { return inner_.final_name(name); }
  // The inner disk's port, whose opening and each write are DiskCall::printer: a failure
  // with ETIMEDOUT is a device timeout, any other a device fault, as on the host.
  std::unique_ptr<PrinterPort> open_printer(const std::string& destination,
                                            std::chrono::milliseconds timeout) const override;

  // For the open files: throws the fault when this call is to fail now.
  void check(DiskCall call, std::string_view name) const;
  // How many of the bytes a write may put on the disk; all of them when that is size.
  size_t writable(size_t size) const;
  // Whether room for this many bytes can be kept.
  bool has_room(std::uint64_t size) const { return !space_left_ || size <= *space_left_; }

 private:
  struct Failure {
    int error_number;
    int after;
    bool from_then_on;
  };

  Disk& inner_;
  mutable std::map<DiskCall, Failure> failures_;
  mutable std::map<DiskCall, int> calls_;
  mutable std::map<std::string, int, std::less<>> reads_;
  mutable std::optional<size_t> short_write_;
  mutable std::optional<std::uint64_t> space_left_;
};

}  // namespace console::testing
