#include "netlog/net_reading.h"

#include <algorithm>
#include <cstring>

#include "netlog/journal.h"
#include "netlog/resume.h"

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
    std::memcpy(buffer, bytes.data(), n);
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

// A journal's header line as the first pass finds it: the net's offset in the log, or bad.
struct HeaderMark {
  bool good = false;
  std::uint64_t offset = 0;
};

class CheckedNets {
 public:
  CheckedNets(LogAndJournal& files, const LogAndJournalNames& names, const TakeNet& take)
      : files_(files), names_(names), take_(take), log_size_(files.log_size()) {}

  void read() {
    std::string why_not = find_kept_nets();
    if (!why_not.empty()) return read_log(0, log_size_, why_not);
    read_log(0, marks_[kept_.front()].offset, names_.journal + " does not hold this net");
    read_journal_pass();
  }

 private:
  // The first pass: the header lines only. Gives why the journal cannot be used at all.
  std::string find_kept_nets() {
    std::size_t first_kept = 0;
    try {
      LineReader lines(files_.journal(), names_.journal, LineReader::Ends::lf);
      lines.keep_torn_last_line();
      std::optional<std::uint64_t> last;
      while (std::optional<std::string_view> line = lines.next()) {
        if (!is_header(*line)) continue;
        JournalFold header;
        HeaderMark mark;
        if (header.take(*line).empty()) mark = {true, header.nets().front().header.log_offset};
        // A log emptied and written again starts its nets at offset 0 again: the journal's
        // nets before that are of a log that is gone.
        if (mark.good && last && mark.offset <= *last) first_kept = marks_.size();
        if (mark.good) last = mark.offset;
        marks_.push_back(mark);
      }
      torn_ = !lines.torn().empty();
    } catch (const ReadFault& fault) {
      return fault.what();
    }
    place_.assign(marks_.size(), -1);
    for (std::size_t i = first_kept; i < marks_.size(); ++i) {
      if (!marks_[i].good) continue;
      place_[i] = static_cast<long>(kept_.size());
      kept_.push_back(i);
    }
    if (kept_.empty()) return names_.journal + " holds no net of it";
    if (marks_[kept_.back()].offset > log_size_) return "the journal " + names_.journal + " is not this log's";
    return {};
  }

  // The second pass: each kept net's lines folded, then checked against its log bytes.
  void read_journal_pass() {
    LineReader lines(files_.journal(), names_.journal, LineReader::Ends::lf);
    lines.keep_torn_last_line();
    long header = -1;
    std::optional<JournalFold> fold;
    while (std::optional<std::string_view> line = lines.next()) {
      if (is_header(*line)) {
        finish(header, fold);
        ++header;
        fold.reset();
        if (is_kept(header)) fold.emplace(lines.number() - 1);
      }
      if (fold) fold->take(*line);
      if (fold && is_header(*line)) lend_room(*fold);
    }
    finish(header, fold);
  }

  // The room of the events the taker left behind serves the net just begun: a net's worth of
  // memory given back and asked for again at every net costs more than its reading.
  void lend_room(JournalFold& fold) {
    std::vector<JournalNet>& nets = fold.nets();
    if (nets.size() == 1 && nets.front().events.empty()) std::swap(nets.front().events, room_);
  }

  bool is_kept(long header) const {
    return header >= 0 && static_cast<std::size_t>(header) < place_.size() &&
           place_[static_cast<std::size_t>(header)] >= 0;
  }

  // The log's bytes of a kept net: from its offset to the next kept net's, or the log's end.
  std::uint64_t end_of(std::size_t header) const {
    auto next = static_cast<std::size_t>(place_[header]) + 1;
    return next == kept_.size() ? log_size_ : marks_[kept_[next]].offset;
  }

  void finish(long header, std::optional<JournalFold>& fold) {
    if (!fold) return;
    auto h = static_cast<std::size_t>(header);
    std::uint64_t start = marks_[h].offset, end = std::max(start, end_of(h));
    bool last = h == kept_.back();
    std::string& bytes = log_bytes_;
    bytes.clear();
    std::string why_not = check_net(*fold, start, end, last, bytes);
    // The log's bytes of the net, read whole to be compared, are not read again.
    if (!why_not.empty())
      return read_log(start, end, why_not, bytes.size() == end - start ? &bytes : nullptr);
    JournalNet& net = fold->nets().front();
    NetReading reading;
    reading.net = net.header.net;
    reading.source = NetSource::journal;
    reading.events = std::move(net.events);
    reading.state = std::move(fold->state());
    if (last && torn_) reading.source_note = "its last line, cut short inside its write, is not read";
    log_lines_ += static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    take_(std::move(reading));
    room_ = std::move(reading.events);
    room_.clear();
  }

  // Why the net cannot be taken from the journal; empty when it can.
  std::string check_net(JournalFold& fold, std::uint64_t start, std::uint64_t end, bool last,
                        std::string& bytes) {
    if (!fold.fault().empty()) return names_.journal + ": " + fold.fault();
    return check_lines(fold, start, end, last, bytes);
  }

  std::string check_lines(JournalFold& fold, std::uint64_t start, std::uint64_t end, bool last,
                          std::string& bytes) {
    if (fold.nets().size() != 1) return names_.journal + " does not match the log";
    const JournalNet& net = fold.nets().front();
    if (net.header.net.log_file_name != names_.log_file)
      return names_.journal + " is the journal of another net's log (" +
             net.header.net.log_file_name + ")";
    if (end - start > resume_read_limit) return names_.journal + " does not match the log";
    bytes.resize(end - start);
    std::size_t got = 0;
    while (got < bytes.size()) {
      std::size_t n = files_.read_log_at(start + got, bytes.data() + got, bytes.size() - got);
      if (n == 0) break;
      got += n;
    }
    bytes.resize(got);
    NetMatch match = match_net(net, bytes, names_.journal);
    if (!match.fault.empty()) return match.fault;
    if (last && torn_ && !match.missing_log_lines.empty())
      return names_.journal + " ends inside a line, and the log lacks the lines of the event before it";
    return {};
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
  std::vector<HeaderMark> marks_;
  std::vector<std::size_t> kept_;  // the headers of the nets the log still holds, in order
  std::vector<long> place_;         // for each header, its place among them, or -1
  bool torn_ = false;
  long log_lines_ = 0;  // the log's lines before the bytes read next
  std::string log_bytes_;  // a net's bytes of the log, in room kept from one net to the next
  std::vector<Event> room_;  // no events: the room a net's events had
};

}  // namespace

void read_checked_nets(LogAndJournal& files, const LogAndJournalNames& names,
                       const TakeNet& take) {
  CheckedNets(files, names, take).read();
}

}  // namespace netlog
