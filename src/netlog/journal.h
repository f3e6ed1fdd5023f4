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
// line and what is wrong ("line 4: not JSON", "line 2: sequence 5 where 3 was due").
struct JournalReading {
  std::vector<JournalNet> nets;
  std::string fault;  // empty when the journal is sound
  bool ok() const { return fault.empty(); }
};

JournalReading read_journal(std::string_view bytes);

// One line of a journal (without its line end) read against the net its earlier lines built,
// as read_journal reads each: a header starts a net; an event must carry the sequence number
// due and be one the state can take. The state is not changed: applying is the caller's.
struct JournalLineCheck {
  std::optional<JournalHeader> header;  // a net's first line
  std::optional<Event> event;           // or one of its events
  std::string fault;                    // or what is wrong ("sequence 5 where 3 was due")
  bool ok() const { return fault.empty(); }
};
JournalLineCheck check_journal_line(std::string_view line, bool in_net, long due_seq,
                                    const NetState& state);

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
