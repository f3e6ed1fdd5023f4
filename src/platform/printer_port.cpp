#include "platform/printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/fatal_error.h"
#include "platform/signals.h"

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
      while_waiting();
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
    std::string said = what;
    std::string detail = fault_detail();
    if (!detail.empty()) said += ": " + detail;
    abandon();
    throw PlatformFault(said, destination_);
  }
  // Called at each turn of a wait for the destination.
  virtual void while_waiting() {}
  // What the destination said about its fault; ends whatever it runs.
  virtual std::string fault_detail() { return {}; }

  std::string destination_;
  std::chrono::milliseconds timeout_;
  int fd_ = -1;
};

// A file or device. A pipe without a reader is waited for as a printer that is off-line.
class DevicePort final : public DescriptorPort {
 public:
  DevicePort(std::string destination, std::string path, std::chrono::milliseconds timeout)
      : DescriptorPort(std::move(destination), timeout) {
    if (path.empty()) path = destination_;
    Clock::time_point deadline = Clock::now() + timeout_;
    for (;;) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC,
                   0644);
      if (fd_ >= 0) return;
      if (errno != ENXIO && errno != EINTR) fault("device fault");
      if (Clock::now() >= deadline) fault("device timeout");
      pause_briefly();
    }
  }
};

// A spooler command run by the shell with the pipe as its input. What it writes (its
// standard output and error) is kept off the screen: the last bytes of it are kept and its
// last line goes into the report of a fault. The shell runs in a process group of its own,
// so that a spooler that fails or hangs can be ended with everything it started.
class SpoolerPort final : public DescriptorPort {
 public:
  SpoolerPort(std::string destination, std::chrono::milliseconds timeout)
      : DescriptorPort(std::move(destination), timeout) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) fault("device fault");
    if (::pipe2(output, O_CLOEXEC) != 0) {
      ::close(input[0]);
      ::close(input[1]);
      fault("device fault");
    }
    int error = spawn(input[0], output[1]);
    ::close(input[0]);
    ::close(output[1]);
    fd_ = input[1];
    said_fd_ = output[0];
    if (error != 0) {
      ::close(said_fd_);
      said_fd_ = -1;
      fault("device fault");
    }
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    ::fcntl(said_fd_, F_SETFL, O_NONBLOCK);
  }
  ~SpoolerPort() override {
    if (said_fd_ >= 0) ::close(said_fd_);
  }

  void close() override {
    DescriptorPort::close();
    Clock::time_point deadline = Clock::now() + timeout_;
    for (;;) {
      read_what_it_said();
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

 protected:
  void while_waiting() override { read_what_it_said(); }

  std::string fault_detail() override {
    end_spooler();
    read_what_it_said();
    return last_line(said_);
  }

 private:
  static constexpr size_t kept_bytes = 200;
  static constexpr std::chrono::milliseconds grace{1500};

  int spawn(int input, int output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The spooler gets the signals' ordinary meaning back, a closed pipe and a file-size
    // limit included.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM, SIGINT, SIGQUIT})
      sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::string command = destination_.substr(1);
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
    int error = ::posix_spawn(&child_, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) child_ = -1;
    return error;
  }

  // Takes what the spooler wrote so far, keeping the last bytes only.
  void read_what_it_said() {
    if (said_fd_ < 0) return;
    char piece[512];
    // A spooler that never stops talking cannot hold the program here either.
    for (int pieces = 0; pieces < 64; ++pieces) {
      ssize_t n = ::read(said_fd_, piece, sizeof piece);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      said_.append(piece, static_cast<size_t>(n));
      if (said_.size() > kept_bytes) said_.erase(0, said_.size() - kept_bytes);
    }
  }

  // Asks the spooler and all it started to end, forces what is left after a grace, and
  // reaps it. The shell is awaited without being reaped, so that the group's number cannot
  // pass to another process before the last of the group is forced.
  void end_spooler() {
    if (child_ <= 0) return;
    ::close(fd_);
    fd_ = -1;
    ::kill(-child_, SIGTERM);
    Clock::time_point deadline = Clock::now() + grace;
    while (Clock::now() < deadline) {
      siginfo_t info{};
      int done = ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT);
      if (done != 0 && errno != EINTR) break;
      if (done == 0 && info.si_pid == child_) break;
      ::poll(nullptr, 0, 20);
    }
    ::kill(-child_, SIGKILL);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }

  // The last line that holds anything, its control characters shown as "?".
  static std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
      text.pop_back();
    size_t start = text.find_last_of("\r\n");
    text.erase(0, start == std::string::npos ? 0 : start + 1);
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
  }

  pid_t child_ = -1;
  int said_fd_ = -1;
  std::string said_;
};

}  // namespace

std::unique_ptr<PrinterPort> open_printer_port(const std::string& destination,
                                               std::chrono::milliseconds timeout,
                                               const std::string& path) {
  // A spooler that goes away must give a write error, not kill the program with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  if (!destination.empty() && destination.front() == '|') {
    return std::make_unique<SpoolerPort>(destination, timeout);
  }
  return std::make_unique<DevicePort>(destination, path, timeout);
}

}  // namespace console
