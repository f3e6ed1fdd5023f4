/*
 * Wraps POSIX file calls so that a failed call becomes a PlatformFault built from errno. Because
 * fail() reads errno itself, no other call may run between the failure and fail() unless errno is
 * saved around it. Reads and writes loop, since one call can move fewer bytes than asked and a
 * signal can interrupt it with EINTR.
 */
#include "console/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "console/fatal_error.h"

namespace console {
namespace {

[[noreturn]] void fail(const std::string& path) {
  throw PlatformFault(fault_for_errno(errno), path);
}

void write_all(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // EINTR means the signal came before anything was written, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Closes the descriptor, keeping the errno of the failure that is being reported.
void close_keeping_errno(int fd) {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

std::string read_host_file(const std::string& path, std::size_t max_bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close_keeping_errno(fd);
      fail(path);
    }
    if (n == 0) break;
    // Tested before appending, so the string never grows past the limit: with a limit of 99, a
    // 100-byte read throws, while a limit of 100 accepts it.
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      ::close(fd);
      throw PlatformFault("file too large", path);
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

HostFileReader::HostFileReader(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A throw here means the destructor never runs, so it never closes a negative descriptor.
  if (fd_ < 0) fail(path);
}

HostFileReader::~HostFileReader() { ::close(fd_); }

std::size_t HostFileReader::read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path_);
    return static_cast<std::size_t>(n);
  }
}

std::uint64_t HostFileReader::size() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) fail(path_);
  return static_cast<std::uint64_t>(info.st_size);
}

bool HostFileReader::exists(const std::string& path) {
  // Errors other than ENOENT count as existing; with EACCES on a folder, for instance, the later
  // open reports the real fault.
  return ::access(path.c_str(), F_OK) == 0 || errno != ENOENT;
}

void write_host_file_atomically(const std::string& path, std::string_view bytes) {
  // The temporary file lies beside the target, because rename replaces a file in one step only
  // within one file system.
  std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(path);
  try {
    write_all(fd, bytes, path);
    // Flushed before the rename, or a crash could leave the final name on contents not yet on
    // disk.
    if (::fsync(fd) != 0) fail(path);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    // The fault took its errno before it was thrown, so the close and unlink above cannot change
    // what is reported.
    throw;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    fail(path);
  }
}

void write_standard_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // EPIPE is returned only if SIGPIPE is ignored, blocked or handled; by default that signal
    // ends the process first.
    if (n < 0 && errno == EPIPE) throw StandardOutputClosed{};
    if (n < 0) fail("standard output");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace console
