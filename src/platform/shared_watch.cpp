#include "platform/shared_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/signals.h"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

// How long a watcher goes unwatched after a wake: a burst's writes wait at most this long.
constexpr std::chrono::milliseconds gather_spell{25};
// How long the hub lets a writer finish after the first write of a quiet spell.
constexpr std::chrono::milliseconds hold_off{5};
// A hub whose last reader left waits this long for another (a follower's link coming back).
constexpr std::chrono::seconds hub_linger{1};
// A reader that found another starting the hub tries again after this.
constexpr std::chrono::milliseconds join_again{200};

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stamp_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim)};
}

int milliseconds_until(Clock::time_point until) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// This user's directory of hubs: made private, and refused unless it is a directory of this
// user's that nobody else may enter.
std::optional<std::filesystem::path> hub_directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path base = runtime && runtime[0] == '/' ? runtime : "/tmp";
  std::filesystem::path directory = base / ("tallynet-" + std::to_string(::geteuid()));
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat status {};
  if (::lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
    return std::nullopt;
  return directory;
}

// A hub is named by its file's device and inode, whatever path its readers came by.
std::string hub_name(const FileStamp& stamp) {
  char name[64];
  std::snprintf(name, sizeof name, "hub-%llx-%llx", static_cast<unsigned long long>(stamp.device),
                static_cast<unsigned long long>(stamp.inode));
  return name;
}

bool socket_address(const std::filesystem::path& path, struct sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path) return false;
  text.copy(address.sun_path, text.size());
  return true;
}

bool peer_is_this_user(int socket) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == ::geteuid();
}

// The hub answering at the path, or -1 when none does or it is another user's.
int connect_to_hub(const std::filesystem::path& path) {
  struct sockaddr_un address;
  if (!socket_address(path, address)) return -1;
  int hub = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (hub < 0) return -1;
  if (::connect(hub, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
      !peer_is_this_user(hub)) {
    ::close(hub);
    return -1;
  }
  return hub;
}

int listen_at(const std::filesystem::path& path) {
  struct sockaddr_un address;
  if (!socket_address(path, address)) return -1;
  int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return -1;
  if (::bind(listener, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 64) != 0) {
    ::close(listener);
    return -1;
  }
  return listener;
}

// The one watcher of a file for every reader of it: each time the file has grown (5 ms after
// the first write of a quiet spell, then gathered over spells) it syncs the file and sends
// each reader the file's stamp as synced. It ends once its last reader has left, or when the file is gone.
class Hub {
 public:
  Hub(int listener, const std::filesystem::path& directory, const std::string& written)
      : listener_(listener), watch_(directory, written), written_(directory / written) {}

  void run() {
    // A write made before this watch began woke nobody: the readers already come are told how
    // the file stands; those that come later read it after joining.
    take_readers();
    if (!look_at_file()) return;
    Clock::time_point idle_since = Clock::now();
    for (;;) {
      std::vector<struct pollfd> ready{{watch_.descriptor(), POLLIN, 0}, {listener_, POLLIN, 0}};
      for (int reader : readers_) ready.push_back({reader, POLLIN, 0});
      Clock::time_point until = Clock::now() + std::chrono::seconds(60);
      if (readers_.empty()) until = idle_since + hub_linger;
      if (gathering_) until = std::min(until, spell_end_);
      if (::poll(ready.data(), ready.size(), milliseconds_until(until)) < 0 && errno != EINTR)
        return;
      bool woke = (ready[0].revents & POLLIN) && watch_.take_events();
      if (ready[1].revents & POLLIN) take_readers();
      for (size_t i = 2; i < ready.size(); ++i)
        if (ready[i].revents) drop_if_gone(ready[i].fd);
      if (readers_.empty() && !was_idle_) idle_since = Clock::now();
      was_idle_ = readers_.empty();
      if (readers_.empty() && Clock::now() >= idle_since + hub_linger) return;
      bool spell_over = gathering_ && Clock::now() >= spell_end_;
      if ((woke || spell_over) && !look_at_file()) return;
    }
  }

 private:
  // False when the file is gone: its readers find that out for themselves.
  bool look_at_file() {
    std::optional<FileStamp> now = file_stamp(written_);
    if (!now) return false;
    if (published_ && *now == *published_) {
      if (!gathering_ || Clock::now() < spell_end_) return true;
      watch_.resume_written();
      gathering_ = false;
      // A write before the watch was back queued nothing for it.
      now = file_stamp(written_);
      if (!now) return false;
      if (*now == *published_) return true;
    }
    if (!gathering_) {
      // The first write after a quiet spell: the writer is still at its work for it (a net's
      // log, its screen), and the readers, with all they wake in turn (ssh, followers on
      // this machine), would compete with it. They are told a moment later.
      watch_.pause_written();
      gathering_ = true;
      spell_end_ = Clock::now() + hold_off;
      return true;
    }
    publish_synced();
    watch_.pause_written();
    gathering_ = true;
    spell_end_ = Clock::now() + gather_spell;
    return true;
  }

  // The stamp is taken before the sync: what it covers is on the disk once the sync returns.
  // A file that cannot be synced (a read-only mount) wakes the readers with no stamp.
  void publish_synced() {
    FileStamp stamp;
    int file = ::open(written_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file >= 0 && ::fstat(file, &status) == 0 && ::fsync(file) == 0) stamp = stamp_of(status);
    if (file >= 0) ::close(file);
    published_ = stamp_of(status);
    synced_ = stamp;
    for (size_t i = 0; i < readers_.size();) {
      ssize_t sent = ::send(readers_[i], &stamp, sizeof stamp, MSG_DONTWAIT | MSG_NOSIGNAL);
      // A reader with messages still unread wakes anyway and reads the file as it stands.
      if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        ::close(readers_[i]);
        readers_.erase(readers_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }

  void take_readers() {
    for (int reader; (reader = ::accept4(listener_, nullptr, nullptr,
                                         SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
      if (!peer_is_this_user(reader)) {
        ::close(reader);
        continue;
      }
      readers_.push_back(reader);
      // A reader that comes is told at once how the file last stood synced.
      if (published_) ::send(reader, &synced_, sizeof synced_, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
  }

  // A reader says nothing: what it sends is its end.
  void drop_if_gone(int reader) {
    char byte;
    ssize_t got = ::recv(reader, &byte, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    ::close(reader);
    readers_.erase(std::find(readers_.begin(), readers_.end(), reader));
  }

  int listener_;
  DirectoryWatch watch_;
  std::filesystem::path written_;
  std::vector<int> readers_;
  std::optional<FileStamp> published_;
  FileStamp synced_;
  bool gathering_ = false;
  bool was_idle_ = true;
  Clock::time_point spell_end_;
};

void close_all_but(int kept_a, int kept_b) {
  int low = std::min(kept_a, kept_b), high = std::max(kept_a, kept_b);
  if (low > 3) ::close_range(3, static_cast<unsigned>(low - 1), 0);
  if (high > low + 1) ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
  ::close_range(static_cast<unsigned>(high + 1), ~0U, 0);
}

// In the child forked for it: the hub leaves the reader's session and its output (a
// follower's link ends when the reader's output closes), and ends when a signal says so.
[[noreturn]] void become_hub(int listener, int lock, const std::filesystem::path& lock_path,
                             const std::filesystem::path& socket_path,
                             const std::filesystem::path& directory, const std::string& written) {
  // The hub is a grandchild, nobody's to wait for.
  if (::fork() != 0) ::_exit(0);
  ::setsid();
  // A reader started with a standard descriptor closed may hold the socket or the lock there.
  listener = ::fcntl(listener, F_DUPFD_CLOEXEC, 3);
  lock = ::fcntl(lock, F_DUPFD_CLOEXEC, 3);
  int nothing = ::open("/dev/null", O_RDWR);
  for (int standard = 0; standard < 3; ++standard) ::dup2(nothing, standard);
  close_all_but(listener, lock);
  for (int signal_number : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) ::signal(signal_number, SIG_DFL);
  ::signal(SIGPIPE, SIG_IGN);
  try {
    Hub(listener, directory, written).run();
  } catch (...) {
  }
  // The names go while the lock is still held, so that no new hub's name is taken away; a
  // reader that opened the lock's file before it went finds it gone once it has the lock.
  ::unlink(socket_path.c_str());
  ::unlink(lock_path.c_str());
  ::_exit(0);
}

// Starts the hub unless another is starting; true when one was started.
bool start_hub(const std::filesystem::path& lock_path, const std::filesystem::path& socket_path,
               const std::filesystem::path& directory, const std::string& written) {
  int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) return false;
  struct stat held {}, named {};
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::fstat(lock, &held) != 0 ||
      ::stat(lock_path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(lock);
    return false;
  }
  // A socket left by a hub that ended: nobody answers there.
  ::unlink(socket_path.c_str());
  // Listening before the fork: the reader's own connection waits for the hub to take it.
  int listener = listen_at(socket_path);
  pid_t child = listener < 0 ? -1 : ::fork();
  if (child == 0) become_hub(listener, lock, lock_path, socket_path, directory, written);
  if (listener >= 0) ::close(listener);
  ::close(lock);
  if (child < 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return stamp_of(status);
}

SharedWatch::SharedWatch(const std::filesystem::path& directory, const std::string& written)
    : watch_(directory, written), written_(directory / written), next_join_(Clock::now()) {}

SharedWatch::~SharedWatch() {
  if (hub_ >= 0) ::close(hub_);
}

bool SharedWatch::wait_for_change(std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    check_stop_signal();
    if (hub_ < 0 && !joining_refused_ && Clock::now() >= next_join_) {
      try_joining_hub();
      // Writes made while the watching changed hands woke nobody: the reader looks again.
      if (hub_ >= 0) return true;
    }
    if (wait_own_or_hub(deadline)) return true;
    if (Clock::now() >= deadline) return false;
  }
}

bool SharedWatch::wait_own_or_hub(Clock::time_point deadline) {
  Clock::time_point until = deadline;
  if (hub_ < 0 && !joining_refused_) until = std::min(until, next_join_);
  if (gathered_) until = std::min(until, spell_end_);
  struct pollfd ready[2] = {{watch_.descriptor(), POLLIN, 0}, {hub_, POLLIN, 0}};
  int n = ::poll(ready, hub_ >= 0 ? 2 : 1, milliseconds_until(until));
  check_stop_signal();
  if (n > 0 && hub_ >= 0 && ready[1].revents && take_hub_messages()) return true;
  if (n > 0 && (ready[0].revents & POLLIN) && watch_.take_events()) {
    if (hub_ < 0) own_watch_woke();
    return true;
  }
  return gathered_ && Clock::now() >= spell_end_ && own_spell_ended();
}

// True when the hub woke this reader, or ended (the reader then reads for itself).
bool SharedWatch::take_hub_messages() {
  bool woke = false;
  for (;;) {
    FileStamp stamp;
    ssize_t got = ::recv(hub_, &stamp, sizeof stamp, MSG_DONTWAIT);
    if (got == sizeof stamp) {
      hub_synced_ = stamp;
      woke = true;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return woke;
    } else if (got >= 0 || errno != EINTR) {
      leave_hub();
      return true;
    }
  }
}

void SharedWatch::try_joining_hub() {
  next_join_ = Clock::now() + join_again;
  std::optional<std::filesystem::path> directory = hub_directory();
  if (!directory) {
    joining_refused_ = true;
    return;
  }
  std::optional<FileStamp> stamp = file_stamp(written_);
  if (!stamp) return;
  std::filesystem::path base = *directory / hub_name(*stamp);
  std::filesystem::path socket_path = base.string() + ".socket";
  hub_ = connect_to_hub(socket_path);
  if (hub_ < 0 && start_hub(base.string() + ".lock", socket_path, written_.parent_path(),
                            written_.filename().string()))
    hub_ = connect_to_hub(socket_path);
  if (hub_ < 0) return;
  watch_.pause_written();
  gathered_.reset();
}

void SharedWatch::leave_hub() {
  ::close(hub_);
  hub_ = -1;
  hub_synced_.reset();
  watch_.resume_written();
  next_join_ = Clock::now();
}

void SharedWatch::own_watch_woke() {
  gathered_ = file_stamp(written_).value_or(FileStamp{});
  watch_.pause_written();
  spell_end_ = Clock::now() + gather_spell;
}

// At the end of a spell unwatched: true when the file changed meanwhile (another spell
// follows); else the file is watched again.
bool SharedWatch::own_spell_ended() {
  FileStamp now = file_stamp(written_).value_or(FileStamp{});
  if (now == *gathered_) {
    watch_.resume_written();
    // A write before the watch was back queued nothing for it.
    now = file_stamp(written_).value_or(FileStamp{});
    if (now == *gathered_) {
      gathered_.reset();
      return false;
    }
    watch_.pause_written();
  }
  gathered_ = now;
  spell_end_ = Clock::now() + gather_spell;
  return true;
}

bool SharedWatch::synced_through(std::uint64_t through) const {
  if (!hub_synced_ || through > hub_synced_->size) return false;
  std::optional<FileStamp> now = file_stamp(written_);
  return now && *now == *hub_synced_;
}

}  // namespace console
