#include "netlog/net_reading.h"

#include <algorithm>
#include <cstring>

#include "netlog/journal.h"

namespace netlog {
namespace {

constexpr std::size_t read_piece = 64 * 1024;
constexpr char end_of_text = 26;  // Ctrl-Z

}  // namespace

LineReader::LineReader(ReadPiece read, std::string name, Ends ends)
    : read_(std::move(read)), name_(std::move(name)), ends_(ends) {}

void LineReader::fail(long line, const std::string& why) const {
  throw ReadFault(name_ + " line " + std::to_string(line) + ": " + why);
}

// Moves the unread bytes to the front and appends the next piece; false at the end.
bool LineReader::read_more() {
  if (ended_) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  std::size_t had = buffer_.size();
  buffer_.resize(had + read_piece);
  std::size_t n = read_(buffer_.data() + had, read_piece);
  buffer_.resize(had + n);
  if (ends_ == Ends::crlf_to_ctrl_z) {
    std::size_t stop = buffer_.find(end_of_text, had);
    if (stop != std::string::npos) {
      buffer_.resize(stop);
      ended_ = true;
    }
  }
  if (n == 0) ended_ = true;
  return buffer_.size() > had;
}

std::optional<std::string_view> LineReader::next() {
  for (;;) {
    std::size_t end = buffer_.find('\n', start_ + scanned_);
    if (end != std::string::npos) {
      ++number_;
      std::size_t line_start = start_;
      start_ = end + 1;
      scanned_ = 0;
      if (ends_ == Ends::lf) return std::string_view(buffer_).substr(line_start, end - line_start);
      if (end == line_start || buffer_[end - 1] != '\r')
        fail(number_, "the line ends in LF alone, not in CR LF as a net log's lines do");
      return std::string_view(buffer_).substr(line_start, end - 1 - line_start);
    }
    scanned_ = buffer_.size() - start_;
    if (scanned_ > max_line) fail(number_ + 1, "the line is longer than any line of the program's");
    if (!read_more()) break;
  }
  if (start_ == buffer_.size()) return std::nullopt;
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

}  // namespace netlog
