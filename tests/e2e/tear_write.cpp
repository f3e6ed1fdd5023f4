// Preloaded into the program by the kill suites: the Nth write (N from TEAR_WRITE) to a file
// whose name ends in TEAR_WRITE_FILE (".JNL" when unset: the journal; ".LOG", ".PRN") puts
// only the first half of its bytes on disk, and the program is killed there, as a power cut
// inside the write would leave the file.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Write = ssize_t (*)(int, const void*, size_t);

bool is_torn_file(int fd) {
  const char* ending = std::getenv("TEAR_WRITE_FILE");
  if (ending == nullptr || *ending == '\0') ending = ".JNL";
  const size_t length = std::strlen(ending);
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  return n >= static_cast<ssize_t>(length) && std::memcmp(path + n - length, ending, length) == 0;
}

// Whether this write is the one to tear; counts the writes to the file.
bool tears(int fd, size_t size) {
  static long writes = 0;
  const char* tear_at = std::getenv("TEAR_WRITE");
  return tear_at != nullptr && size > 1 && is_torn_file(fd) && ++writes == std::atol(tear_at);
}

ssize_t torn_or_whole(const char* name, int fd, const void* bytes, size_t size, off_t offset) {
  auto real = reinterpret_cast<Pwrite>(dlsym(RTLD_NEXT, name));
  if (tears(fd, size)) {
    real(fd, bytes, size / 2, offset);
    raise(SIGKILL);
  }
  return real(fd, bytes, size, offset);
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  return torn_or_whole("pwrite", fd, bytes, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
  return torn_or_whole("pwrite64", fd, bytes, size, offset);
}

// The printer's file is written in turn, not at offsets.
extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
  static auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  if (tears(fd, size)) {
    real(fd, bytes, size / 2);
    raise(SIGKILL);
  }
  return real(fd, bytes, size);
}
