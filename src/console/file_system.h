// The host's file calls that the disk, the log writer and the record files make, behind one
// small interface, so that a test can put a faulty disk under them. Each call behaves as the
// POSIX call of its name: a result of -1 sets errno.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace console {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual ssize_t read(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t pread(int fd, void* buffer, size_t size, off_t offset) = 0;
  virtual ssize_t write(int fd, const void* bytes, size_t size) = 0;
  virtual ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) = 0;
  virtual int fsync(int fd) = 0;
  virtual int fstat(int fd, struct stat* info) = 0;
  virtual int ftruncate(int fd, off_t size) = 0;
  // Reserves room behind the end of the file without changing its size.
  virtual int reserve(int fd, off_t offset, off_t size) = 0;
  // Takes the file's advisory lock for this process without waiting.
  virtual int lock(int fd) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int unlink(const char* path) = 0;
};

// The host's own calls.
FileSystem& host_file_system();

}  // namespace console
