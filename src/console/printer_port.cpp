#include "console/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/fatal_error.h"
#include "console/signals.h"

extern char** environ;

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds poll_slice{50};

int milliseconds_until(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Sleeps a little while; a signal that asks the program to end cuts it short and is acted on.
void pause_briefly() {
  check_stop_signal();
  ::poll(nullptr, 0, static_cast<int>(poll_slice.count()));
  check_stop_signal();
}

// A destination written through a non-blocking descriptor: each wait for room is bounded.
class DescriptorPort : public PrinterPort {
 public:
  DescriptorPort(std::string destination, std::chrono::milliseconds timeout)
      : destination_(std::move(destination)), timeout_(timeout) {}
  ~DescriptorPort() override { DescriptorPort::abandon(); }

  void write(std::string_view bytes) override {
    Clock::time_point deadline = Clock::now() + timeout_;
    while (!bytes.empty()) {
      check_stop_signal();
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        deadline = Clock::now() + timeout_;  // it takes bytes: the time starts again
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) fault("device fault");
      if (Clock::now() >= deadline) fault("device timeout");
      struct pollfd room {
        fd_, POLLOUT, 0
      };
      ::poll(&room, 1, std::min(milliseconds_until(deadline), 1000));
      if ((room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) fault("device fault");
    }
  }

  void close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fault("device fault");
  }

  void abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 protected:
  [[noreturn]] void fault(const char* what) {
    abandon();
    throw PlatformFault(what, destination_);
  }

  std::string destination_;
  std::chrono::milliseconds timeout_;
  int fd_ = -1;
};

// A file or device. A pipe without a reader is waited for as a printer that is off-line.
class DevicePort final : public DescriptorPort {
 public:
  DevicePort(std::string destination, std::chrono::milliseconds timeout)
      : DescriptorPort(std::move(destination), timeout) {
    Clock::time_point deadline = Clock::now() + timeout_;
    for (;;) {
      fd_ = ::open(destination_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC,
                   0644);
      if (fd_ >= 0) return;
      if (errno != ENXIO && errno != EINTR) fault("device fault");
      if (Clock::now() >= deadline) fault("device timeout");
      pause_briefly();
    }
  }
};

// A spooler command run by the shell with the pipe as its input.
class SpoolerPort final : public DescriptorPort {
 public:
  SpoolerPort(std::string destination, std::chrono::milliseconds timeout)
      : DescriptorPort(std::move(destination), timeout) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) fault("device fault");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The spooler gets the signals' ordinary meaning back, a closed pipe included.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string command = destination_.substr(1);
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
    int error = ::posix_spawn(&child_, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    fd_ = ends[1];
    if (error != 0) fault("device fault");
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }

  void close() override {
    DescriptorPort::close();
    Clock::time_point deadline = Clock::now() + timeout_;
    for (;;) {
      int status = 0;
      pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        child_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fault("device fault");
        return;
      }
      if (done < 0 && errno != EINTR) fault("device fault");
      if (Clock::now() >= deadline) fault("device timeout");
      pause_briefly();
    }
  }

 private:
  pid_t child_ = -1;
};

}  // namespace

std::unique_ptr<PrinterPort> open_printer_port(const std::string& destination,
                                               std::chrono::milliseconds timeout) {
  // A spooler that goes away must give a write error, not kill the program with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  if (!destination.empty() && destination.front() == '|') {
    return std::make_unique<SpoolerPort>(destination, timeout);
  }
  return std::make_unique<DevicePort>(destination, timeout);
}

}  // namespace console
