// A net as its readers give it back: the set-up values and the events in order, read from the
// net's journal (exact) or from its log (where a check-in's traffic lines run together, so
// that their split may be a guess). Both readers stream: they read their file piece by piece
// and hand over one net at a time, so that their memory follows the largest net, not the file.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "netlog/events.h"

namespace netlog {

// A file that cannot be read as what it should be: "N1210086.LOG line 9: why".
struct ReadFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a reader's bytes come from: fills the buffer with up to `size` bytes and gives how
// many it put there, 0 at the end of the file. A failure throws.
using ReadPiece = std::function<std::size_t(char* buffer, std::size_t size)>;

// The lines of a text file read piece by piece. A net log's lines end in CR LF and the log ends
// at its last byte or at a Ctrl-Z, as showing the log reads it; a journal's lines end in LF.
class LineReader {
 public:
  enum class Ends { crlf_to_ctrl_z, lf };
  // No line the program writes comes near this; a longer one is not a line of its files.
  static constexpr std::size_t max_line = 8 << 20;

  // `first_number`: the lines before the first one read, where the bytes begin inside a file.
  LineReader(ReadPiece read, std::string name, Ends ends, long first_number = 0);
  // The next line without its line end, valid until the next call; nothing at the end. A line
  // cut short, one ended by LF alone in a log, or one longer than max_line throws ReadFault.
  std::optional<std::string_view> next();
  long number() const { return number_; }  // the line just read
  // A last line without its line end (a stop inside the write of a journal's last line) ends
  // the lines instead of throwing; its bytes are then torn().
  void keep_torn_last_line() { keep_torn_ = true; }
  const std::string& torn() const { return torn_; }
  const std::string& name() const { return name_; }
  [[noreturn]] void fail(long line, const std::string& why) const;
  // The room of a reader done with, to serve the next one (given before its first line).
  std::string take_room() { return std::move(buffer_); }
  void give_room(std::string room) { buffer_ = std::move(room); }

 private:
  bool read_more();

  ReadPiece read_;
  std::string name_;
  Ends ends_;
  std::string buffer_;       // its room; the bytes read end at size_
  std::size_t size_ = 0;
  std::size_t start_ = 0;    // where the next line starts in buffer_
  std::size_t scanned_ = 0;  // bytes from start_ on already searched for the line end
  bool ended_ = false;
  long number_ = 0;
  bool keep_torn_ = false;
  std::string torn_;
};

// Bytes in memory as a ReadPiece, for tests and for bytes read whole.
ReadPiece read_from(std::string_view bytes);

enum class NetSource { journal, log };

struct NetReading {
  NetParameters net;  // the set-up values; setup_time only from a journal
  NetSource source = NetSource::log;
  std::vector<Event> events;  // the net control station's check-in first
  // From a log: the lists whose count of listed traffic rests on a guessed split of a
  // check-in's traffic lines. Never set from a journal.
  std::array<bool, 3> uncertain{};
  // The state the events leave the net in, where the reader folded them as they are: a
  // journal's net read beside its log, and a log's net unless the traffic lines a check-in
  // was folded with were settled otherwise later; nothing otherwise.
  std::optional<NetState> state;
  // Where a journal stands beside the log: why this net was read from the log and not from
  // it ("N0110086.JNL does not match the log: ..."), or, read from the journal, what of the
  // journal was left unread. Empty otherwise.
  std::string source_note;
};

using TakeNet = std::function<void(NetReading&&)>;

// Reads the nets of a net log one after another, handing each to `take` when it ends (at its
// close record and member list, at the next net's opening, at the end of the log). A line
// that fits no record throws ReadFault naming the line and what was expected there.
void read_log_nets(LineReader& lines, const TakeNet& take);

// A log and its journal as their reader asks for them: the log at any offset, the journal
// from its start once for each pass over it.
class LogAndJournal {
 public:
  virtual ~LogAndJournal() = default;
  virtual std::uint64_t log_size() = 0;
  virtual std::size_t read_log_at(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  virtual ReadPiece journal() = 0;
};

struct LogAndJournalNames {
  std::string log;           // as the faults name it (a path)
  std::string log_file;      // the name the journal's headers give the log
  std::string journal;       // as the faults name it
};

// Reads every net of the log, in order: from the journal where replaying the net's events
// writes the log's bytes from where the net begins to where the next begins (as resume
// checks them: the log may lack the last event's lines, save where the journal's last line
// is torn, which is not read), else from the log, the reason given as the net's source_note.
// Each file is read once. A journal's nets before a header that starts the log anew (an offset
// not past the net before) are of a log that is gone and are not read, save where one matched
// byte for byte the bytes the log holds where it began: those are its. A line of the log that
// fits no record throws ReadFault.
void read_checked_nets(LogAndJournal& files, const LogAndJournalNames& names,
                       const TakeNet& take);

// Which of a journal's nets its log still holds: a log emptied and written again (or removed
// and made anew) starts its nets at offset 0 again, and the journal's nets before that are
// of a log that is gone. Only the header lines are read.
struct JournalSpan {
  long nets = 0;                  // the nets the journal holds
  long first_kept = 0;            // the first net (from 0) of the log as it stands now
  std::uint64_t last_offset = 0;  // where the last net begins in the log
};
JournalSpan journal_span(LineReader& lines);

// Reads the nets of a journal one after another from net `first` on (counted from 0); a
// journal that does not read throws ReadFault naming the line and the fault.
void read_journal_nets(LineReader& lines, const TakeNet& take, long first = 0);

}  // namespace netlog
