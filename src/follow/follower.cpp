#include "follow/follower.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "flow/net_record.h"
#include "netlog/journal_stream.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "netops/netops.h"
#include "platform/fatal_error.h"
#include "text/cp437.h"
#include "traffic/traffic.h"

namespace follow {
namespace {

constexpr int roster_page_size = 4;
constexpr int list_page_size = 10;
constexpr int keys_row = 24;
constexpr int status_row = 25;
constexpr int screen_width = 80;
constexpr std::string_view keys_line =
    "  <PgUp/PgDn> = Page   <P/R/C> = Traffic Lists   <L> = Net Roster   <Q> = Quit";
// The view's error line is no bigger than a screen's worth of the line.
constexpr size_t line_shown = 160;

// The DTG an event carries, when it carries one.
std::optional<std::string> dtg_of(const netlog::Event& event) {
  return std::visit(
      [](const auto& e) -> std::optional<std::string> {
        if constexpr (requires { e.dtg; })
          return e.dtg;
        else
          return std::nullopt;
      },
      event);
}

std::string shortened(std::string_view line) {
  if (line.size() <= line_shown) return std::string(line);
  return std::string(line.substr(0, line_shown)) + "...";
}

}  // namespace

std::string link_text(LinkState link, int retry_seconds) {
  switch (link) {
    case LinkState::up:
      return "LINK UP";
    case LinkState::lost:
      return "LINK LOST - RETRY IN " + std::to_string(retry_seconds) + " S";
    case LinkState::closed:
      break;
  }
  return std::string(netlog::record_words(netlog::close_text));
}

Follower::Follower(console::Console& console, std::string source_shown, bool mirror)
    : program_(console), source_shown_(std::move(source_shown)), mirror_(mirror) {}

void Follower::connected(long from) {
  whole_journal_ = from == 1;
  at_ = whole_journal_ ? 0 : held_.size();
}

LineResult Follower::take(std::string_view line) {
  if (netlog::is_stream_message(line)) return {LineOutcome::taken, take_stream_message(line)};
  std::optional<netlog::JournalLineMark> mark = netlog::mark_of_journal_line(line);
  bool header = mark && mark->header;
  if (header && !whole_journal_) {
    // The last net's header, its events from the next on; another net's means that events
    // of that net before the one asked for are missing.
    if (!following_ || line != held_[last_header_at_]) return {LineOutcome::restart_from_start, ""};
    return {};
  }
  if (header && at_ == 0) {
    if (std::string fault = begin_journal(line); !fault.empty()) return {LineOutcome::taken, fault};
  }
  if (!following_ && !header) return {LineOutcome::taken, "an event before the journal's header: " + shortened(line)};
  std::string fault = take_journal_line(line, header);
  if (fault.empty()) fault = settle_log();
  return {LineOutcome::taken, fault};
}

// The journal's first line: of the journal held, or of another log's journal, which is then
// followed afresh (with a mirror, in that net's own files).
std::string Follower::begin_journal(std::string_view line) {
  netlog::JournalFold probe;
  if (std::string fault = probe.take(line); !fault.empty())
    return "the journal's " + fault + ": " + shortened(line);
  const std::string& log = probe.nets().back().header.net.log_file_name;
  if (following_ && log == log_name_) return {};
  if (following_) {
    new_net_shown_ = true;
    program_.console.journal.close();
    program_.console.log.close();
  }
  held_.clear();
  folded_ = 0;
  fold_ = std::make_unique<netlog::JournalFold>();
  log_name_ = log;
  if (!mirror_) return {};
  try {
    open_mirror();
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  return {};
}

std::string Follower::differs(size_t line_number, std::string_view line) const {
  return std::string(mirror_ ? "the mirror's " : "") + netlog::journal_name(log_name_) + " line " +
         std::to_string(line_number) + " differs from the source's: " + shortened(line);
}

// A line the follower holds is checked against the source's and, when not yet folded,
// folded; a new one is folded and, with a mirror, written.
std::string Follower::take_journal_line(std::string_view line, bool header) {
  if (at_ < held_.size()) {
    if (line != held_[at_]) return differs(at_ + 1, line);
    ++at_;
    if (at_ <= folded_) return {};
    folded_ = at_;
    return fold(line, header, false);
  }
  if (std::string fault = fold(line, header, true); !fault.empty()) return fault;
  held_.emplace_back(line);
  at_ = folded_ = held_.size();
  return {};
}

std::string Follower::fold(std::string_view line, bool header, bool is_new) {
  if (std::string fault = fold_->take(line); !fault.empty())
    return netlog::journal_name(log_name_) + " " + fault + ": " + shortened(line);
  if (!header) return take_event(line, is_new);
  try {
    if (mirror_ && is_new) program_.console.journal.append(std::string(line) + "\n");
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  last_header_at_ = is_new ? held_.size() : at_ - 1;
  take_header(fold_->nets().back().header, is_new);
  return {};
}

void Follower::take_header(const netlog::JournalHeader& header, bool is_new) {
  if (following_ && is_new) new_net_shown_ = true;
  program_.reset();
  flow::start_followed_net(program_, header.net);
  last_dtg_ = header.net.opening_dtg.substr(0, 7);
  last_seq_ = 0;
  following_ = true;
  view_ = View::roster;
  page_start_ = 1;
  // The log's bytes before the net come next in the stream, unless there are none.
  log_live_ = false;
  log_before_due_ = header.log_offset != 0;
  log_image_.reset();
  if (!log_before_due_) log_image_.emplace();
}

void Follower::open_mirror() {
  console::Console& c = program_.console;
  const std::string journal = netlog::journal_name(log_name_);
  if (!console::is_safe_file_name(log_name_))
    throw console::PlatformFault("bad file name", log_name_);
  // The log first: while it is held no other follower or resume comes near the journal.
  c.log.open(c.disk, log_name_);
  c.journal.open(c.disk, journal);
  std::string bytes = c.disk.exists(journal) ? c.disk.read_all(journal, netlog::resume_read_limit) : "";
  size_t whole = bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1;
  if (whole < bytes.size()) cut_torn_line(journal, bytes, whole);
  for (size_t start = 0, end; start < whole; start = end + 1) {
    end = bytes.find('\n', start);
    held_.push_back(bytes.substr(start, end - start));
  }
}

// A last line torn inside its write (the follower killed there) is cut off as a resume cuts
// it, its bytes kept beside the journal.
void Follower::cut_torn_line(const std::string& journal, const std::string& bytes, size_t whole) {
  console::Console& c = program_.console;
  const std::string kept = netlog::torn_name(journal);
  std::string before = c.disk.exists(kept) ? c.disk.read_all(kept, netlog::resume_read_limit) : "";
  c.disk.replace_atomically(kept, before + bytes.substr(whole), journal);
  c.journal.close();
  std::unique_ptr<console::OpenFile> file = c.disk.open(journal, console::OpenMode::append);
  file->truncate(whole);
  file->sync();
  file.reset();
  c.journal.open(c.disk, journal);
}

std::string Follower::take_event(std::string_view line, bool is_new) {
  const netlog::Event& event = fold_->nets().back().events.back();
  try {
    // As the net control station's program does: the journal's line on disk, then the log's.
    console::Console& c = program_.console;
    if (mirror_ && is_new) c.journal.append(std::string(line) + "\n");
    if (mirror_ && !log_live_) {
      if (!log_image_) return "the stream gave no log before the net: " + shortened(line);
      console::StringChannel lines;
      flow::apply_followed_event(program_, event, &lines);
      *log_image_ += lines.bytes();
    } else {
      flow::apply_followed_event(program_, event, mirror_ ? &program_.log() : nullptr);
      if (mirror_) c.log.sync();
    }
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  ++last_seq_;
  if (std::optional<std::string> dtg = dtg_of(event)) last_dtg_ = *dtg;
  if (last_seq_ > 1) new_net_shown_ = false;
  return {};
}

// Once every line held is folded, the mirror's log is made to hold what they wrote: a log
// cut short (the follower stopped between the journal's write and the log's) is completed,
// one that differs is refused.
std::string Follower::settle_log() {
  if (!mirror_ || log_live_ || !log_image_ || at_ != held_.size() || folded_ != held_.size())
    return {};
  console::Console& c = program_.console;
  try {
    std::string held = c.disk.exists(log_name_) ? c.disk.read_all(log_name_, netlog::resume_read_limit) : "";
    if (!log_image_->starts_with(held))
      return "the mirror's " + log_name_ + " differs from the source's log and journal";
    if (held.size() < log_image_->size()) c.log.append_durably(log_image_->substr(held.size()));
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  log_live_ = true;
  log_image_.reset();
  return {};
}

std::string Follower::take_stream_message(std::string_view line) {
  std::string fault;
  std::optional<netlog::StreamMessage> message = netlog::read_stream_message(line, fault);
  if (!message) return fault + ": " + shortened(line);
  switch (message->kind) {
    case netlog::StreamMessage::Kind::newer_net:
      expect_new_net();
      return {};
    case netlog::StreamMessage::Kind::alive:
      return {};
    case netlog::StreamMessage::Kind::log_before:
      // Only after a header just folded: one passed over leaves the log as it is.
      if (!log_before_due_) return {};
      log_before_due_ = false;
      if (message->name != log_name_) return "the stream's log before the net names another log: " + shortened(line);
      log_image_ = std::move(message->bytes);
      return settle_log();
    case netlog::StreamMessage::Kind::member_file:
      break;
  }
  if (!mirror_ || !program_.console.journal.is_open()) return {};
  try {
    write_member_file(*message);
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  return {};
}

void Follower::write_member_file(const netlog::StreamMessage& message) {
  const console::Disk& disk = program_.console.disk;
  if (!console::is_safe_file_name(message.name))
    throw console::PlatformFault("bad file name", message.name);
  if (!disk.exists(message.name) || disk.read_all(message.name) != message.bytes)
    disk.replace_atomically(message.name, message.bytes);
}

void Follower::draw(LinkState link, int retry_seconds) {
  console::Screen& screen = program_.console.screen;
  switch (view_) {
    case View::roster:
      next_page_ = netops::draw_roster_page(program_, page_start_).next_start;
      screen.write_at(keys_row, 1, keys_line);
      break;
    case View::priority:
      next_page_ = traffic::draw_traffic_page(program_, netlog::TrafficKind::Priority, page_start_);
      break;
    case View::routine:
      next_page_ = traffic::draw_traffic_page(program_, netlog::TrafficKind::Routine, page_start_);
      break;
    case View::contacts:
      next_page_ = traffic::draw_traffic_page(program_, netlog::TrafficKind::Contacts, page_start_);
      break;
  }
  if (next_page_ == 0) next_page_ = 1;
  screen.write_at(status_row, 1, status_text(link, retry_seconds));
  screen.locate(status_row, screen_width);
}

std::string Follower::status_text(LinkState link, int retry_seconds) const {
  std::string state = (new_net_shown_ && link == LinkState::up ? "NEW NET - " : "") +
                      link_text(link, retry_seconds);
  std::string left = " " + source_shown_ + "  " + log_name_ + "  " + last_dtg_;
  size_t room = screen_width - state.size() - 2;
  if (left.size() > room) left = " ..." + left.substr(left.size() - room + 4);
  return left + std::string(screen_width - left.size() - state.size() - 1, ' ') + state + " ";
}

namespace {

std::string html_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The PC's sixteen text colours.
constexpr const char* pc_colours[] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000",
                                      "#aa00aa", "#aa5500", "#aaaaaa", "#555555", "#5555ff",
                                      "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55",
                                      "#ffffff"};

}  // namespace

// The screen's rows up to the last, as UTF-8 text without the blanks that end them and
// without the empty rows below the last text.
std::string Follower::drawn_rows(int last_row) const {
  const console::Screen& screen = program_.console.screen;
  std::vector<std::string> rows;
  for (int r = 1; r <= last_row; ++r) {
    std::string row = screen.row_text(r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(console::cp437_to_utf8(row));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& row : rows) text += html_escaped(row) + "\n";
  return text;
}

std::string Follower::html_page(LinkState link, int retry_seconds) {
  const console::Screen& screen = program_.console.screen;
  int foreground = screen.attribute() & 15;
  int background = (screen.attribute() >> 4) & 7;
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"refresh\" content=\"15\">\n<title>TallyNet " +
      html_escaped(console::cp437_to_utf8(log_name_)) +
      "</title>\n<style>body{margin:1em;background:" + pc_colours[background] +
      ";color:" + pc_colours[foreground] +
      "}pre{font-family:monospace;margin:0 0 1.5em 0}h2{font-size:1em;margin:0}</style>\n"
      "</head>\n<body>\n<pre id=\"status\">" +
      html_escaped(console::cp437_to_utf8(status_text(link, retry_seconds))) + "</pre>\n";
  page += "<h2>NET ROSTER</h2>\n";
  int start = 1;
  do {
    start = netops::draw_roster_page(program_, start).next_start;
    page += "<pre class=\"roster\">" + drawn_rows(23) + "</pre>\n";
  } while (start != 1);
  for (auto [kind, title] : {std::pair{netlog::TrafficKind::Priority, "PRIORITY"},
                             std::pair{netlog::TrafficKind::Routine, "ROUTINE"},
                             std::pair{netlog::TrafficKind::Contacts, "CONTACTS"}}) {
    page += std::string("<h2>") + title + "</h2>\n";
    int first = 1;
    do {
      first = traffic::draw_traffic_page(program_, kind, first);
      page += "<pre class=\"list\">" + drawn_rows(25) + "</pre>\n";
    } while (first != 0);
  }
  return page + "</body>\n</html>\n";
}

bool Follower::press(console::Key key) {
  constexpr int scan_home = 71;
  constexpr int scan_page_up = 73;
  constexpr int scan_page_down = 81;
  if (key.is('Q') || key.is('q')) return false;
  auto show = [&](View view) {
    view_ = view;
    page_start_ = 1;
  };
  if (key.is('P') || key.is('p')) show(View::priority);
  if (key.is('R') || key.is('r')) show(View::routine);
  if (key.is('C') || key.is('c')) show(View::contacts);
  if (key.is('L') || key.is('l') || key.code == console::key_escape ||
      key.code == console::key_enter)
    show(View::roster);
  if (key == console::Key::extended(scan_page_down) || key == console::Key::extended(console::scan_down) ||
      key.is(' '))
    page_start_ = next_page_;
  if (key == console::Key::extended(scan_page_up) || key == console::Key::extended(console::scan_up)) {
    int size = view_ == View::roster ? roster_page_size : list_page_size;
    page_start_ = std::max(1, page_start_ - size);
  }
  if (key == console::Key::extended(scan_home)) page_start_ = 1;
  return true;
}

}  // namespace follow
