/*
 * Creates directories and files without replacing anything, turning failed system calls into
 * PlatformFault. A new file's bytes are written and synced under a temporary name in the target's
 * own directory, given their final mode, then hard-linked under the real name before the temporary
 * name is removed. The link is what makes the file visible, so it has to come after the sync.
 */
#include "console/new_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/fatal_error.h"

namespace console {
namespace {

[[noreturn]] void fail(const std::string& path, int error_number) {
  if (error_number == EEXIST) throw PlatformFault("file exists", path);
  if (error_number == ENOTDIR) throw PlatformFault("not a directory", path);
  throw PlatformFault(fault_for_errno(error_number), path);
}

std::string directory_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void write_and_sync(int fd, std::string_view bytes, const std::string& path) {
  // write may take fewer bytes than offered, so the loop drops what was taken and offers the rest;
  // an interrupted call is repeated.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path, errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) fail(path, errno);
}

// The process's file creation mask, which mkstemp's private mode leaves out.
mode_t current_umask() {
  // The mask can be read only by setting it, hence the second call to put it back.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void sync_directory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void make_directory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    sync_directory(directory_of(path));
    return;
  }
  // Saved at once because stat below may overwrite errno.
  int error_number = errno;
  struct stat status{};
  if (error_number == EEXIST && ::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return;
    throw PlatformFault("not a directory", path);
  }
  fail(path, error_number);
}

void create_new_file(const std::string& path, std::string_view bytes) {
  // The bytes go to a unique file beside it first; linking that under the final name fails
  // when the name is taken, so an existing file is never replaced.
  std::string pattern = directory_of(path) + "/.tallynet-new.XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) fail(path, errno);
  const char* temporary_path = temporary.data();
  int error_number = 0;
  try {
    write_and_sync(fd, bytes, path);
  } catch (const PlatformFault&) {
    ::close(fd);
    ::unlink(temporary_path);
    throw;
  }
  // mkstemp creates the file with mode 0600; a mask of 022 makes it 0644 here.
  if (::fchmod(fd, 0666 & ~current_umask()) != 0) error_number = errno;
  if (::close(fd) != 0 && error_number == 0) error_number = errno;
  // The first error is the one kept, and an earlier error leaves the final name unlinked.
  if (error_number == 0 && ::link(temporary_path, path.c_str()) != 0) error_number = errno;
  ::unlink(temporary_path);
  if (error_number != 0) fail(path, error_number);
  sync_directory(directory_of(path));
}

}  // namespace console
