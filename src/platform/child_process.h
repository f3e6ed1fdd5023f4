// Another program run beside this one (ssh, or this program's own stream): its standard
// input is /dev/null, its output and its errors come back through pipes that the caller waits
// on together with the keyboard. Its own process group, so that the terminal's signals go
// to this program alone.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace console {

class ChildProcess {
 public:
  // Starts the program (looked up in PATH when its name has no "/") with the arguments
  // given behind it; none of them passes through a shell. A program that cannot be started
  // ends at once with status 127 and the fault in its errors.
  explicit ChildProcess(const std::vector<std::string>& arguments);
  // Kills it when it still runs and waits for its end.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int output_fd() const { return output_; }
  int error_fd() const { return errors_fd_; }
  // Appends what its output holds now (at most `limit` bytes); false once the output has
  // ended and nothing was read.
  bool read_output(std::string& into, size_t limit);
  // Takes what its errors hold now; the last few thousand bytes are kept.
  void read_errors();
  const std::string& errors() const { return errors_; }
  // Ends it (SIGKILL), if it still runs.
  void kill();
  // Waits up to the time for it to end by itself (its output having ended); true when it did.
  bool ended_within(std::chrono::milliseconds time);
  // Waits for its end; its exit status, or 128 + the signal that ended it.
  int wait();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int errors_fd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string errors_;
};

// Waits until one of the descriptors can be read (or has ended) or the time is up; marks
// which in `ready`. A termination signal ends the wait with SignalStop.
void wait_readable(const std::vector<int>& fds, std::chrono::milliseconds timeout,
                   std::vector<bool>& ready);

}  // namespace console
