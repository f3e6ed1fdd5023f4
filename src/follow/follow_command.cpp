#include "follow/follow_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "console/console.h"
#include "follow/follow_source.h"
#include "follow/follower.h"
#include "netlog/journal_stream.h"
#include "netlog/resume.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "shell/configuration.h"

namespace follow {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Nothing for this long (no line, no keep-alive) and the link counts as lost.
constexpr seconds silence_limit{15};
constexpr int retry_waits[] = {1, 2, 4, 8, 16, 30};
// The longest line a stream sends is the log's bytes before the net, as much of a log as is
// ever read, in hex, with its name; a longer one is no stream of ours.
constexpr size_t line_limit = 2 * netlog::resume_read_limit + (64u << 10);
constexpr int stdin_fd = 0;
// The colours when the directory holds no configuration of its own.
constexpr shell::Colours default_colours{14, 1};

std::string self_path() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "tallynet";
  return std::string(buffer, static_cast<size_t>(n));
}

// The stream's program run for the source, and the lines it sends.
class Link {
 public:
  Link(Source source, std::vector<std::string> ssh)
      : source_(std::move(source)), ssh_(std::move(ssh)), self_(self_path()) {}

  void connect(long from) {
    child_.reset();
    child_ = std::make_unique<console::ChildProcess>(stream_command(source_, from, ssh_, self_));
    ended_ = false;
    pending_.clear();
    last_heard_ = Clock::now();
  }
  bool connected() const { return child_ != nullptr; }
  Clock::time_point last_heard() const { return last_heard_; }
  std::vector<int> fds() const {
    if (!child_) return {stdin_fd};
    return {stdin_fd, child_->output_fd(), child_->error_fd()};
  }

  // Reads what came; whole lines go to `lines`. False when the stream has ended.
  bool read(std::vector<std::string>& lines) {
    child_->read_errors();
    size_t before = pending_.size();
    bool open = child_->read_output(pending_, line_limit + 1 - std::min(pending_.size(), line_limit));
    ended_ = !open;
    if (pending_.size() > before) last_heard_ = Clock::now();
    // The bytes held before hold no line end: a long line is not searched again at each read.
    size_t start = 0;
    for (size_t end = pending_.find('\n', before); end != std::string::npos;
         start = end + 1, end = pending_.find('\n', start))
      lines.push_back(pending_.substr(start, end - start));
    pending_.erase(0, start);
    if (pending_.size() > line_limit) throw console::PlatformFault("a line longer than any of a journal", source_.shown);
    return open;
  }

  // Ends the stream (killed when it still runs); its status and the last line of its errors.
  int end(std::string& errors) {
    // A stream whose output ended is ending by itself: its status tells why.
    constexpr milliseconds grace{2000};
    if (!ended_ || !child_->ended_within(grace)) child_->kill();
    int status = child_->wait();
    child_->read_errors();
    errors = last_line(child_->errors());
    child_.reset();
    return status;
  }

  const Source& source() const { return source_; }

 private:
  static std::string last_line(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
  }

  Source source_;
  std::vector<std::string> ssh_;
  std::string self_;
  std::unique_ptr<console::ChildProcess> child_;
  bool ended_ = false;  // its output has ended
  std::string pending_;
  Clock::time_point last_heard_;
};

// Why the first connection gave nothing, in the operator's words.
std::string first_fault(const Link& link, int status, const std::string& errors) {
  const Source& source = link.source();
  std::string said = errors.empty() ? "the stream ended with status " + std::to_string(status) : errors;
  if (said.starts_with("tallynet: ")) said.erase(0, 10);
  if (said.starts_with("stream: ")) said.erase(0, 8);
  if (source.remote && status == 127)
    return source.host + ": tallynet is not installed on the far side (" + said + ")";
  if (source.remote && status == 255) return source.host + ": " + said;
  // The stream names the directory itself.
  if (said.starts_with(source.directory + ": ")) return source.remote ? source.host + ":" + said : said;
  return source.shown + ": " + said;
}

// The stream's first lines, before the terminal is taken; a fault when none come.
std::vector<std::string> first_lines(Link& link, std::string& fault) {
  std::vector<std::string> lines;
  link.connect(1);
  Clock::time_point deadline = Clock::now() + silence_limit;
  std::vector<bool> ready;
  while (lines.empty()) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      std::string errors;
      link.end(errors);
      fault = link.source().shown + ": no answer within 15 s" + (errors.empty() ? "" : " (" + errors + ")");
      return {};
    }
    std::vector<int> fds = link.fds();
    fds.erase(fds.begin());
    console::wait_readable(fds, left, ready);
    if (!link.read(lines) && lines.empty()) {
      std::string errors;
      int status = link.end(errors);
      fault = first_fault(link, status, errors);
      return {};
    }
  }
  return lines;
}

shell::Colours view_colours(const console::Disk& disk) {
  try {
    return shell::read_configuration(disk);
  } catch (const console::PlatformFault&) {
    return default_colours;
  }
}

// The follower's life once the stream has begun: lines folded, keys, the link's retries.
class Session {
 public:
  Session(Link& link, Follower& follower, console::Keyboard& keys, console::Terminal& terminal,
          console::Screen& screen, const std::string& html)
      : link_(link), follower_(follower), keys_(keys), terminal_(terminal), screen_(screen) {
    if (html.empty()) return;
    std::filesystem::path path(html);
    html_disk_ = std::make_unique<console::HostDisk>(
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path(),
        console::HostDisk::Names::host);
    html_name_ = path.filename().string();
  }

  // Takes lines until Q (true) or a fault (false, `fault` set).
  bool run(std::vector<std::string> lines, std::string& fault) {
    if (!take(lines, fault)) return false;
    std::vector<bool> ready;
    for (;;) {
      while (std::optional<console::Key> key = keys_.wait_key_for(milliseconds(0)))
        if (!follower_.press(*key)) return true;
      write_html_page();
      follower_.draw(state_, seconds_to_retry());
      terminal_.present(screen_);
      if (!link_.connected() && Clock::now() >= retry_at_) connect(follower_.next_seq());
      console::wait_readable(link_.fds(), wait_time(), ready);
      if (!link_.connected()) continue;
      lines.clear();
      bool open = link_.read(lines);
      if (!take(lines, fault)) return false;
      // After the lines are taken: a new net's header after a close shows the link up.
      if (!lines.empty()) {
        state_ = follower_.closed() ? LinkState::closed : LinkState::up;
        attempt_ = 0;
        for (const std::string& line : lines)
          if (!line.starts_with("{\"stream\":\"alive\"")) html_due_ = true;
      }
      if (!open)
        stream_ended();
      else if (Clock::now() - link_.last_heard() >= silence_limit)
        lost();
    }
  }

 private:
  // The web page is replaced whole (a new copy renamed over it) when an event came or the
  // link's state changed.
  void write_html_page() {
    if (!html_disk_) return;
    if (!html_due_ && state_ == html_state_) return;
    html_disk_->replace_atomically(html_name_, follower_.html_page(state_, seconds_to_retry()));
    html_due_ = false;
    html_state_ = state_;
  }

  bool take(const std::vector<std::string>& lines, std::string& fault) {
    for (const std::string& line : lines) {
      LineResult result = follower_.take(line);
      if (!result.fault.empty()) {
        fault = link_.source().shown + ": " + result.fault;
        return false;
      }
      if (result.outcome == LineOutcome::restart_from_start) {
        std::string errors;
        link_.end(errors);
        follower_.expect_new_net();
        connect(1);
        return true;
      }
    }
    if (follower_.closed()) state_ = LinkState::closed;
    return true;
  }

  void connect(long from) {
    link_.connect(from);
    follower_.connected(from);
  }

  void stream_ended() {
    std::string errors;
    int status = link_.end(errors);
    if (status == netlog::stream_newer_net) {
      follower_.expect_new_net();
      connect(1);
      return;
    }
    if (follower_.closed()) {
      // A new net may be set up there: looked for again, less and less often.
      state_ = LinkState::closed;
      schedule_retry();
      return;
    }
    lost();
  }

  void lost() {
    if (link_.connected()) {
      std::string errors;
      link_.end(errors);
    }
    state_ = follower_.closed() ? LinkState::closed : LinkState::lost;
    schedule_retry();
  }

  void schedule_retry() {
    int wait = retry_waits[std::min<size_t>(attempt_, std::size(retry_waits) - 1)];
    ++attempt_;
    retry_at_ = Clock::now() + seconds(wait);
  }

  int seconds_to_retry() const {
    auto left = std::chrono::duration_cast<milliseconds>(retry_at_ - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, (left + 999) / 1000));
  }

  // Wakes at least every second: the countdown on the status row moves on.
  milliseconds wait_time() const {
    Clock::time_point until = link_.connected() ? link_.last_heard() + silence_limit : retry_at_;
    auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (!link_.connected()) left = std::min(left, milliseconds(1000) - milliseconds(0));
    return std::clamp(left, milliseconds(0), milliseconds(1000));
  }

  Link& link_;
  Follower& follower_;
  console::Keyboard& keys_;
  console::Terminal& terminal_;
  console::Screen& screen_;
  LinkState state_ = LinkState::up;
  std::unique_ptr<console::HostDisk> html_disk_;
  std::string html_name_;
  bool html_due_ = true;
  LinkState html_state_ = LinkState::up;
  size_t attempt_ = 0;
  Clock::time_point retry_at_ = Clock::now();
};

}  // namespace

std::optional<FollowOptions> parse_follow_options(const std::vector<std::string>& arguments,
                                                  std::string& fault) {
  FollowOptions options;
  bool source_given = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--mirror" || arg == "--ssh" || arg == "--html") {
      if (i + 1 == arguments.size()) {
        fault = "follow: " + arg + " needs a value";
        return std::nullopt;
      }
      (arg == "--mirror" ? options.mirror : arg == "--ssh" ? options.ssh : options.html) =
          arguments[++i];
    } else if (!arg.starts_with("-") && !source_given) {
      options.source = arg;
      source_given = true;
    } else {
      fault = "follow: unknown argument " + arg;
      return std::nullopt;
    }
  }
  if (!source_given) {
    fault = "follow: no SOURCE given (a directory or [USER@]HOST:DIR)";
    return std::nullopt;
  }
  return options;
}

int run_follow(const FollowOptions& options, const TerminalMaker& make_terminal,
               std::string& report) {
  std::string fault;
  std::optional<Source> source = read_source(options.source, fault);
  if (!source) {
    report = "follow: " + fault;
    return 1;
  }
  console::HostDisk disk(options.mirror.empty() ? "." : options.mirror);
  std::error_code error;
  if (!options.mirror.empty() && !std::filesystem::is_directory(options.mirror, error)) {
    report = "follow: --mirror " + options.mirror + ": not a directory";
    return 1;
  }
  std::optional<std::vector<std::string>> ssh = ssh_words(options.ssh, fault);
  if (!ssh) {
    report = "follow: " + fault;
    return 1;
  }
  Link link(*source, std::move(*ssh));
  std::vector<std::string> lines = first_lines(link, fault);
  if (lines.empty()) {
    report = "follow: " + fault;
    return 1;
  }
  std::unique_ptr<console::OperatorTerminal> terminal = make_terminal();
  console::SystemClock clock;
  console::Console console(*terminal, *terminal, clock, disk, "/dev/null");
  shell::Colours colours = view_colours(disk);
  console.screen.set_colours(colours.foreground, colours.background);
  bool quit = false;
  try {
    Follower follower(console, source->shown, !options.mirror.empty());
    Session session(link, follower, *terminal, *terminal, console.screen, options.html);
    quit = session.run(std::move(lines), fault);
  } catch (...) {
    terminal->restore_and_leave_screen(console.screen);
    throw;
  }
  terminal->restore_and_leave_screen(console.screen);
  if (quit) return 0;
  report = "follow: " + fault;
  return 1;
}

}  // namespace follow
