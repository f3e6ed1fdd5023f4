#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fatal_error.h"
#include "platform/signals.h"

extern char** environ;

namespace console {
namespace {

constexpr size_t errors_kept = 4096;

void make_pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw PlatformFault(fault_for_errno(errno), "pipe");
}

// The child starts with the signals' usual actions and none blocked.
void default_signals(posix_spawnattr_t& attributes) {
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) {
  int out[2];
  int err[2];
  make_pipe(out);
  make_pipe(err);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  default_signals(attributes);
  int failed = ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  output_ = out[0];
  errors_fd_ = err[0];
  ::fcntl(output_, F_SETFL, O_NONBLOCK);
  ::fcntl(errors_fd_, F_SETFL, O_NONBLOCK);
  if (failed != 0) {
    pid_ = -1;
    reaped_ = true;
    status_ = 127;
    errors_ = arguments.front() + ": " + std::strerror(failed) + "\n";
  }
}

ChildProcess::~ChildProcess() {
  kill();
  wait();
  ::close(output_);
  ::close(errors_fd_);
}

bool ChildProcess::read_output(std::string& into, size_t limit) {
  char buffer[65536];
  size_t wanted = limit < sizeof buffer ? limit : sizeof buffer;
  if (wanted == 0) return true;
  ssize_t n = ::read(output_, buffer, wanted);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

void ChildProcess::read_errors() {
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(errors_fd_, buffer, sizeof buffer)) > 0) {
    errors_.append(buffer, static_cast<size_t>(n));
    if (errors_.size() > errors_kept) errors_.erase(0, errors_.size() - errors_kept);
  }
}

void ChildProcess::kill() {
  if (!reaped_ && pid_ > 0) ::kill(pid_, SIGKILL);
}

bool ChildProcess::ended_within(std::chrono::milliseconds time) {
  constexpr auto step = std::chrono::milliseconds(10);
  for (auto waited = std::chrono::milliseconds(0); !reaped_; waited += step) {
    int status = 0;
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      reaped_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (got < 0 && errno != EINTR) return false;
    if (waited >= time) return false;
    ::usleep(static_cast<useconds_t>(std::chrono::microseconds(step).count()));
  }
  return true;
}

int ChildProcess::wait() {
  while (!reaped_) {
    int status = 0;
    pid_t got = ::waitpid(pid_, &status, 0);
    if (got < 0 && errno == EINTR) continue;
    reaped_ = true;
    if (got < 0)
      status_ = 127;
    else if (WIFEXITED(status))
      status_ = WEXITSTATUS(status);
    else
      status_ = 128 + WTERMSIG(status);
  }
  return status_;
}

void wait_readable(const std::vector<int>& fds, std::chrono::milliseconds timeout,
                   std::vector<bool>& ready) {
  std::vector<struct pollfd> polled;
  for (int fd : fds) polled.push_back({fd, POLLIN, 0});
  ready.assign(fds.size(), false);
  check_stop_signal();
  int n = ::poll(polled.data(), polled.size(), static_cast<int>(timeout.count()));
  check_stop_signal();
  if (n <= 0) return;
  for (size_t i = 0; i < polled.size(); ++i) ready[i] = polled[i].revents != 0;
}

}  // namespace console
