/*
 * Passes each FileSystem call straight to the host, leaving result and errno as the system set
 * them, through one shared object without state.
 */
#include "console/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace console {
namespace {

class HostFileSystem final : public FileSystem {
 public:
  // The leading :: picks the system's function; without it the member would call itself.
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  int close(int fd) override { return ::close(fd); }
  ssize_t read(int fd, void* buffer, size_t size) override { return ::read(fd, buffer, size); }
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override {
    return ::pread(fd, buffer, size, offset);
  }
  ssize_t write(int fd, const void* bytes, size_t size) override {
    return ::write(fd, bytes, size);
  }
  ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) override {
    return ::pwrite(fd, bytes, size, offset);
  }
  int fsync(int fd) override { return ::fsync(fd); }
  int fstat(int fd, struct stat* info) override { return ::fstat(fd, info); }
  int ftruncate(int fd, off_t size) override { return ::ftruncate(fd, size); }
  int reserve(int fd, off_t offset, off_t size) override {
    // The blocks are allotted but st_size stays, so readers meet no zeros past the old end.
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, size);
  }
  // With LOCK_NB a lock held through another open of the file gives -1 and EWOULDBLOCK at once.
  int lock(int fd) override { return ::flock(fd, LOCK_EX | LOCK_NB); }
  int rename(const char* from, const char* to) override { return std::rename(from, to); }
  int unlink(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileSystem& host_file_system() {
  // Built on the first call, so static initialisers elsewhere can use it too.
  static HostFileSystem host;
  return host;
}

}  // namespace console
