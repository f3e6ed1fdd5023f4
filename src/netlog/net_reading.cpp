#include "netlog/net_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "netlog/check_channel.h"
#include "netlog/journal.h"
#include "netlog/resume.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

constexpr std::size_t read_piece = 64 * 1024;
constexpr char end_of_text = 26;  // Ctrl-Z

}  // namespace

LineReader::LineReader(ReadPiece read, std::string name, Ends ends, long first_number)
    : read_(std::move(read)), name_(std::move(name)), ends_(ends), number_(first_number) {}

void LineReader::fail(long line, const std::string& why) const {
  throw ReadFault(name_ + " line " + std::to_string(line) + ": " + why);
}

// Moves the unread bytes to the front and reads the next piece behind them; false at the
// end. The buffer keeps its room from one piece to the next (growing only for a long line),
// so that no byte is cleared or allocated again for each piece.
bool LineReader::read_more() {
  if (ended_) return false;
  std::size_t unread = size_ - start_;
  if (start_ > 0 && unread > 0) std::memmove(buffer_.data(), buffer_.data() + start_, unread);
  start_ = 0;
  size_ = unread;
  if (buffer_.size() < size_ + read_piece) buffer_.resize(size_ + read_piece);
  std::size_t had = size_;
  std::size_t n = read_(buffer_.data() + had, read_piece);
  size_ = had + n;
  if (ends_ == Ends::crlf_to_ctrl_z && n > 0) {
    if (const void* stop = std::memchr(buffer_.data() + had, end_of_text, n)) {
      size_ = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.data());
      ended_ = true;
    }
  }
  if (n == 0) ended_ = true;
  return size_ > had;
}

std::optional<std::string_view> LineReader::next() {
  for (;;) {
    const char* from = buffer_.data() + start_ + scanned_;
    if (const void* found = std::memchr(from, '\n', size_ - start_ - scanned_)) {
      auto end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
      ++number_;
      std::size_t line_start = start_;
      start_ = end + 1;
      scanned_ = 0;
      std::string_view bytes(buffer_.data(), size_);
      if (ends_ == Ends::lf) return bytes.substr(line_start, end - line_start);
      if (end == line_start || buffer_[end - 1] != '\r')
        fail(number_, "the line ends in LF alone, not in CR LF as a net log's lines do");
      return bytes.substr(line_start, end - 1 - line_start);
    }
    scanned_ = size_ - start_;
    if (scanned_ > max_line) fail(number_ + 1, "the line is longer than any line of the program's");
    if (!read_more()) break;
  }
  if (start_ == size_) return std::nullopt;
  if (keep_torn_) {
    torn_.assign(buffer_.data() + start_, size_ - start_);
    start_ = size_;
    return std::nullopt;
  }
  fail(number_ + 1, "the line has no line end: the file was cut inside it");
}

ReadPiece read_from(std::string_view bytes) {
  return [bytes](char* buffer, std::size_t size) mutable {
    std::size_t n = std::min(size, bytes.size());
    if (n > 0) std::memcpy(buffer, bytes.data(), n);
    bytes.remove_prefix(n);
    return n;
  };
}

namespace {

// The writer puts the header's tag first.
bool is_header(std::string_view line) { return line.substr(0, 11) == "{\"journal\":"; }

// The journal read one net at a time: its lines from one header to the next are read as a
// journal of their own, so that the journal's own reader checks every line.
class JournalNets {
 public:
  JournalNets(LineReader& lines, const TakeNet& take, long first)
      : lines_(lines), take_(take), first_(first) {}

  void read() {
    while (std::optional<std::string_view> line = lines_.next()) {
      // A header written otherwise is still read, only together with the net before it.
      if (is_header(*line) && !chunk_.empty()) hand_over();
      if (chunk_.empty()) chunk_start_ = lines_.number();
      chunk_.append(*line).append("\n");
    }
    if (!chunk_.empty() || lines_.number() == 0) hand_over();
  }

 private:
  void hand_over() {
    JournalReading reading = read_journal(chunk_);
    if (!reading.ok()) fail(reading.fault);
    for (JournalNet& net : reading.nets) {
      if (seen_++ < first_) continue;
      NetReading out;
      out.net = net.header.net;
      out.source = NetSource::journal;
      out.events = std::move(net.events);
      take_(std::move(out));
    }
    chunk_.clear();
  }

  // The journal reader counts lines from the chunk's first; the fault names the file's line.
  [[noreturn]] void fail(const std::string& fault) {
    long line = 0;
    std::size_t digits = 0;
    if (fault.rfind("line ", 0) == 0) {
      line = std::stol(fault.substr(5), &digits);
      lines_.fail(chunk_start_ - 1 + line, fault.substr(5 + digits + 2));
    }
    throw ReadFault(lines_.name() + ": " + fault);
  }

  LineReader& lines_;
  const TakeNet& take_;
  std::string chunk_;
  long chunk_start_ = 1;
  long first_;
  long seen_ = 0;
};

}  // namespace

void read_journal_nets(LineReader& lines, const TakeNet& take, long first) {
  JournalNets(lines, take, first).read();
}

JournalSpan journal_span(LineReader& lines) {
  JournalSpan span;
  while (std::optional<std::string_view> line = lines.next()) {
    if (!is_header(*line)) continue;
    JournalReading header = read_journal(std::string(*line) + "\n");
    if (!header.ok()) continue;  // the reading proper names the fault
    std::uint64_t offset = header.nets.front().header.log_offset;
    if (span.nets > 0 && offset <= span.last_offset) span.first_kept = span.nets;
    span.last_offset = offset;
    ++span.nets;
  }
  return span;
}

namespace {

// The LFs among the bytes, eight at a time: in each word, a byte's high bit is set where the
// byte is LF and nowhere else.
long line_ends(std::string_view bytes) {
  constexpr std::uint64_t lows = 0x7f7f7f7f7f7f7f7f, lfs = 0x0a0a0a0a0a0a0a0a;
  long count = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + at, 8);
    w ^= lfs;
    // The marks summed by a multiplication: a count of bits would be a call on most machines.
    std::uint64_t marks = ~(((w & lows) + lows) | w | lows) >> 7;
    count += static_cast<long>((marks * 0x0101010101010101) >> 56);
  }
  return count +
         static_cast<long>(std::count(bytes.begin() + static_cast<long>(at), bytes.end(), '\n'));
}

// Bytes in room kept from one net to the next, taken in without the checks a string's append
// makes and read into without the zeros a string's growth writes.
class ByteRoom {
 public:
  std::string_view bytes() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }
  void append(std::string_view bytes) {
    // An empty view may point nowhere, and a room not yet grown is no room at all.
    if (bytes.empty()) return;
    if (bytes.size() > capacity_ - size_) grow(size_ + bytes.size());
    std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  // Room for `size` bytes more behind those it holds; `grew` says how many were put there.
  char* room_behind(std::size_t size) {
    if (size > capacity_ - size_) grow(size_ + size);
    return data_.get() + size_;
  }
  void grew(std::size_t size) { size_ += size; }
  // The first `size` bytes gone, the rest moved to the front.
  void drop(std::size_t size) {
    if (size < size_) std::memmove(data_.get(), data_.get() + size, size_ - size);
    size_ -= std::min(size, size_);
  }

 private:
  void grow(std::size_t need) {
    std::size_t capacity = std::max(need, 2 * capacity_);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The log's bytes from where a net begins, read on in pieces as the net's events print their
// lines, so that they are compared where they were read: the bytes read past a net's end
// are where the next net begins, and each byte of the log is read once.
class LogWindow final : public CheckChannel::Source {
 public:
  LogWindow(LogAndJournal& files, std::uint64_t log_size, ByteRoom& room)
      : files_(files), log_size_(log_size), room_(room) {
    room_.clear();
  }
  // The net begins at `start`; the bytes before it are done with.
  void begin(std::uint64_t start) {
    if (start < base_ || start > base_ + room_.bytes().size()) {
      room_.clear();
      base_ = start;
    }
    start_ = start;
  }
  // No net is compared beyond resume's limit: a net as long is not taken from the journal.
  std::string_view bytes_to(std::size_t need) override {
    std::uint64_t want = start_ + std::min<std::uint64_t>(need, resume_read_limit);
    while (base_ + room_.bytes().size() < std::min(want, log_size_)) read_on(want);
    return room_.bytes().substr(start_ - base_);
  }

 private:
  static constexpr std::size_t piece = 128 * 1024;

  void read_on(std::uint64_t want) {
    room_.drop(start_ - base_);
    base_ = start_;
    std::uint64_t at = base_ + room_.bytes().size();
    std::size_t size = std::min<std::uint64_t>(std::max<std::uint64_t>(want - at, piece),
                                               log_size_ - at);
    std::size_t n = files_.read_log_at(at, room_.room_behind(size), size);
    room_.grew(n);
    if (n == 0) log_size_ = at;  // the log is shorter now than it was: it ends here
  }

  LogAndJournal& files_;
  std::uint64_t log_size_;
  ByteRoom& room_;
  std::uint64_t base_ = 0;   // where the bytes in room begin in the log
  std::uint64_t start_ = 0;  // where the net begins
};

// Bytes of the log that the journal does not give (it lacks their net, or its net does not
// match them), to be read from the log with the reason once it is sure that the journal's
// nets are of the log as it stands.
struct LogSpan {
  std::uint64_t start = 0, end = 0;
  std::string why_not;
  std::string bytes;  // the bytes, where they were read to be compared; else read again
};

// The bytes of spans held at once: beyond them a span is read again from the log when its
// turn comes, so that a journal no net of which matches holds no more than this.
constexpr std::size_t held_span_bytes = 4 << 20;

// The journal is read once, line by line, and each net handed over as soon as its end in the
// log is known (at the next header that reads, or at the journal's end) and its events write
// the log's bytes from where it begins to there. A log emptied and written again (or removed
// and made anew) starts its nets at an offset not past the net before: the journal's nets
// before that are of a log that is gone. So the bytes a net of the journal does not match
// are only held as a span, and read from the log once a net after them matches or the journal
// ends; a header that starts the log anew drops them. A net of the journal that matches the
// log's bytes where its header says it begins is the log's.
// The room a reading keeps from one log to the next, so that --totals over a thousand logs
// asks for it once: a net's worth given back and asked for again costs more than its reading.
struct ReadingRoom {
  std::string journal_lines;  // the journal's reader's
  ByteRoom log_bytes;
  std::vector<Event> events;
};

class CheckedNets {
 public:
  CheckedNets(LogAndJournal& files, const LogAndJournalNames& names, const TakeNet& take,
              ReadingRoom& room)
      : files_(files),
        names_(names),
        take_(take),
        log_size_(files.log_size()),
        window_(files, log_size_, room.log_bytes),
        room_(room.events),
        lines_room_(room.journal_lines) {}

  void read() {
    LineReader lines(files_.journal(), names_.journal, LineReader::Ends::lf);
    lines.give_room(std::move(lines_room_));
    struct GiveBack {
      LineReader& lines;
      std::string& room;
      ~GiveBack() { room = lines.take_room(); }
    } give_back{lines, lines_room_};
    lines.keep_torn_last_line();
    std::string fault;
    while (std::optional<std::string_view> line = next_line(lines, fault)) {
      if (is_header(*line)) {
        begin_net(*line, lines.number());
      } else if (taking_) {
        before_last_ = channel_.printed();
        net_->take(*line);
      }
    }
    if (!fault.empty()) return journal_unread(fault);
    torn_ = !lines.torn().empty();
    end_of_journal();
  }

 private:
  // A journal that cannot be read on (a line longer than any of the program's) gives its
  // fault; a fault of the log's or the taker's goes on up.
  static std::optional<std::string_view> next_line(LineReader& lines, std::string& fault) {
    try {
      return lines.next();
    } catch (const ReadFault& read_fault) {
      fault = read_fault.what();
      return std::nullopt;
    }
  }

  void begin_net(std::string_view line, long number) {
    std::optional<JournalFold> next;
    next.emplace(number - 1);
    // A header that does not read: its net is not read, and the net before it runs on in
    // the log to the next header that reads.
    taking_ = false;
    if (!next->take(line).empty()) return;
    std::uint64_t offset = next->nets().front().header.log_offset;
    if (last_offset_ && offset <= *last_offset_) {
      started_anew(offset);
    } else if (net_) {
      finish(offset, false);
    } else if (!last_offset_) {
      hold_span(0, offset, names_.journal + " does not hold this net");
    }
    last_offset_ = offset;
    net_offset_ = offset;
    net_ = std::move(next);
    lend_room(*net_);
    window_.begin(offset);
    channel_.restart(window_.bytes_to(0), &window_);
    net_->log_to(&channel_);
    before_last_ = 0;
    taking_ = true;
  }

  // The journal's nets so far are of a log that is gone, and so is what the log lacked of
  // them; the log as it stands begins with the net just begun. (A net of the gone log that
  // matched, byte for byte, the bytes the log holds where it began was handed over as theirs;
  // those bytes are not read again.)
  void started_anew(std::uint64_t offset) {
    net_.reset();
    spans_.clear();
    held_bytes_ = 0;
    hold_span(reported_, offset, names_.journal + " does not hold this net");
  }

  void end_of_journal() {
    if (!last_offset_) return read_log(0, log_size_, names_.journal + " holds no net of it");
    if (*last_offset_ > log_size_ && !handed_) {
      spans_.clear();
      return read_log(0, log_size_, "the journal " + names_.journal + " is not this log's");
    }
    if (net_) finish(log_size_, true);
    hand_spans();
  }

  void journal_unread(const std::string& fault) {
    if (!handed_) {
      spans_.clear();
      return read_log(0, log_size_, fault);
    }
    hand_spans();
    read_log(reported_, log_size_, fault);
  }

  // The room of the events the taker left behind serves the net just begun: a net's worth of
  // memory given back and asked for again at every net costs more than its reading.
  void lend_room(JournalFold& fold) {
    std::vector<JournalNet>& nets = fold.nets();
    if (nets.size() == 1 && nets.front().events.empty()) std::swap(nets.front().events, room_);
  }

  // The net whose lines were read, its log's bytes running from where it begins to `end`.
  void finish(std::uint64_t end, bool last) {
    JournalFold& fold = *net_;
    std::uint64_t start = net_offset_;
    end = std::max(start, end);
    // Bytes handed over already, as a gone net's that matched them, are not read again.
    if (start < reported_ && end <= reported_) return net_.reset();
    net_bytes_ = {};
    std::string why_not = check_net(fold, start, end, last);
    std::string_view bytes = net_bytes_;
    if (!why_not.empty()) {
      hold_span(start, end, why_not, bytes.size() == end - start ? &bytes : nullptr);
      net_.reset();
      return;
    }
    hand_spans();
    JournalNet& net = fold.nets().front();
    NetReading reading;
    reading.net = net.header.net;
    reading.source = NetSource::journal;
    reading.events = std::move(net.events);
    reading.state = std::move(fold.state());
    if (last && torn_) reading.source_note = "its last line, cut short inside its write, is not read";
    log_lines_ += line_ends(bytes);
    handed_ = true;
    reported_ = end;
    take_(std::move(reading));
    room_ = std::move(reading.events);
    room_.clear();
    net_.reset();
  }

  // Why the net cannot be taken from the journal; empty when it can.
  std::string check_net(JournalFold& fold, std::uint64_t start, std::uint64_t end, bool last) {
    if (!fold.fault().empty()) return names_.journal + ": " + fold.fault();
    return check_lines(fold, start, end, last);
  }

  // The net's bytes of the log, as many as there are, are then net_bytes_.
  std::string check_lines(JournalFold& fold, std::uint64_t start, std::uint64_t end, bool last) {
    if (fold.nets().size() != 1) return names_.journal + " does not match the log";
    const JournalNet& net = fold.nets().front();
    if (net.header.net.log_file_name != names_.log_file)
      return names_.journal + " is the journal of another net's log (" +
             net.header.net.log_file_name + ")";
    if (end - start > resume_read_limit) return names_.journal + " does not match the log";
    std::string_view bytes = window_.bytes_to(end - start).substr(0, end - start);
    net_bytes_ = bytes;
    // The fold printed the log's lines of each event as it took it, as replaying the net
    // does, and the channel compared them with the log's from the net's start on.
    if (std::string fault = log_mismatch(names_.journal, bytes, channel_.printed(),
                                         channel_.matched(), before_last_);
        !fault.empty())
      return fault;
    if (last && torn_ && bytes.size() < channel_.printed())
      return names_.journal + " ends inside a line, and the log lacks the lines of the event before it";
    return {};
  }

  void hold_span(std::uint64_t start, std::uint64_t end, std::string why_not,
                 const std::string_view* bytes = nullptr) {
    if (start >= end) return;
    LogSpan& span = spans_.emplace_back(LogSpan{start, end, std::move(why_not), {}});
    if (bytes && held_bytes_ + bytes->size() <= held_span_bytes) {
      span.bytes = std::string(*bytes);
      held_bytes_ += bytes->size();
    }
  }

  // The spans held are the log's: each read from the log (or from its bytes held).
  void hand_spans() {
    for (LogSpan& span : spans_) {
      handed_ = true;
      read_log(span.start, span.end, span.why_not,
               span.bytes.size() == span.end - span.start ? &span.bytes : nullptr);
      reported_ = span.end;
    }
    spans_.clear();
    held_bytes_ = 0;
  }

  // The nets of the log's bytes from start to end, read from the log (or from its bytes
  // already in memory).
  void read_log(std::uint64_t start, std::uint64_t end, const std::string& why_not,
                const std::string* bytes = nullptr) {
    if (start >= end) return;
    std::uint64_t at = start;
    ReadPiece piece = bytes ? read_from(*bytes)
                            : ReadPiece([this, &at, end](char* buffer, std::size_t size) {
                                if (at >= end) return std::size_t{0};
                                std::size_t n = files_.read_log_at(
                                    at, buffer, std::min<std::uint64_t>(size, end - at));
                                at += n;
                                return n;
                              });
    LineReader lines(piece, names_.log, LineReader::Ends::crlf_to_ctrl_z, log_lines_);
    read_log_nets(lines, [&](NetReading&& reading) {
      reading.source_note = why_not;
      take_(std::move(reading));
    });
    log_lines_ = lines.number();
  }

  LogAndJournal& files_;
  const LogAndJournalNames& names_;
  const TakeNet& take_;
  std::uint64_t log_size_;
  std::optional<std::uint64_t> last_offset_;  // where the last net whose header read begins
  std::optional<JournalFold> net_;            // that net, its lines read so far
  std::uint64_t net_offset_ = 0;
  bool taking_ = false;  // whether the lines read are that net's
  LogWindow window_;      // the log's bytes from where that net begins
  CheckChannel channel_;  // the log lines its events print, compared with those
  std::size_t before_last_ = 0;  // the bytes printed by every event but the last
  std::vector<LogSpan> spans_;
  std::size_t held_bytes_ = 0;
  bool handed_ = false;         // whether any net was handed over
  std::uint64_t reported_ = 0;  // the end of the log's bytes handed over so far
  bool torn_ = false;
  long log_lines_ = 0;  // the log's lines before the bytes read next
  std::string_view net_bytes_;  // the log's bytes of the net finished, where they were read
  std::vector<Event>& room_;  // no events: the room a net's events had
  std::string& lines_room_;
};

}  // namespace

void read_checked_nets(LogAndJournal& files, const LogAndJournalNames& names,
                       const TakeNet& take) {
  static thread_local ReadingRoom room;
  CheckedNets(files, names, take, room).read();
}

}  // namespace netlog
