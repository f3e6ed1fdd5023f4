#include "follow/follower.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "flow/net_record.h"
#include "netlog/journal_stream.h"
#include "netlog/log_records.h"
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

LineResult Follower::take(std::string_view line, long from) {
  if (netlog::is_stream_message(line)) return {LineOutcome::taken, take_member_file(line)};
  std::optional<netlog::JournalLineMark> mark = netlog::mark_of_journal_line(line);
  if (mark && mark->header) {
    if (following_ && line == header_line_) return {};
    // Another net than the one asked for from its middle: its events before are missing.
    if (from > 1) return {LineOutcome::restart_from_start, ""};
    auto fold = std::make_unique<netlog::JournalFold>();
    if (std::string fault = fold->take(line); !fault.empty())
      return {LineOutcome::taken, "the journal's " + fault + ": " + shortened(line)};
    fold_ = std::move(fold);
    return {LineOutcome::taken, take_header(line, fold_->nets().back().header)};
  }
  return {LineOutcome::taken, take_event(line)};
}

std::string Follower::take_header(std::string_view line, const netlog::JournalHeader& header) {
  if (following_) {
    new_net_shown_ = true;
    program_.console.journal.close();
    program_.console.log.close();
  }
  program_.reset();
  flow::start_followed_net(program_, header.net);
  header_line_ = std::string(line);
  log_name_ = header.net.log_file_name;
  last_dtg_ = header.net.opening_dtg.substr(0, 7);
  last_seq_ = 0;
  following_ = true;
  view_ = View::roster;
  page_start_ = 1;
  if (!mirror_) return {};
  try {
    open_mirror(header, line);
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  if (!pending_member_file_.empty()) return take_member_file(std::exchange(pending_member_file_, ""));
  return {};
}

void Follower::open_mirror(const netlog::JournalHeader& header, std::string_view line) {
  console::Console& c = program_.console;
  const std::string journal = netlog::journal_name(log_name_);
  if (!console::is_safe_file_name(log_name_))
    throw console::PlatformFault("bad file name", log_name_);
  // The log's lines of earlier nets are in no journal: only a net of its own log is rebuilt.
  if (header.log_offset != 0)
    throw console::PlatformFault("the net's log holds an earlier net, which a mirror cannot rebuild",
                                 log_name_);
  for (const std::string& name : {log_name_, journal})
    if (c.disk.exists(name))
      throw console::PlatformFault("already there: a mirror begins without the net's files", name);
  c.journal.open(c.disk, journal);
  c.journal.append(std::string(line) + "\n");
  c.log.open(c.disk, log_name_);
}

std::string Follower::take_event(std::string_view line) {
  if (!following_) return "an event before the journal's header: " + shortened(line);
  if (std::string fault = fold_->take(line); !fault.empty())
    return netlog::journal_name(log_name_) + " " + fault + ": " + shortened(line);
  const netlog::Event& event = fold_->nets().back().events.back();
  try {
    // As the net control station's program does: the journal's line on disk, then the log's.
    console::Console& c = program_.console;
    if (mirror_) c.journal.append(std::string(line) + "\n");
    flow::apply_followed_event(program_, event, mirror_ ? &program_.log() : nullptr);
    if (mirror_) c.log.sync();
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  ++last_seq_;
  if (std::optional<std::string> dtg = dtg_of(event)) last_dtg_ = *dtg;
  if (last_seq_ > 1) new_net_shown_ = false;
  return {};
}

std::string Follower::take_member_file(std::string_view line) {
  std::string fault;
  std::optional<netlog::StreamMessage> message = netlog::read_stream_message(line, fault);
  if (!message) return fault + ": " + shortened(line);
  if (message->kind == netlog::StreamMessage::Kind::newer_net) expect_new_net();
  if (message->kind != netlog::StreamMessage::Kind::member_file || !mirror_) return {};
  if (!program_.console.journal.is_open()) {
    pending_member_file_ = std::string(line);
    return {};
  }
  const console::Disk& disk = program_.console.disk;
  try {
    if (!console::is_safe_file_name(message->name))
      throw console::PlatformFault("bad file name", message->name);
    if (!disk.exists(message->name) || disk.read_all(message->name) != message->bytes)
      disk.replace_atomically(message->name, message->bytes);
  } catch (const console::PlatformFault& fault) {
    return "the mirror: " + fault.report();
  }
  return {};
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
