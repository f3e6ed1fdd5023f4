/*
 * Puts scripted failures in front of the host's file calls, reporting them as the system does, by
 * -1 and errno. One helper decides whether a call fails now, and a second one, built on it, limits
 * how many bytes a write may take. Calls that pass go to the host with their arguments unchanged,
 * except for a shortened write size.
 */
#include "console/testing/faulty_file_system.h"

#include <algorithm>
#include <cerrno>

namespace console::testing {

void FaultyFileSystem::fail(FileCall call, int error_number, int after) {
  failures_[call] = Failure{error_number, after};
}

int FaultyFileSystem::calls(FileCall call) const {
  auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

// Each planned failure is spent by one use: with `after` at 1 the first call passes, the second
// sets errno and removes the plan, and the third passes again.
bool FaultyFileSystem::fails_now(FileCall call) {
  ++calls_[call];
  auto found = failures_.find(call);
  if (found == failures_.end()) return false;
  if (found->second.after > 0) {
    --found->second.after;
    return false;
  }
  errno = found->second.error_number;
  failures_.erase(found);
  return true;
}

// With room for 30 bytes, a write of 100 gets 30 and the next gets 0 with ENOSPC. A planned
// failure returns before the limits are touched, so a pending short write stays for a later call.
size_t FaultyFileSystem::writable(size_t size) {
  if (fails_now(FileCall::write)) return 0;
  size_t n = size;
  if (short_write_) {
    n = std::min(n, *short_write_);
    short_write_.reset();
  }
  if (space_left_) {
    n = static_cast<size_t>(std::min<std::uint64_t>(n, *space_left_));
    *space_left_ -= n;
  }
  if (n == 0) errno = ENOSPC;
  return n;
}

int FaultyFileSystem::open(const char* path, int flags, mode_t mode) {
  if (fails_now(FileCall::open)) return -1;
  return host_file_system().open(path, flags, mode);
}

// Closing has no planned failure and is not counted; the same holds for fstat.
int FaultyFileSystem::close(int fd) { return host_file_system().close(fd); }

ssize_t FaultyFileSystem::read(int fd, void* buffer, size_t size) {
  if (fails_now(FileCall::read)) return -1;
  return host_file_system().read(fd, buffer, size);
}

// Shares its count and planned failure with read, so a failure set for reads strikes whichever of
// the two comes first.
ssize_t FaultyFileSystem::pread(int fd, void* buffer, size_t size, off_t offset) {
  if (fails_now(FileCall::read)) return -1;
  return host_file_system().pread(fd, buffer, size, offset);
}

// A shortened write is a success that returns the smaller count, as POSIX allows, so the caller
// must write the rest itself. Only a later call meets the full disk.
ssize_t FaultyFileSystem::write(int fd, const void* bytes, size_t size) {
  size_t n = writable(size);
  if (n == 0) return -1;
  return host_file_system().write(fd, bytes, n);
}

ssize_t FaultyFileSystem::pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  size_t n = writable(size);
  if (n == 0) return -1;
  return host_file_system().pwrite(fd, bytes, n, offset);
}

int FaultyFileSystem::fsync(int fd) {
  if (fails_now(FileCall::fsync)) return -1;
  return host_file_system().fsync(fd);
}

int FaultyFileSystem::fstat(int fd, struct stat* info) {
  return host_file_system().fstat(fd, info);
}

int FaultyFileSystem::ftruncate(int fd, off_t size) {
  if (fails_now(FileCall::ftruncate)) return -1;
  return host_file_system().ftruncate(fd, size);
}

int FaultyFileSystem::reserve(int fd, off_t offset, off_t size) {
  if (fails_now(FileCall::reserve)) return -1;
  // Room is compared but not taken, so repeated reservations can each succeed against the same
  // space left.
  if (space_left_ && static_cast<std::uint64_t>(size) > *space_left_) {
    errno = ENOSPC;
    return -1;
  }
  return host_file_system().reserve(fd, offset, size);
}

int FaultyFileSystem::lock(int fd) {
  if (fails_now(FileCall::lock)) return -1;
  return host_file_system().lock(fd);
}

int FaultyFileSystem::rename(const char* from, const char* to) {
  if (fails_now(FileCall::rename)) return -1;
  return host_file_system().rename(from, to);
}

int FaultyFileSystem::unlink(const char* path) {
  if (fails_now(FileCall::unlink)) return -1;
  return host_file_system().unlink(path);
}

}  // namespace console::testing
