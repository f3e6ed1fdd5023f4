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

#include "console/console.h"
#include "flow/program.h"
#include "netlog/journal.h"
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

  // Takes one line of the stream (without its line end). `from` is the sequence number the
  // stream was asked to begin at.
  LineResult take(std::string_view line, long from);
  // The sequence number of the next event due: the link goes on from there.
  long next_seq() const { return following_ ? last_seq_ + 1 : 1; }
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

  std::string take_header(std::string_view line, const netlog::JournalHeader& header);
  std::string take_event(std::string_view line);
  std::string take_member_file(std::string_view line);
  void open_mirror(const netlog::JournalHeader& header, std::string_view line);
  std::string status_text(LinkState link, int retry_seconds) const;
  std::string drawn_rows(int last_row) const;

  flow::Program program_;
  std::string source_shown_;
  bool mirror_;
  std::unique_ptr<netlog::JournalFold> fold_;
  std::string header_line_;
  std::string log_name_;
  std::string last_dtg_;
  long last_seq_ = 0;
  bool following_ = false;
  bool new_net_shown_ = false;
  std::string pending_member_file_;  // its line, when it came before the mirror was open
  View view_ = View::roster;
  int page_start_ = 1;
  int next_page_ = 1;
};

// The status row's text for the link's state: "LINK UP", "LINK LOST - RETRY IN 8 S", and
// for a closed net the words of the net's close record.
std::string link_text(LinkState link, int retry_seconds);

}  // namespace follow
