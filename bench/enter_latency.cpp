// The time from the Enter that ends a check-in's listing to the screen's answer (the roster
// prompt's command line painted), over a real terminal (a pseudo-terminal) with the real disk:
// the program checks in 50 stations and the median, 10th and 90th percentile are printed.
// Beside it, the same Enter to a program that only echoes, appends a line to a file and syncs
// it: the floor that any program keeping each event durable pays.
//     enter_latency path/to/tallynet [examples-dir]     # the net
//     enter_latency --reference                         # the echo, append and sync program,
//                                                       # then the same over two files
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int master = -1;
  std::string seen;
};

// Reads the child's output until `text` shows (searched in what came since the last wait).
bool wait_for(Child& child, const std::string& text, int timeout_ms = 10000) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  char buffer[65536];
  for (;;) {
    if (child.seen.find(text) != std::string::npos) {
      child.seen.erase(0, child.seen.find(text) + text.size());
      return true;
    }
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) {
      std::fprintf(stderr, "timed out waiting for \"%s\"; the terminal showed:\n%s\n", text.c_str(),
                   child.seen.c_str());
      return false;
    }
    pollfd p{child.master, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) {
      std::fprintf(stderr, "the program ended before \"%s\" showed; the terminal showed:\n%s\n",
                   text.c_str(), child.seen.c_str());
      return false;
    }
    child.seen.append(buffer, static_cast<size_t>(n));
  }
}

void type(Child& child, const std::string& keys) {
  if (write(child.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    std::exit(1);
}

Child spawn(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  winsize size{25, 80, 0, 0};
  Child child;
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid < 0) std::exit(1);
  if (child.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "%s: %s\r\n", args[0], std::strerror(errno));
    _exit(127);
  }
  return child;
}

// The reference: raw terminal, each Enter appends a line to a file, syncs it and answers;
// with `files` 2, a line to a second file after the first is synced, and that one synced too
// (what a journal beside the log asks for).
int run_reference(int files) {
  termios t{};
  tcgetattr(0, &t);
  cfmakeraw(&t);
  tcsetattr(0, TCSANOW, &t);
  int fd = open("REFERENCE.LOG", O_WRONLY | O_CREAT | O_APPEND, 0644);
  int second = open("REFERENCE.JNL", O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::string answer =
      "\x1b[24;5H<New/List/Priority/Routine/Contact/Mistake/Info/Addtfc/Search/Quit/Help>";
  if (write(1, "READY\r\n", 7) < 0) return 1;
  char c;
  while (read(0, &c, 1) == 1) {
    if (c == 'Q') return 0;
    if (c != '\r') continue;
    const char line[] = " 2 . W2XX      ???           ???           ???\r\n";
    if (files == 2 && (write(second, line, sizeof line - 1) < 0 || fsync(second) != 0)) return 1;
    if (write(fd, line, sizeof line - 1) < 0 || fsync(fd) != 0) return 1;
    if (write(1, answer.data(), answer.size()) < 0) return 1;
  }
  return 0;
}

void report(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
  std::printf("%s: %zu Enters, median %.3f ms, 10%% %.3f ms, 90%% %.3f ms\n", what, samples.size(),
              at(0.5), at(0.1), at(0.9));
}

double time_enter(Child& child, const std::string& answer) {
  auto start = Clock::now();
  type(child, "\r");
  if (!wait_for(child, answer)) {
    std::fprintf(stderr, "no answer\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const std::string help = "Quit/Help>";

int measure_reference(const char* self, const std::filesystem::path& dir, int files) {
  Child child = spawn(
      {std::filesystem::canonical(self).string(), "--reference-child", std::to_string(files)}, dir);
  if (!wait_for(child, "READY")) return 1;
  std::vector<double> samples;
  for (int i = 0; i < 50; ++i) samples.push_back(time_enter(child, help));
  type(child, "Q");
  waitpid(child.pid, nullptr, 0);
  report(files == 1 ? "echo, append and sync" : "echo, append and sync to two files in turn",
         samples);
  return 0;
}

// The files the net left of the given extension; the log's name follows the month and year.
std::vector<std::filesystem::path> files_of(const std::filesystem::path& dir, const char* extension) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == extension) found.push_back(entry.path());
  return found;
}

void report_files(const std::filesystem::path& dir) {
  for (const char* extension : {".LOG", ".JNL"}) {
    std::vector<std::filesystem::path> found = files_of(dir, extension);
    if (found.empty()) std::printf("no %s file in %s\n", extension, dir.c_str());
    for (const std::filesystem::path& file : found) {
      std::error_code ec;
      std::uintmax_t size = std::filesystem::file_size(file, ec);
      if (ec)
        std::printf("%s: %s\n", file.c_str(), ec.message().c_str());
      else
        std::printf("%s %ju bytes\n", file.c_str(), size);
    }
  }
}

int measure_net(const std::string& program, const std::filesystem::path& dir) {
  Child child = spawn({program}, dir);
  bool ok = wait_for(child, "un NCS Program");
  type(child, "R");
  ok = ok && wait_for(child, "On-Line");
  type(child, "N");
  ok = ok && wait_for(child, "Designator");
  type(child, "31ABC\r");
  ok = ok && wait_for(child, "Net Call");
  type(child, "CALLX/1\r");
  ok = ok && wait_for(child, "Opening DTG");
  type(child, "100800Z JAN 88\r");
  ok = ok && wait_for(child, "Net Control Station");
  type(child, "W1ABC\r");
  ok = ok && wait_for(child, help);
  if (!ok) {
    std::fprintf(stderr, "enter_latency: the net could not be opened\n");
    return 1;
  }
  std::vector<double> samples;
  for (int i = 2; i <= 51; ++i) {
    type(child, "N");
    if (!wait_for(child, "CALLSIGN")) return 1;
    type(child, "W" + std::to_string(i) + "XX\r");
    if (!wait_for(child, "LISTING")) return 1;
    samples.push_back(time_enter(child, help));
  }
  // A hang-up ends the program as it ends on a closed terminal.
  close(child.master);
  waitpid(child.pid, nullptr, 0);
  report(program.c_str(), samples);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--reference-child")
    return run_reference(std::atoi(argv[2]));
  if (argc < 2) {
    std::fprintf(stderr, "usage: enter_latency path/to/tallynet [examples-dir] | --reference\n");
    return 2;
  }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tallynet-latency-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  int status;
  if (std::string(argv[1]) == "--reference") {
    status = measure_reference(argv[0], dir, 1);
    if (status == 0) status = measure_reference(argv[0], dir, 2);
  } else {
    std::filesystem::path examples = argc >= 3 ? argv[2] : TALLYNET_EXAMPLES;
    // The program runs in the measurement's directory: a path given relative to here is
    // made absolute first, and one that names no program is said so before anything runs.
    std::string program = argv[1];
    if (program.find('/') != std::string::npos) program = std::filesystem::absolute(program).lexically_normal();
    if (program.find('/') != std::string::npos && access(program.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "enter_latency: %s: %s\n", argv[1], std::strerror(errno));
      std::filesystem::remove_all(dir);
      return 1;
    }
    std::error_code ec;
    std::filesystem::copy_file(examples / "N31ABC.DAT", dir / "N31ABC.DAT", ec);
    if (!ec) std::filesystem::copy_file(examples / "TALLYNET.CFG", dir / "TALLYNET.CFG", ec);
    if (ec) {
      std::fprintf(stderr, "enter_latency: the example files in %s: %s\n", examples.c_str(),
                   ec.message().c_str());
      std::filesystem::remove_all(dir);
      return 1;
    }
    status = measure_net(program, dir);
    report_files(dir);
    if (std::getenv("KEEP") != nullptr) return status;
  }
  std::filesystem::remove_all(dir);
  return status;
}
