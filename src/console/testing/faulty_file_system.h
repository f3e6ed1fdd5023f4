// A disk that fails on demand, over the host's files: a call that fails with a given errno,
// a write that takes only part of its bytes, a disk that runs out of room. Each failure path
// of the disk, the log and the record files is then a unit test.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "console/file_system.h"

namespace console::testing {

enum class FileCall { open, read, write, fsync, ftruncate, reserve, lock, rename, unlink };

class FaultyFileSystem final : public FileSystem {
 public:
  // The call fails with the errno once, after it has succeeded `after` more times.
  void fail(FileCall call, int error_number, int after = 0);
  // The next write or pwrite takes only this many bytes.
  void short_write(size_t bytes) { short_write_ = bytes; }
  // From now on the disk has room for this many more bytes: a write takes what fits and
  // then fails with ENOSPC, and room cannot be kept beyond it.
  void set_space_left(std::uint64_t bytes) { space_left_ = bytes; }
  // How often the call was made (failed calls included).
  int calls(FileCall call) const;

  int open(const char* path, int flags, mode_t mode) override;
  int close(int fd) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override;
  ssize_t write(int fd, const void* bytes, size_t size) override;
  ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) override;
  int fsync(int fd) override;
  int fstat(int fd, struct stat* info) override;
  int ftruncate(int fd, off_t size) override;
  int reserve(int fd, off_t offset, off_t size) override;
  int lock(int fd) override;
  int rename(const char* from, const char* to) override;
  int unlink(const char* path) override;

 private:
  struct Failure {
    int error_number;
    int after;
  };
  // True (errno set) when this call is to fail now.
  bool fails_now(FileCall call);
  // How many of the bytes a write may take, 0 with errno set when it must fail.
  size_t writable(size_t size);

  std::map<FileCall, Failure> failures_;
  std::map<FileCall, int> calls_;
  std::optional<size_t> short_write_;
  std::optional<std::uint64_t> space_left_;
};

}  // namespace console::testing
