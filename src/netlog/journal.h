// The journal beside each net log (N0110086.LOG -> N0110086.JNL): JSON Lines, for this
// program's resume and for other tools. Each net appended to the log starts with a header line
// (the format version, the set-up values, the member file, the set-up time, where the net's
// lines begin in the log); then one line per event with its sequence number and kind.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netlog/events.h"

namespace console {
class PrintChannel;
}

namespace netlog {

inline constexpr int journal_format_version = 1;

struct JournalHeader {
  int version = journal_format_version;
  NetParameters net;  // printer_online and current_dtg are not kept
  std::string member_file;
  std::uint64_t log_offset = 0;  // the log's size when this net began
  friend bool operator==(const JournalHeader&, const JournalHeader&) = default;
};

struct JournalNet {
  JournalHeader header;
  std::vector<Event> events;
};

// A journal read whole: every net it holds, in order, or the fault that stops it, naming the
// line and what is wrong ("line 4: not JSON", "line 2: sequence 5 where 3 was due"). A last
// line without its line end (the program stopped inside the journal's write) is not read:
// its bytes are kept apart as torn, and the nets are those of the whole lines before it.
struct JournalReading {
  std::vector<JournalNet> nets;
  std::string fault;  // empty when the journal is sound
  std::string torn;   // the bytes of a last line cut short, else empty
  std::uint64_t whole_size = 0;  // the bytes of the whole lines
  long torn_line = 0;            // the number the torn line would have
  bool ok() const { return fault.empty(); }
};

JournalReading read_journal(std::string_view bytes);

// A journal's lines taken one at a time, each checked as resume checks it: a JSON object of
// the journal's form, its sequence number the next, its values ones the screens could have
// made at that point of the net. A line taken is applied to the net's state.
// How a line is parsed: an event line exactly as the program writes it straight into its
// event, else a line in the compact form without the JSON library's tree, else by the general
// JSON parser; the later ones alone serve to check the earlier ones against them. Every way, a
// line reads to the same values and the same faults.
enum class LineParser { written_first, compact_first, general };

class JournalFold {
 public:
  // `lines_before`: the journal's lines before the first one taken, so that faults name the
  // line's number in the whole journal.
  explicit JournalFold(long lines_before = 0, LineParser parser = LineParser::written_first)
      : lines_(lines_before), parser_(parser) {}
  // Each event taken from here on also writes its log lines to `log`, as the net control
  // station's program wrote them (nothing: no lines written).
  void log_to(console::PrintChannel* log) { log_ = log; }
  // Takes the next line (without its line end); the fault, naming the line's number and
  // what is wrong, is empty when it is taken. After a fault the fold takes nothing more.
  std::string take(std::string_view line);
  std::vector<JournalNet>& nets() { return nets_; }
  // The last net as its events so far leave it.
  const NetState& state() const { return state_; }
  NetState& state() { return state_; }
  long lines() const { return lines_; }
  const std::string& fault() const { return fault_; }

 private:
  std::vector<JournalNet> nets_;
  NetState state_;
  long lines_ = 0;
  LineParser parser_;
  console::PrintChannel* log_ = nullptr;
  std::string fault_;
};

// What a stream of the journal needs of a line, without checking it: whether it starts a
// net, its sequence number and whether it closes the net. Nothing when it does not read.
struct JournalLineMark {
  bool header = false;
  long seq = 0;
  bool closes_net = false;
};
std::optional<JournalLineMark> mark_of_journal_line(std::string_view line);

// The journal's name for a log's name: N0110086.LOG -> N0110086.JNL.
std::string journal_name(std::string_view log_name);

// One journal line each (with the line end "\n").
std::string journal_header_line(const JournalHeader& header);
std::string journal_event_line(long seq, const Event& event);

}  // namespace netlog
