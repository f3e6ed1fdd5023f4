// Preloaded into the program by the kill suite: the Nth write to a journal (a file whose name
// ends in .JNL; N from TEAR_JOURNAL_WRITE) puts only the first half of its bytes on disk, and
// the program is killed there, as a power cut inside the write would leave the journal.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);

bool is_journal(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  return n >= 4 && std::memcmp(path + n - 4, ".JNL", 4) == 0;
}

ssize_t torn_or_whole(const char* name, int fd, const void* bytes, size_t size, off_t offset) {
  static long writes = 0;
  auto real = reinterpret_cast<Pwrite>(dlsym(RTLD_NEXT, name));
  const char* tear_at = std::getenv("TEAR_JOURNAL_WRITE");
  if (tear_at && size > 1 && is_journal(fd) && ++writes == std::atol(tear_at)) {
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
