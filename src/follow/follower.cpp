#include "follow/follower.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

#include "console/fatal_error.h"
#include "flow/net_record.h"
#include "netlog/journal_stream.h"
#include "netlog/log_records.h"
#include "netops/netops.h"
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
  return "NET CLOSED";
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
  std::string state = (new_net_shown_ && link == LinkState::up ? "NEW NET - " : "") +
                      link_text(link, retry_seconds);
  std::string left = " " + source_shown_ + "  " + log_name_ + "  " + last_dtg_;
  size_t room = screen_width - state.size() - 2;
  if (left.size() > room) left = " ..." + left.substr(left.size() - room + 4);
  std::string row = left + std::string(screen_width - left.size() - state.size() - 1, ' ') + state + " ";
  screen.write_at(status_row, 1, row);
  screen.locate(status_row, screen_width);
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
