// A net followed from its journal's stream: each line checked as resume checks it and folded
// into the follower's own net state by the same function as the running net's, so that the
// view shows what the net control station's program holds. With a mirror, the journal, the
// log rebuilt through the log writers and the member file are kept in a net directory that
// a relief station can take over; while the follower runs it holds the net's files.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "flow/program.h"
#include "netlog/journal.h"
#include "netlog/journal_stream.h"
#include "terminal/key.h"

namespace follow {

// What a line of the stream asks of the link.
enum class LineOutcome {
  taken,
  restart_from_start,  // another net than the one asked for: to be streamed from its header
};

struct LineResult {
  LineOutcome outcome = LineOutcome::taken;
  std::string fault;  // the line does not fit the net: the follower stops
};

enum class LinkState { up, lost, closed };

class Follower {
 public:
  // Over the console's screen; with `mirror`, the console's disk is the mirror's directory.
  Follower(console::Console& console, std::string source_shown, bool mirror);

  // A new stream of the source begins, asked from sequence number `from`: from 1 it gives
  // the journal from its first line, otherwise the last net's header and its events from
  // there.
  void connected(long from);
  // Takes one line of the stream (without its line end).
  LineResult take(std::string_view line);
  // The sequence number the link is to go on from: 1 while lines held are still to be
  // checked against the source's.
  long next_seq() const { return following_ && folded_ == held_.size() ? last_seq_ + 1 : 1; }
  bool following() const { return following_; }
  bool closed() const { return program_.net_state().closed; }
  // Word of a newer net at the source: the next header starts it.
  void expect_new_net() { new_net_shown_ = true; }

  // Draws the view and its status row; `retry_seconds` for a lost link.
  void draw(LinkState link, int retry_seconds);
  // The same roster pages and lists as a static web page: no script, a refresh every 15 s.
  // Draws on the view's screen: the view is to be drawn again after it.
  std::string html_page(LinkState link, int retry_seconds);

  // A key of the view; false for Q.
  bool press(console::Key key);

  const flow::Program& program() const { return program_; }
  const std::string& log_name() const { return log_name_; }
  const std::string& last_dtg() const { return last_dtg_; }

 private:
  enum class View { roster, priority, routine, contacts };

  std::string take_journal_line(std::string_view line, bool header);
  std::string begin_journal(std::string_view line);
  std::string fold(std::string_view line, bool header, bool is_new);
  void take_header(const netlog::JournalHeader& header, bool is_new);
  std::string take_event(std::string_view line, bool is_new);
  std::string take_stream_message(std::string_view line);
  void write_member_file(const netlog::StreamMessage& message);
  void open_mirror();
  void cut_torn_line(const std::string& journal, const std::string& bytes, size_t whole);
  std::string settle_log();
  std::string differs(size_t line_number, std::string_view line) const;
  std::string status_text(LinkState link, int retry_seconds) const;
  std::string drawn_rows(int last_row) const;

  flow::Program program_;
  std::string source_shown_;
  bool mirror_;
  std::unique_ptr<netlog::JournalFold> fold_;
  // The journal's lines as the follower holds them (the mirror's journal holds them too);
  // the first `folded_` of them are in the view's state; the stream's next line is due to
  // be the one at `at_` (past the end: a new one).
  std::vector<std::string> held_;
  size_t folded_ = 0;
  size_t at_ = 0;
  size_t last_header_at_ = 0;
  bool whole_journal_ = true;  // the stream gives the journal from its first line
  std::string log_name_;
  std::string last_dtg_;
  long last_seq_ = 0;
  bool following_ = false;
  bool new_net_shown_ = false;
  // The mirror's log: live when it holds what the lines folded so far wrote; until then the
  // bytes it is to hold, once the stream has given the log's bytes before the net.
  bool log_live_ = false;
  bool log_before_due_ = false;
  std::optional<std::string> log_image_;
  View view_ = View::roster;
  int page_start_ = 1;
  int next_page_ = 1;
};

// The status row's text for the link's state: "LINK UP", "LINK LOST - RETRY IN 8 S", and
// for a closed net the words of the net's close record.
std::string link_text(LinkState link, int retry_seconds);

}  // namespace follow
