#include "commands/stream.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "commands/command_fault.h"
#include "netlog/journal.h"
#include "netlog/journal_stream.h"
#include "netlog/resume.h"
#include "platform/directory_watch.h"
#include "platform/host_disk.h"
#include "platform/shared_watch.h"
#include "platform/standard_output.h"
#include "text/cp437.h"

namespace commands {
namespace {

constexpr std::string_view header_start = "{\"journal\":";

struct StreamArguments {
  std::string directory = ".";
  long from = 1;
};

StreamArguments stream_arguments(const std::vector<std::string>& arguments) {
  StreamArguments taken;
  bool directory_given = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (arg == "--from") {
      if (i + 1 == arguments.size()) throw UsageError{"stream: --from needs a sequence number"};
      const std::string& number = arguments[++i];
      size_t used = 0;
      long from = 0;
      try {
        from = std::stol(number, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != number.size() || from < 1)
        throw UsageError{"stream: --from needs a sequence number (1 or more)"};
      taken.from = from;
    } else if (arg.starts_with("-") || directory_given) {
      throw UsageError{"stream: unknown argument " + arg};
    } else {
      taken.directory = arg;
      directory_given = true;
    }
  }
  return taken;
}

// The net's lines of a journal that other programs write: each whole line not yet sent.
// From the first sequence number on, the journal's earlier nets come first, so that a mirror
// holds the journal whole; from a later one, the last net's header and its events from
// there. A line still being written (no line end yet) waits, and a journal cut back (a torn
// line cut off by a resume) is read again from its last header.
class JournalStream {
 public:
  JournalStream(const console::HostDisk& disk, std::string log, long from)
      : disk_(disk),
        log_(std::move(log)),
        journal_(netlog::journal_name(log_)),
        next_seq_(from),
        whole_(from == 1) {}

  // Sends what is new; the exit status when the stream is to end. Only the bytes after those
  // already scanned are read, and what is sent is synced first (unless the watch knows it
  // synced): a line leaves this machine only once it is on the disk, whether or not the
  // net's own sync has returned yet.
  std::optional<int> send_new_lines(const console::SharedWatch& watch) {
    std::unique_ptr<console::OpenFile> file = disk_.open(journal_, console::OpenMode::read);
    std::uint64_t size = file->size();
    if (size < scanned_) scanned_ = 0;
    std::uint64_t base = scanned_ == 0 ? 0 : scanned_;
    if (size - base > netlog::resume_read_limit)
      throw console::PlatformFault("file too large", journal_);
    std::string bytes = read_range(*file, base, size);
    if (scanned_ == 0) scanned_ = header_.empty() && whole_ ? 0 : last_header(bytes);
    std::string out;
    std::optional<int> end;
    while (!end) {
      size_t line_end = bytes.find('\n', scanned_ - base);
      if (line_end == std::string::npos) break;
      std::string_view line(bytes.data() + (scanned_ - base), line_end - (scanned_ - base));
      scanned_ = base + line_end + 1;
      end = take(line, out);
    }
    first_reading_ = false;
    if (!end && closed_) end = netlog::stream_net_closed;
    if (out.empty()) return end;
    if (!watch.synced_through(scanned_)) sync_if_it_can(*file);
    console::write_standard_output(out);
    ++sendings_;
    return end;
  }

  const std::string& log() const { return log_; }
  // How many times lines were sent: a reader sees whether a reading brought any.
  long sendings() const { return sendings_; }

 private:
  // A folder this machine cannot sync (a read-only mount of another's disk) holds the lines
  // as their writer left them; they are sent all the same.
  static void sync_if_it_can(console::OpenFile& file) {
    try {
      file.sync();
    } catch (const console::PlatformFault&) {
    }
  }

  static std::string read_range(console::OpenFile& file, std::uint64_t from, std::uint64_t to) {
    std::string bytes(to - from, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      size_t n = file.read_at(from + got, bytes.data() + got, bytes.size() - got);
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    return bytes;
  }

  static size_t last_header(std::string_view bytes) {
    size_t at = 0;
    for (size_t found = bytes.find(header_start); found != std::string_view::npos;
         found = bytes.find(header_start, found + 1)) {
      if (found == 0 || bytes[found - 1] == '\n') at = found;
    }
    return at;
  }

  std::optional<int> take(std::string_view line, std::string& out) {
    std::optional<netlog::JournalLineMark> mark = netlog::mark_of_journal_line(line);
    if (mark && mark->header) return take_header(line, out);
    // A line that does not read is passed on: the follower names it and stops.
    if (!mark) {
      out.append(line).append("\n");
      return std::nullopt;
    }
    if (mark->seq < next_seq_) return std::nullopt;
    out.append(line).append("\n");
    next_seq_ = mark->seq + 1;
    // The stream ends at the last net's close: an earlier net's is followed by a header.
    closed_ = mark->closes_net;
    return std::nullopt;
  }

  // A header after the ones of the first reading is a net set up since: word of it ends
  // the stream, and the follower asks for the journal again from its start.
  std::optional<int> take_header(std::string_view line, std::string& out) {
    if (line == header_) return std::nullopt;
    if (!header_.empty() && !first_reading_) {
      out += netlog::stream_newer_net_line(log_);
      return netlog::stream_newer_net;
    }
    if (!header_.empty()) next_seq_ = 1;
    header_ = line;
    closed_ = false;
    out.append(line).append("\n");
    netlog::JournalReading reading = netlog::read_journal(std::string(line) + "\n");
    if (!reading.ok()) return std::nullopt;
    const netlog::JournalHeader& header = reading.nets.back().header;
    out += member_file_line(header.member_file);
    out += log_before_line(header.log_offset);
    return std::nullopt;
  }

  std::string member_file_line(const std::string& name) {
    if (!console::is_safe_file_name(name) || !disk_.exists(name)) return {};
    return netlog::stream_member_file_line(name, disk_.read_all(name));
  }

  // The log's bytes before the net, as far as the log holds them.
  std::string log_before_line(std::uint64_t offset) {
    std::string bytes;
    if (offset > 0 && disk_.exists(log_)) {
      std::unique_ptr<console::OpenFile> file = disk_.open(log_, console::OpenMode::read);
      if (offset > netlog::resume_read_limit) throw console::PlatformFault("file too large", log_);
      bytes = read_range(*file, 0, std::min(offset, file->size()));
    }
    return netlog::stream_log_before_line(log_, bytes);
  }

  const console::HostDisk& disk_;
  std::string log_;
  std::string journal_;
  long next_seq_;
  bool whole_;  // the journal's earlier nets are sent too
  bool first_reading_ = true;
  bool closed_ = false;  // the last line sent closes the net
  size_t scanned_ = 0;
  std::string header_;  // the last header sent
  long sendings_ = 0;
};

// The logs and journals of the directory: a newer net shows first as a new name among them.
std::set<std::string> net_file_names(const console::HostDisk& disk) {
  std::set<std::string> names;
  for (const char* pattern : {"*.JNL", "*.LOG"})
    for (const console::DirectoryEntry& entry : disk.list(pattern)) names.insert(entry.name);
  return names;
}

// A newer net than the one streamed, looked for when a log or journal has come.
std::optional<std::string> newer_net(const console::HostDisk& disk, const std::string& log,
                                     std::set<std::string>& known) {
  std::set<std::string> now = net_file_names(disk);
  if (now == known) return std::nullopt;
  known = std::move(now);
  std::optional<std::string> newest = netlog::newest_open_log(disk);
  if (!newest || *newest == log) return std::nullopt;
  return newest;
}

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds alive_spell{netlog::stream_alive_seconds};

class JournalFollowing {
 public:
  JournalFollowing(const console::HostDisk& disk, console::SharedWatch& watch,
                   JournalStream& stream)
      : disk_(disk), watch_(watch), stream_(stream), known_(net_file_names(disk)) {}

  int run() {
    if (std::optional<int> end = read()) return *end;
    for (;;) {
      bool changed = watch_.wait_for_change(time_to_keep_alive());
      // Read at a quiet time too: a journal gone (its directory removed) ends the stream.
      if (std::optional<int> end = read()) return *end;
      if (Clock::now() >= last_sent_ + alive_spell) {
        console::write_standard_output(netlog::stream_alive_line());
        last_sent_ = Clock::now();
      }
      if (!changed) continue;
      if (std::optional<std::string> newer = newer_net(disk_, stream_.log(), known_)) {
        console::write_standard_output(netlog::stream_newer_net_line(*newer));
        return netlog::stream_newer_net;
      }
    }
  }

 private:
  std::optional<int> read() {
    long before = stream_.sendings();
    std::optional<int> end = stream_.send_new_lines(watch_);
    if (stream_.sendings() != before) last_sent_ = Clock::now();
    return end;
  }

  std::chrono::milliseconds time_to_keep_alive() const {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(last_sent_ + alive_spell - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
  }

  const console::HostDisk& disk_;
  console::SharedWatch& watch_;
  JournalStream& stream_;
  std::set<std::string> known_;
  Clock::time_point last_sent_ = Clock::now();
};

}  // namespace

SubcommandResult stream_journal(const std::vector<std::string>& arguments) {
  StreamArguments taken = stream_arguments(arguments);
  console::HostDisk disk(taken.directory);
  // A directory that cannot be watched is refused before anything is read.
  auto all_files = std::make_unique<console::DirectoryWatch>(disk.directory());
  std::optional<std::string> log = netlog::newest_open_log(disk);
  if (!log)
    return {netlog::stream_no_open_net, "stream: " + taken.directory + ": no open net there"};
  if (!disk.exists(netlog::journal_name(*log)))
    throw CommandFault("stream: " + console::cp437_to_utf8(*log) + " has no journal");
  // The journal's writes (through the one watcher that every stream of it shares) and the
  // files that come and go: the net's log and printer writes wake no stream. It is made
  // before the first reading, so that no line is missed.
  console::SharedWatch watch(disk.directory(),
                                console::cp437_to_utf8(netlog::journal_name(*log)));
  all_files.reset();
  JournalStream stream(disk, *log, taken.from);
  return {JournalFollowing(disk, watch, stream).run(), ""};
}

}  // namespace commands
