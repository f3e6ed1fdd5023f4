// The net log read back into the events that wrote it. Each record is recognised by its first
// line, its values are taken from its lines, and the record is then written again through the
// log's own writers and compared byte for byte: a record is read only when the writers would
// have written exactly these lines, so the reader repeats none of the log's texts or widths.
// The events read fold into the net's state through the one fold, and each record is checked
// against the entries as they leave them.
//
// A check-in's traffic summary runs its lines together, each behind one, two or three blanks
// by its list. Every P, R or C behind that many blanks may start a line; the first always does.
// A later handling names its item's text exactly, which settles the starts around it; a start
// nothing settles is guessed (a line starts where the letter is followed by "-", the form the
// listing prompt shows), and the list it would start a line of is marked uncertain.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "members/member_directory.h"
#include "members/member_record.h"
#include "netlog/check_channel.h"
#include "netlog/identity_lines.h"
#include "netlog/log_records.h"
#include "netlog/net_reading.h"
#include "netlog/overloaded.h"
#include "text/cp437.h"
#include "text/line_length.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

constexpr std::string_view unknown = members::unknown_field;
constexpr std::string_view marker = "\x01";  // a value no record holds, to find where it goes

bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// A channel into memory that keeps its room from one record to the next.
class RecordChannel final : public console::ByteChannel {
 public:
  RecordChannel() : ByteChannel(0) {}
  const std::string& restart() {
    bytes_.clear();
    reset_column();
    return bytes_;
  }
  const std::string& bytes() const { return bytes_; }

 protected:
  void emit(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string bytes_;
};

// Whether the writer prints exactly the bytes given, in a channel used over and over.
template <class Write>
bool writes(std::string_view expected, Write&& write) {
  static thread_local CheckChannel out;
  out.restart(expected);
  write(static_cast<console::PrintChannel&>(out));
  return out.same();
}

// What the writer puts into the log, in a channel used over and over.
template <class Write>
const std::string& written(Write&& write) {
  static thread_local RecordChannel out;
  out.restart();
  write(static_cast<console::PrintChannel&>(out));
  return out.bytes();
}

std::string first_line(const std::string& bytes) { return bytes.substr(0, bytes.find("\r\n")); }

// What a writer puts before and after one value on a record's first line.
struct Around {
  std::string before, after;
  // The value, when the line has this shape.
  std::optional<std::string_view> value_in(std::string_view line) const {
    if (line.size() < before.size() + after.size() || !starts_with(line, before) ||
        line.substr(line.size() - after.size()) != after)
      return std::nullopt;
    return line.substr(before.size(), line.size() - before.size() - after.size());
  }
};

Around around(const std::function<void(console::PrintChannel&, std::string_view)>& write) {
  std::string line = first_line(written([&](console::PrintChannel& out) { write(out, marker); }));
  std::size_t at = line.find(marker);
  return {line.substr(0, at), line.substr(at + marker.size())};
}

// The record texts and the zone's width, taken from the writers once.
struct Shapes {
  int zone_width = 0;
  std::array<std::string, 4> header;  // "NET DESIGNATOR - ", ...
  std::string roger, station_closing, mistaken, members_title;
  std::array<std::string, 3> headings;  // of handled traffic, by list
  Around check_in_status, closing_status, added, close, resumed;
  std::string comment_after;  // what a comment's first line holds after its DTG

  Shapes() {
    zone_width = static_cast<int>(
        first_line(written([](console::PrintChannel& out) { out.text(" ").zone().end_line(); }))
            .size());
    NetParameters empty;
    std::string lines = written([&](console::PrintChannel& out) { write_header(out, empty); });
    for (std::string& prefix : header) {
      prefix = lines.substr(0, lines.find("\r\n"));
      lines.erase(0, prefix.size() + 2);
    }
    RosterEntry nobody;
    for (TrafficKind kind : {TrafficKind::Priority, TrafficKind::Routine, TrafficKind::Contacts})
      headings[static_cast<std::size_t>(kind)] = handling_clauses(kind).heading;
    roger = first_line(
        written([](console::PrintChannel& out) { write_roger_marker(out, Layout::log); }));
    station_closing =
        first_line(written([&](auto& out) { write_station_closing(out, Layout::log, nobody); }));
    mistaken =
        first_line(written([&](auto& out) { write_mistaken_entry(out, Layout::log, 1, nobody); }));
    members_title =
        first_line(written([](auto& out) { write_member_list(out, Layout::log, NetRoster{}); }));
    check_in_status = split_at_marker(netlog::check_in_status(marker));
    closing_status = split_at_marker(netlog::closing_status(marker));
    added = around([&](auto& out, std::string_view v) {
      write_added_traffic(out, Layout::log, 1, nobody, v);
    });
    close = around([](auto& out, std::string_view v) { write_close_record(out, Layout::log, v); });
    resumed = around([](auto& out, std::string_view v) { write_resumed(out, Layout::log, v); });
    comment_after = around([](auto& out, std::string_view v) {
                      write_comment(out, Layout::log, "", "", v);
                    }).after;
  }

 private:
  static Around split_at_marker(const std::string& text) {
    std::size_t at = text.find(marker);
    return {text.substr(0, at), text.substr(at + marker.size())};
  }
};

const Shapes& shapes() {
  static const Shapes texts;
  return texts;
}

// ---- The identity of a station on a line: a member's fields at their full widths, or a
// stranger's callsign with "???" three times, each at the next zone.

int next_zone(int column) {
  const int zone_width = shapes().zone_width;
  int past = (column - 1) % zone_width;
  return past == 0 ? column : column + zone_width - past;
}

// The text after the blanks of a zone advance made at `column`; nothing when something else
// stands there.
std::optional<std::string_view> after_zone_advance(std::string_view line, int column) {
  std::size_t blanks = static_cast<std::size_t>(next_zone(column) - column);
  if (line.size() < blanks || line.substr(0, blanks).find_first_not_of(' ') != std::string::npos)
    return std::nullopt;
  return line.substr(blanks);
}

bool member_identity(std::string_view text, int column, members::StationIdentity& into) {
  constexpr std::array<members::FieldLayout, 4> fields = {
      members::callsign_field, members::name_field, members::location_field,
      members::state_zip_field};
  std::array<std::string_view, 4> values;
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      std::optional<std::string_view> rest =
          after_zone_advance(text.substr(at), column + static_cast<int>(at));
      if (!rest) return false;
      at = text.size() - rest->size();
    }
    if (text.size() < at + fields[i].width) return false;
    values[i] = text.substr(at, fields[i].width);
    at += fields[i].width;
  }
  if (at != text.size()) return false;
  into.callsign.assign(values[0]);
  into.name.assign(values[1]);
  into.location.assign(values[2]);
  into.state_zip.assign(values[3]);
  return true;
}

// After a stranger's callsign "???" stands at the next zone and at the two zones behind it,
// so the line's length fixes where the first "???" stands; the callsign is what stands
// before it, filled as the callsign prompt fills it. One pass, however long the line.
bool stranger_identity(std::string_view text, members::StationIdentity& into) {
  const std::size_t tail = 2 * static_cast<std::size_t>(shapes().zone_width) + unknown.size();
  if (text.size() < tail) return false;
  std::size_t first = text.size() - tail;
  std::string_view callsign = text.substr(0, first);
  callsign = callsign.substr(0, callsign.find_last_not_of(' ') + 1);
  into.callsign = members::pad_callsign(callsign);
  into.name.assign(unknown);
  into.location.assign(unknown);
  into.state_zip.assign(unknown);
  return true;
}

// The identity starting the text, which stands at `column` of its line, put into `into`
// (whose texts keep their room); false when the text holds none. The line itself is checked
// by writing it again.
bool parse_identity(std::string_view text, int column, members::StationIdentity& into) {
  return member_identity(text, column, into) || stranger_identity(text, into);
}
std::optional<RosterEntry> parse_identity(std::string_view text, int column) {
  RosterEntry entry;
  if (!parse_identity(text, column, entry)) return std::nullopt;
  return entry;
}

// The number a line begins with in the number format (" 12 "), and the column after it.
struct LeadingNumber {
  int value = 0;
  int next_column = 0;
};
std::optional<LeadingNumber> leading_number(std::string_view line) {
  if (line.size() < 3 || line[0] != ' ') return std::nullopt;
  std::size_t at = 1;
  int value = 0;
  while (at < line.size() && at < 6 && line[at] >= '0' && line[at] <= '9')
    value = value * 10 + (line[at++] - '0');
  if (at == 1 || at >= line.size() || line[at] != ' ') return std::nullopt;
  return LeadingNumber{value, static_cast<int>(at) + 2};
}

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

// ---- A check-in's summary and the lines it may be split into.

// The list each byte starts a line of, asked of the filing rule once per byte value.
using KindTable = std::array<std::optional<TrafficKind>, 256>;
KindTable make_kind_table() {
  KindTable table;
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    table[static_cast<std::size_t>(byte)] = traffic_kind_of(std::string_view(&c, 1));
  }
  return table;
}
const KindTable kind_table = make_kind_table();

inline std::optional<TrafficKind> kind_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  return kind_table[static_cast<unsigned char>(text[at])];
}

std::size_t indent_of(TrafficKind kind) { return summary_indent(kind).size(); }

enum class Start : signed char { open, taken, refused };

struct Listing {
  int entry = 0;
  std::string item_start;  // what every item of the listing begins with: the entry, a blank
  std::string body;        // the summary without its closing blanks
  std::vector<std::size_t> starts;  // where a line may start; the first one does
  std::vector<Start> decided;
  std::vector<std::size_t> taken;  // the starts of the items read from it so far

  // Whether the start is one by what is settled, else by the guess.
  bool is_start(std::size_t i) const {
    if (decided[i] != Start::open) return decided[i] == Start::taken;
    return guessed_start(i);
  }
  // The guess alone: a line starts where the letter is followed by "-"; the first always.
  bool guessed_start(std::size_t i) const {
    return i == 0 || (starts[i] + 1 < body.size() && body[starts[i] + 1] == '-');
  }
  // True when what is settled splits the summary as the guess alone did.
  bool split_as_guessed() const {
    for (std::size_t i = 0; i < starts.size(); ++i)
      if (is_start(i) != guessed_start(i)) return false;
    return true;
  }
  // Each line as the starts split the summary: the start it begins at and its text.
  template <class Take>
  void each_line(Take&& take) const {
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (!is_start(i)) continue;
      std::size_t j = i + 1;
      while (j < starts.size() && !is_start(j)) ++j;
      take(i, std::string_view(body).substr(starts[i], end_before(j) - starts[i]));
    }
  }
  // Where the line starting at start i would end if start j is the next one.
  std::size_t end_before(std::size_t j) const {
    return j == starts.size() ? body.size() : starts[j] - indent_of(*kind_at(body, starts[j]));
  }
};

// The places a line may start: behind at least its list's indent of blanks.
void find_line_starts(std::string_view body, std::vector<std::size_t>& starts) {
  starts.clear();
  std::size_t blanks = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    std::optional<TrafficKind> kind = kind_at(body, i);
    bool first = starts.empty();
    if (kind && (first ? blanks == i && blanks == indent_of(*kind)
                       : blanks >= indent_of(*kind) && blanks < i))
      starts.push_back(i);
    blanks = body[i] == ' ' ? blanks + 1 : 0;
  }
}

// For each place of the text, how many of its bytes from there on equal the pattern's first
// ones (at most the pattern's length): one pass over both (the Z-algorithm).
std::vector<std::uint32_t> matches_from(std::string_view pattern, std::string_view text) {
  pattern = pattern.substr(0, text.size());
  std::size_t m = pattern.size(), n = m + 1 + text.size();
  auto at = [&](std::size_t i) {
    return i < m    ? int(static_cast<unsigned char>(pattern[i]))
           : i == m ? -1
                    : int(static_cast<unsigned char>(text[i - m - 1]));
  };
  std::vector<std::uint32_t> z(n, 0);
  for (std::size_t i = 1, l = 0, r = 0; i < n; ++i) {
    if (i < r) z[i] = static_cast<std::uint32_t>(std::min<std::size_t>(r - i, z[i - l]));
    while (i + z[i] < n && at(z[i]) == at(i + z[i])) ++z[i];
    if (i + z[i] > r) l = i, r = i + z[i];
  }
  z.erase(z.begin(), z.begin() + static_cast<long>(m) + 1);
  return z;
}

// Numbers filed by the hash of a text, so that the entries or items of a text are found
// without comparing every one: a bucket for each value of the hash's low bits, each keeping
// its room from one net to the next. A number found is a candidate whose text the caller
// still compares.
class TextIndex {
 public:
  void clear() {
    for (auto& bucket : buckets_) bucket.clear();
  }
  void add(std::string_view text, int number) {
    std::size_t hash = hash_of(text);
    buckets_[hash % buckets].push_back({hash, number});
  }
  template <class Take>
  void each(std::string_view text, Take&& take) const {
    std::size_t hash = hash_of(text);
    for (const auto& [filed, number] : buckets_[hash % buckets])
      if (filed == hash) take(number);
  }

 private:
  static constexpr std::size_t buckets = 256;
  static std::size_t hash_of(std::string_view text) { return std::hash<std::string_view>{}(text); }
  std::array<std::vector<std::pair<std::size_t, int>>, buckets> buckets_;
};

// ---- The net being read.

// The values of a net's reading in slots that keep their room from one net to the next: the
// next net's values are assigned into the texts and lists the last one's left.
template <class T>
class Slots {
 public:
  void clear() { used_ = 0; }
  T& add() {
    if (used_ == slots_.size()) slots_.emplace_back();
    return slots_[used_++];
  }
  std::size_t size() const { return used_; }
  T& operator[](std::size_t i) { return slots_[i]; }
  const T& operator[](std::size_t i) const { return slots_[i]; }

 private:
  std::vector<T> slots_;
  std::size_t used_ = 0;
};

// An item of a traffic list: a span of a check-in's summary, or a line added later.
struct Item {
  TrafficKind kind = TrafficKind::Priority;
  int listing = -1;
  std::size_t start = 0;
  int added = -1;    // the index of its TrafficAdded among the net's events
  std::string text;  // as it stands now, with the clauses of its handlings
  bool handled = false;
};

// What an event read still waits for until the net's end.
struct Pending {
  int listing = -1;  // a check-in whose traffic is its listing's lines
  int item = -1;     // a handling of that item
};

class LogNets {
 public:
  LogNets(LineReader& lines, const TakeNet& take) : lines_(lines), take_(take) {}

  void read() {
    while (std::optional<std::string_view> line = next_line()) {
      if (!open_ && !opens_net(*line))
        fail("expected the check-in of entry 1, the net control station, that opens a net");
      read_record(*line);  // the check-in of entry 1 opens the next net
    }
    hand_over();
  }

 private:
  // ---- Lines.

  std::optional<std::string_view> next_line() {
    std::optional<std::string_view> line = lines_.next();
    if (line) record_.append(*line).append("\r\n");
    return line;
  }
  std::string_view next(const char* record) {
    std::optional<std::string_view> line = next_line();
    if (!line) fail(std::string("the log ends inside ") + record);
    return *line;
  }
  [[noreturn]] void fail(const std::string& why) const { lines_.fail(lines_.number(), why); }
  [[noreturn]] void fail_record(const char* record) const {
    lines_.fail(record_line_,
                std::string("the lines of ") + record + " are not as the program writes them");
  }
  // The line just read with its line end, as the record being read holds it.
  std::string_view with_line_end(std::string_view line) const {
    return std::string_view(record_).substr(record_.size() - line.size() - 2);
  }
  void begin_record(std::string_view line) {
    record_.assign(line).append("\r\n");
    record_line_ = lines_.number();
  }
  // The record read must be exactly what the writers make of the values taken from it.
  template <class Write>
  void check_record(Write&& write, const char* record) const {
    if (!writes(record_, write)) fail_record(record);
  }

  // ---- Nets.

  bool opens_net(std::string_view line) const {
    std::optional<LeadingNumber> number = leading_number(line);
    return number && number->value == 1 && line.substr(number->next_column - 1, 2) == ". ";
  }

  // The number of a numbered identity line, its identity put into `into`; nothing for a line
  // that does not begin with a number and a full stop.
  std::optional<int> numbered_identity(std::string_view line, RosterEntry& into) const {
    std::optional<LeadingNumber> number = leading_number(line);
    if (!number || line.substr(number->next_column - 1, 2) != ". ") return std::nullopt;
    std::size_t at = static_cast<std::size_t>(number->next_column) + 1;
    if (!parse_identity(line.substr(at), number->next_column + 2, into))
      fail("expected the number, the callsign and the station's fields");
    return number->value;
  }

  void open_net(std::string_view line) {
    begin_record(line);
    RosterEntry ncs;
    numbered_identity(line, ncs);
    net_ = {};
    open_ = true;
    listings_.clear();
    items_.clear();
    events_.clear();
    pending_.clear();
    items_by_text_.clear();
    listings_by_start_.clear();
    item_start_lengths_.clear();
    comment_entries_.clear();
    next("the net control station's check-in");
    std::array<std::string*, 4> values = {&net_.net_designator, &net_.net_call, &net_.opening_dtg,
                                          &net_.ncs_callsign};
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string& prefix = shapes_.header[i];
      std::string_view header = next("the net's header");
      if (!starts_with(header, prefix)) fail("expected the header line \"" + prefix + "\"");
      if (header.size() - prefix.size() > console::max_line_length)
        fail("the header's value is longer than a line typed at set-up can be");
      *values[i] = header.substr(prefix.size());
    }
    dtg_length_ = std::min(dtg_width, net_.opening_dtg.size());
    net_.current_dtg = net_.opening_dtg.substr(0, dtg_length_);
    net_.log_file_name = lines_.name();
    state_.clear();
    state_.net = net_;
    lists_as_read_ = true;
    check_record([&](console::PrintChannel& out) {
                   write_check_in(out, Layout::log, 1, ncs);
                   write_header(out, net_);
                 },
                 "the net's opening");
    for (IdentityLine& shown : identity_lines_) shown.current = false;
    keep_identity_line(1);
    push(CheckIn{1, ncs.callsign, ncs, {}, net_.current_dtg, true});
    file_comment_shape(1);
  }

  void hand_over() {
    if (!open_ && events_.empty()) return;
    NetReading reading = finish_net();
    open_ = false;
    events_.clear();
    pending_.clear();
    take_(std::move(reading));
    // The room of the events the taker left behind serves the next net: a net's worth of
    // memory given back and asked for again at every net costs more than its reading.
    events_ = std::move(reading.events);
    events_.clear();
    if (reading.state) state_ = std::move(*reading.state);  // its room, for the next net
  }

  // ---- Records.

  void push(Event event, Pending pending = {}) {
    if (events_.empty()) events_.reserve(events_room_);
    fold(event, pending);
    events_.push_back(std::move(event));
    pending_.push_back(pending);
  }

  // The event folded into the net's state as read so far, so that each record is checked
  // against the entries as the events leave them. A check-in's lines are settled only at the
  // net's end: it is folded with its lines as the guess splits them, which gives the entry
  // its summary exactly however they are split, and the lists their items as long as the
  // split stands. Where the lists lack room for those lines it is folded with its summary as
  // one line, and the lists are not the net's.
  // A handling names its item's number only at the net's end and changes only its item's
  // text, whatever came after it: it is folded then (fold_handling).
  void fold(Event& event, const Pending& pending) {
    if (std::holds_alternative<TrafficHandled>(event)) return;
    try {
      auto* check_in = std::get_if<CheckIn>(&event);
      if (check_in == nullptr || pending.listing < 0) return netlog::apply(state_, event);
      // The check-in keeps the lines it was folded with while they stand (lines_of).
      const Listing& listing = listings_[static_cast<std::size_t>(pending.listing)];
      std::array<int, 3> filed{};
      check_in->traffic.reserve(listing.starts.size());
      listing.each_line([&](std::size_t, std::string_view line) {
        check_in->traffic.emplace_back(line);
        ++filed[static_cast<std::size_t>(*traffic_kind_of(line))];
      });
      for (TrafficKind kind : {TrafficKind::Priority, TrafficKind::Routine, TrafficKind::Contacts})
        if (lists_as_read_ &&
            state_.list(kind).count() + filed[static_cast<std::size_t>(kind)] > traffic_capacity)
          drop_lists();
      if (lists_as_read_) return netlog::apply(state_, event);
      // Folded with its summary as one line, which it holds only for that.
      if (!listing.starts.empty()) check_in->traffic = {listing.body.substr(listing.starts[0])};
      netlog::apply(state_, event);
      check_in->traffic.clear();
    } catch (const std::out_of_range&) {
      fail("the net's records hold more traffic than its lists have room for");
    }
  }
  // The lists are not the net's from here on: emptied, so that the check-ins folded with
  // their summaries as one line find the room they would have had folded so from the first.
  void drop_lists() {
    lists_as_read_ = false;
    state_.priority_list.clear();
    state_.routine_list.clear();
    state_.contacts_list.clear();
  }
  // The check-in record of entry n begins with the line its member list line is: the entry's
  // number and identity as the identity line's writer prints them, which the record's check
  // has just compared. Kept until a correction changes the identity, so that the member list
  // is compared with it instead of being written again.
  void keep_identity_line(int n) {
    IdentityLine& shown = identity_lines_[static_cast<std::size_t>(n)];
    shown.line.assign(record_, 0, record_.find("\r\n") + 2);
    shown.current = true;
  }
  const NetRoster& roster() const { return state_.roster; }
  int roster_size() const { return state_.roster.count(); }

  // ---- Each kind's record, known by its first line: true when the line starts one, which
  // is then read whole.

  bool read_check_in(std::string_view line) {
    std::optional<int> n = numbered_identity(line, checking_in_);
    if (n == 1) {
      hand_over();
      open_net(line);
    } else if (n) {
      check_in(*n, checking_in_);
    }
    return n.has_value();
  }
  bool read_roger(std::string_view line) {
    if (line == shapes_.roger) roger();
    return line == shapes_.roger;
  }
  bool read_handling(std::string_view line) {
    for (std::size_t list = 0; list < shapes_.headings.size(); ++list)
      if (line == shapes_.headings[list]) {
        handle(static_cast<TrafficKind>(list));
        return true;
      }
    return false;
  }
  bool read_comment(std::string_view line) { return comment(line); }
  bool read_station_closing(std::string_view line) {
    if (line == shapes_.station_closing) close_station();
    return line == shapes_.station_closing;
  }
  bool read_added(std::string_view line) {
    std::optional<std::string_view> dtg = shapes_.added.value_in(line);
    if (dtg) add(*dtg);
    return dtg.has_value();
  }
  bool read_mistaken(std::string_view line) {
    if (line == shapes_.mistaken) correct();
    return line == shapes_.mistaken;
  }
  bool read_close(std::string_view line) {
    std::optional<std::string_view> dtg = shapes_.close.value_in(line);
    if (dtg) close(*dtg);
    return dtg.has_value();
  }
  bool read_resumed(std::string_view line) {
    std::optional<std::string_view> dtg = shapes_.resumed.value_in(line);
    if (dtg) resume(*dtg);
    return dtg.has_value();
  }
  bool read_hand_over(std::string_view line) {
    if (starts_with(line, ncs_handover_text)) hand_over_ncs(line);
    return starts_with(line, ncs_handover_text);
  }

  using RecordReader = bool (LogNets::*)(std::string_view line);
  struct KindReader {
    RecordReader read;  // nothing for a kind that writes no line
    bool led_by_callsign;
  };

  // The reader of every kind's record: a kind without one fails to compile here. A record led
  // by a station's callsign (any typed text) is tried after those led by the program's own.
  static KindReader reader_of(const Event& kind) {
    return std::visit(
        Overloaded{
            [](const CheckIn&) { return KindReader{&LogNets::read_check_in, false}; },
            [](const RogerBatch&) { return KindReader{&LogNets::read_roger, false}; },
            [](const TrafficHandled&) { return KindReader{&LogNets::read_handling, false}; },
            [](const Comment&) { return KindReader{&LogNets::read_comment, true}; },
            [](const StationClosed&) {
              return KindReader{&LogNets::read_station_closing, false};
            },
            [](const TrafficAdded&) { return KindReader{&LogNets::read_added, false}; },
            [](const CallsignCorrected&) { return KindReader{&LogNets::read_mistaken, false}; },
            [](const NetClosed&) { return KindReader{&LogNets::read_close, false}; },
            [](const NetResumed&) { return KindReader{&LogNets::read_resumed, false}; },
            [](const NcsHandedOver&) { return KindReader{&LogNets::read_hand_over, false}; },
            [](const RosterRead&) { return KindReader{nullptr, false}; },  // writes no line
        },
        kind);
  }

  template <std::size_t... I>
  static std::vector<RecordReader> readers_in_order(std::index_sequence<I...>) {
    std::array<KindReader, sizeof...(I)> all{reader_of(Event(std::in_place_index<I>))...};
    std::vector<RecordReader> order;
    for (bool callsign_led : {false, true})
      for (const KindReader& reader : all)
        if (reader.read && reader.led_by_callsign == callsign_led) order.push_back(reader.read);
    return order;
  }

  void read_record(std::string_view line) {
    static const std::vector<RecordReader> readers =
        readers_in_order(std::make_index_sequence<std::variant_size_v<Event>>{});
    begin_record(line);
    for (RecordReader read : readers)
      if ((this->*read)(line)) return;
    fail("not a record of a net log");
  }

  void check_in(int n, RosterEntry& entry) {
    int expected = roster_size() + 1;
    if (n != expected)
      fail("a check-in numbered " + std::to_string(n) + " where " + std::to_string(expected) +
           " was next");
    if (n > roster_capacity) fail("a check-in beyond the roster's 51 entries");
    entry.traffic_summary = next("a check-in record");
    entry.status_line = next("a check-in record");
    std::optional<std::string_view> dtg = shapes_.check_in_status.value_in(entry.status_line);
    const std::string& summary = entry.traffic_summary;
    if (!dtg || summary.size() < summary_end.size() ||
        summary.substr(summary.size() - summary_end.size()) != summary_end)
      fail_record("a check-in record");
    check_record([&](console::PrintChannel& out) { write_check_in(out, Layout::log, n, entry); },
                 "a check-in record");
    keep_identity_line(n);
    Listing& listing = listings_.add();
    listing.entry = n;
    listing.item_start.assign(entry.callsign).append(" ");
    listing.body.assign(summary, 0, summary.size() - summary_end.size());
    find_line_starts(listing.body, listing.starts);
    if (!listing.body.empty() && listing.starts.empty()) fail_record("a check-in record");
    listing.decided.assign(listing.starts.size(), Start::open);
    if (!listing.decided.empty()) listing.decided[0] = Start::taken;
    listing.taken.clear();
    file_listing(listing.item_start, static_cast<int>(listings_.size()) - 1);
    push(CheckIn{n, entry.callsign, entry, {}, std::string(*dtg), false},
         {static_cast<int>(listings_.size()) - 1, -1});
    file_comment_shape(n);
  }

  void roger() { push(RogerBatch{roster_size()}); }

  void handle(TrafficKind kind) {
    std::string_view detail = next("a handled-traffic record");
    const HandlingClauses& clauses = handling_clauses(kind);
    find_clause(detail, clauses.log_clause);
    int item = handled_item(kind, detail);
    if (item < 0)
      fail(std::string("expected an item of the list, \"") + std::string(clauses.log_clause) +
           "\", the station and the DTG");
    Item& handled = items_[static_cast<std::size_t>(item)];
    std::string_view rest = detail.substr(handled.text.size() + clauses.log_clause.size());
    std::string_view tail = clauses.line_tail;
    if (rest.size() < tail.size() + dtg_length_ + 1) fail_record("a handled-traffic record");
    std::string dtg(rest.substr(rest.size() - tail.size() - dtg_length_, dtg_length_));
    std::string passed_to(rest.substr(0, rest.size() - tail.size() - dtg_length_ - 1));
    check_record([&](console::PrintChannel& out) {
                   write_handled_traffic(out, Layout::log, kind, handled.text, passed_to, dtg);
                 },
                 "a handled-traffic record");
    handled.text.append(clauses.item_clause).append(passed_to).append(" ").append(dtg);
    handled.handled = true;
    file_item_text(item);
    push(TrafficHandled{kind, 0, std::move(passed_to), std::move(dtg)}, {-1, item});
  }

  // The places the clause stands in the detail, found once for the handling read. The
  // clause's words are looked for, not its leading blanks, which the detail is full of.
  void find_clause(std::string_view detail, std::string_view clause) {
    clause_at_.clear();
    std::size_t blanks = std::min(clause.find_first_not_of(' '), clause.size());
    std::string_view words = clause.substr(blanks);
    for (std::size_t at = detail.find(words, blanks); at != std::string_view::npos;
         at = detail.find(words, at + 1))
      if (detail.substr(at - blanks, blanks) == clause.substr(0, blanks))
        clause_at_.push_back(at - blanks);
  }

  // The items whose text the detail begins with, followed by the clause: one lookup for each
  // place the clause stands in the detail (find_clause).
  template <class Take>
  void items_before_clause(std::string_view detail, Take&& take) const {
    for (std::size_t at : clause_at_) {
      std::string_view text = detail.substr(0, at);
      items_by_text_.each(text, [&](int i) {
        if (items_[static_cast<std::size_t>(i)].text == text) take(i, at);
      });
    }
  }
  // An item of the net, its text still to be given.
  Item& new_item(TrafficKind kind, int listing, std::size_t start, int added) {
    Item& item = items_.add();
    item.kind = kind;
    item.listing = listing;
    item.start = start;
    item.added = added;
    item.handled = false;
    return item;
  }
  void file_item_text(int i) { items_by_text_.add(items_[static_cast<std::size_t>(i)].text, i); }

  // The item the detail names. First an item handled before: the detail goes on from its
  // text as it stands; the longest wins, the first of the same text. Else one handled for
  // the first time: a line added later (the first), or a span of a check-in's summary from
  // one start to another (or its end) that nothing settled otherwise.
  int handled_item(TrafficKind kind, std::string_view detail) {
    int again = -1, added = -1;
    std::size_t length = 0;
    items_before_clause(detail, [&](int i, std::size_t at) {
      const Item& item = items_[static_cast<std::size_t>(i)];
      if (item.kind != kind) return;
      if (item.handled) {
        if (again < 0 || at > length || (at == length && i < again)) again = i, length = at;
      } else if (item.listing < 0 && (added < 0 || i < added)) {
        added = i;
      }
    });
    if (again >= 0) return again;
    if (added >= 0) return added;
    std::string_view clause = handling_clauses(kind).log_clause;
    for (int l : listings_named(detail)) {
      Listing& listing = listings_[static_cast<std::size_t>(l)];
      std::optional<std::pair<std::size_t, std::size_t>> span =
          span_named(listing, kind, detail.substr(listing.item_start.size()), clause);
      if (!span) continue;
      settle(listing, span->first, span->second);
      listing.taken.push_back(listing.starts[span->first]);
      std::size_t start = listing.starts[span->first];
      Item& item = new_item(kind, l, start, -1);
      item.text.assign(listing.item_start)
          .append(listing.body, start, listing.end_before(span->second) - start);
      return static_cast<int>(items_.size()) - 1;
    }
    return -1;
  }

  void file_listing(std::string_view item_start, int l) {
    listings_by_start_.add(item_start, l);
    if (std::find(item_start_lengths_.begin(), item_start_lengths_.end(), item_start.size()) ==
        item_start_lengths_.end())
      item_start_lengths_.push_back(item_start.size());
  }

  // The listings whose items begin as the detail does, in check-in order.
  const std::vector<int>& listings_named(std::string_view detail) {
    named_.clear();
    for (std::size_t length : item_start_lengths_) {
      if (length > detail.size()) continue;
      std::string_view start = detail.substr(0, length);
      listings_by_start_.each(start, [&](int l) {
        if (listings_[static_cast<std::size_t>(l)].item_start == start) named_.push_back(l);
      });
    }
    std::sort(named_.begin(), named_.end());
    return named_;
  }

  // The starts i and j (j: the next line's, or the count at the end) between which the
  // summary holds the text the detail begins with, followed by the clause; the longest.
  std::optional<std::pair<std::size_t, std::size_t>> span_named(const Listing& listing,
                                                                TrafficKind kind,
                                                                std::string_view rest,
                                                                std::string_view clause) const {
    // How far the detail agrees with the summary from a start: compared byte by byte while
    // that stays cheap, from one pass over both (matches_from) once it would not.
    std::vector<std::uint32_t> same;
    std::size_t work = 0, budget = 4 * (rest.size() + listing.body.size()) + 64;
    auto agreeing = [&](std::size_t start) -> std::size_t {
      if (!same.empty()) return same[start];
      std::size_t n = 0;
      while (start + n < listing.body.size() && n < rest.size() &&
             listing.body[start + n] == rest[n])
        ++n;
      if ((work += n + 1) > budget) same = matches_from(rest, listing.body);
      return n;
    };
    std::optional<std::pair<std::size_t, std::size_t>> best;
    for (std::size_t i = 0; i < listing.starts.size(); ++i) {
      std::size_t start = listing.starts[i];
      if (listing.decided[i] == Start::refused || *kind_at(listing.body, start) != kind ||
          taken_item(listing, start))
        continue;
      std::size_t agree = agreeing(start);
      for (std::size_t j = i + 1; j <= listing.starts.size(); ++j) {
        std::size_t end = listing.end_before(j);
        if (end < start || end - start > agree) break;
        if (j < listing.starts.size() && listing.decided[j] == Start::refused) continue;
        if (starts_with(rest.substr(end - start), clause)) best = std::make_pair(i, j);
        if (j < listing.starts.size() && listing.decided[j] == Start::taken) break;
      }
    }
    return best;
  }
  static bool taken_item(const Listing& listing, std::size_t start) {
    return std::find(listing.taken.begin(), listing.taken.end(), start) != listing.taken.end();
  }
  static void settle(Listing& listing, std::size_t i, std::size_t j) {
    listing.decided[i] = Start::taken;
    for (std::size_t k = i + 1; k < j; ++k) listing.decided[k] = Start::refused;
    if (j < listing.starts.size()) listing.decided[j] = Start::taken;
  }

  // The entry whose identity line this is: the first, as the program finds a station.
  int entry_shown(std::string_view line) const {
    for (int n = 1; n <= roster_size(); ++n) {
      if (!starts_with(line, roster().at(n).callsign)) continue;  // the line begins with it
      if (writes(with_line_end(line),
                 [&](auto& out) { print_identity_line(out, {}, roster().at(n)); }))
        return n;
    }
    std::optional<RosterEntry> shown = parse_identity(line, 1);
    if (!shown) fail("expected the callsign and the station's fields");
    fail("no station of the callsign " +
         utf8(shown->callsign.substr(0, shown->callsign.find(' '))) + " has checked in");
  }

  void close_station() {
    int n = entry_shown(next("a station-closing record"));
    std::string status(next("a station-closing record"));
    std::optional<std::string_view> dtg = shapes_.closing_status.value_in(status);
    if (!dtg) fail_record("a station-closing record");
    push(StationClosed{n, std::string(*dtg)});
    check_record([&](auto& out) { write_station_closing(out, Layout::log, roster().at(n)); },
                 "a station-closing record");
  }

  void add(std::string_view dtg_text) {
    std::string dtg(dtg_text);
    int n = entry_shown(next("an added-traffic record"));
    const RosterEntry& entry = roster().at(n);
    std::string summary(next("an added-traffic record"));
    next("an added-traffic record");
    if (summary != entry.traffic_summary) {
      std::string before = entry.traffic_summary + " ";
      if (!starts_with(summary, before) || !traffic_kind_of(summary.substr(before.size())))
        fail("expected the station's earlier summary, a blank and a line starting P, R or C");
      std::string line = summary.substr(before.size());
      Item& item = new_item(*traffic_kind_of(line), -1, 0, static_cast<int>(events_.size()));
      item.text.assign(entry.callsign).append(line);
      file_item_text(static_cast<int>(items_.size()) - 1);
      push(TrafficAdded{n, line, dtg});
    } else {
      // A line that names no list leaves the record as it was and its text out of the log:
      // it reads as an empty line, which changes nothing and writes the same record.
      push(TrafficAdded{n, "", dtg});
    }
    check_record([&](auto& out) { write_added_traffic(out, Layout::log, n, entry, dtg); },
                 "an added-traffic record");
  }

  void correct() {
    std::string_view line = next("a mistaken-entry record");
    std::optional<LeadingNumber> number = leading_number(line);
    std::optional<std::string_view> rest;
    if (number)
      rest = after_zone_advance(line.substr(number->next_column - 1), number->next_column);
    std::optional<RosterEntry> identity;
    if (rest) identity = parse_identity(*rest, next_zone(number->next_column));
    if (!identity) fail("expected the entry number, the callsign and the station's fields");
    if (number->value < 1 || number->value > roster_size())
      fail("entry " + std::to_string(number->value) + " has not checked in");
    int n = number->value;
    push(CallsignCorrected{n, *identity});
    identity_lines_[static_cast<std::size_t>(n)].current = false;
    file_comment_shape(n);
    if (!roster().at(n).traffic_summary.empty()) next("a mistaken-entry record");
    next("a mistaken-entry record");
    check_record([&](auto& out) { write_mistaken_entry(out, Layout::log, n, roster().at(n)); },
                 "a mistaken-entry record");
  }

  // The close record and the member list behind it; a log cut inside the list keeps the
  // net closed.
  void close(std::string_view dtg) {
    push(NetClosed{std::string(dtg)});
    std::optional<std::string_view> title = next_line();
    if (title && *title != shapes_.members_title)
      fail("expected \"" + shapes_.members_title + "\"");
    for (int n = 1; title && n <= roster_size(); ++n) {
      std::optional<std::string_view> line = next_line();
      if (!line) break;
      const IdentityLine& shown = identity_lines_[static_cast<std::size_t>(n)];
      bool as_written =
          shown.current ? with_line_end(*line) == shown.line
                        : writes(with_line_end(*line), [&](console::PrintChannel& out) {
                            print_identity_line(out, {.number = n, .gap = NumberGap::full_stop},
                                                roster().at(n));
                          });
      if (!as_written) fail("expected entry " + std::to_string(n) + " of the member list");
    }
    open_ = false;
  }

  void resume(std::string_view dtg) {
    check_record([&](auto& out) { write_resumed(out, Layout::log, dtg); },
                 "a resumed record");
    push(NetResumed{std::string(dtg)});
  }

  void hand_over_ncs(std::string_view line) {
    std::string_view rest = line.substr(ncs_handover_text.size());
    if (rest.size() < dtg_length_ + 2) fail_record("a hand-over record");
    std::string dtg(rest.substr(rest.size() - dtg_length_));
    std::string callsign(rest.substr(0, rest.size() - dtg_length_ - 2));
    check_record([&](auto& out) { write_ncs_handed_over(out, Layout::log, callsign, dtg); },
                 "a hand-over record");
    push(NcsHandedOver{std::move(callsign), std::move(dtg)});
  }

  // The first entry whose comment line this is: the one whose line reads as this one up to
  // the DTG.
  bool comment(std::string_view line) {
    std::string_view after = shapes_.comment_after;
    if (line.size() < after.size() + dtg_length_ || !line.ends_with(after)) return false;
    std::string_view before = line.substr(0, line.size() - after.size() - dtg_length_);
    int n = 0;
    comment_entries_.each(before, [&](int entry) {
      const Around& shape = comment_shape(entry);
      if ((n == 0 || entry < n) && shape.before == before && shape.after == after) n = entry;
    });
    if (n == 0) return false;
    std::string at(line.substr(before.size(), dtg_length_));
    std::string text(next("a comment record"));
    push(Comment{n, std::move(text), std::move(at)});
    return true;
  }

  // The entry's comment line is filed under its shape as the entry's callsign now stands.
  void file_comment_shape(int n) { comment_entries_.add(comment_shape(n).before, n); }

  // The first line of a comment record of entry n, around its DTG: written once for each
  // callsign the entry has had, not for every line a comment might be.
  const Around& comment_shape(int n) {
    const std::string& callsign = roster().at(n).callsign;
    auto at = static_cast<std::size_t>(n);
    if (comment_shapes_.size() <= at) comment_shapes_.resize(at + 1);
    CommentShape& shape = comment_shapes_[at];
    if (!shape.made || shape.callsign != callsign) {
      shape.shape = around([&](auto& out, std::string_view dtg) {
        write_comment(out, Layout::log, callsign, "", dtg);
      });
      shape.callsign = callsign;
      shape.made = true;
    }
    return shape.shape;
  }

  // ---- The net's end: the splits settled or guessed, the items numbered, the events checked.

  NetReading finish_net() {
    NetReading reading;
    reading.net = net_;
    reading.source = NetSource::log;
    std::array<int, 3> counts{};
    std::vector<std::vector<int>>& numbers = numbers_;
    std::vector<int>& added_numbers = added_numbers_;
    numbers.resize(listings_.size());
    added_numbers.assign(events_.size(), 0);
    for (std::size_t e = 0; e < events_.size(); ++e) {
      const Pending& pending = pending_[e];
      if (pending.listing >= 0) {
        auto l = static_cast<std::size_t>(pending.listing);
        lines_of(listings_[l], std::get<CheckIn>(events_[e]).traffic, numbers[l], counts,
                 reading.uncertain);
      }
      if (auto* added = std::get_if<TrafficAdded>(&events_[e]); added && !added->line.empty())
        added_numbers[e] = ++counts[static_cast<int>(*traffic_kind_of(added->line))];
      if (pending.item >= 0) {
        const Item& item = items_[static_cast<std::size_t>(pending.item)];
        std::get<TrafficHandled>(events_[e]).item =
            item.listing < 0 ? added_numbers[static_cast<std::size_t>(item.added)]
                             : number_of(item, numbers);
        fold_handling(events_[e]);
      }
    }
    if (lists_as_read_) reading.state = std::move(state_);
    events_room_ = std::max(events_room_, events_.size());
    reading.events = std::move(events_);
    events_.clear();
    // The program files no item beyond a list's room; the guess may not either.
    for (int count : counts)
      if (count > traffic_capacity)
        fail("the net's records hold more traffic than its lists have room for");
    return reading;
  }

  // A handling folded at the net's end, where the lists still stand as the events read
  // them: its item's text gains the clause as it did when it was handled, as nothing after
  // that changed the text.
  void fold_handling(const Event& handled) {
    if (!lists_as_read_) return;
    try {
      netlog::apply(state_, handled);
    } catch (const std::out_of_range&) {
      lists_as_read_ = false;
    }
  }

  // The check-in's lines as settled, each numbered in its list. The check-in still holds the
  // lines the guess split its summary into, where it was folded with them: they stand
  // unless a handling settled the split otherwise.
  void lines_of(const Listing& listing, std::vector<std::string>& lines, std::vector<int>& numbers,
                std::array<int, 3>& counts, std::array<bool, 3>& uncertain) {
    numbers.assign(listing.starts.size(), 0);
    for (std::size_t i = 0; i < listing.starts.size(); ++i)
      if (listing.decided[i] == Start::open)
        uncertain[static_cast<int>(*kind_at(listing.body, listing.starts[i]))] = true;
    bool as_guessed = listing.split_as_guessed();
    if (!as_guessed) lists_as_read_ = false;
    bool kept = as_guessed && !lines.empty();
    if (!kept) lines.clear();
    listing.each_line([&](std::size_t i, std::string_view line) {
      if (!kept) lines.emplace_back(line);
      numbers[i] = ++counts[static_cast<int>(*traffic_kind_of(line))];
    });
  }

  int number_of(const Item& item, const std::vector<std::vector<int>>& numbers) const {
    const Listing& listing = listings_[static_cast<std::size_t>(item.listing)];
    auto i = static_cast<std::size_t>(
        std::find(listing.starts.begin(), listing.starts.end(), item.start) -
        listing.starts.begin());
    return numbers[static_cast<std::size_t>(item.listing)][i];
  }

  LineReader& lines_;
  const TakeNet& take_;
  const Shapes& shapes_ = shapes();
  std::string record_;  // the lines of the record being read, with their line ends
  long record_line_ = 0;
  bool open_ = false;
  NetParameters net_;
  std::size_t dtg_length_ = dtg_width;
  NetState state_;  // the net as the events read leave it
  RosterEntry checking_in_;  // the check-in being read, its texts kept from one to the next
  struct IdentityLine {
    std::string line;  // with its line end
    bool current = false;
  };
  std::array<IdentityLine, roster_capacity + 1> identity_lines_;  // by entry number
  // True while the state's lists are those of the events read: no check-in folded with its
  // summary as one line, none whose lines were settled otherwise than they were folded.
  bool lists_as_read_ = true;
  Slots<Listing> listings_;
  Slots<Item> items_;
  std::vector<Event> events_;
  std::size_t events_room_ = 0;   // the most events of a net so far: the next one's room
  std::vector<Pending> pending_;  // one per event
  struct CommentShape {
    bool made = false;
    std::string callsign;
    Around shape;
  };
  std::vector<CommentShape> comment_shapes_;  // by entry number
  TextIndex items_by_text_;      // each item under its text, again as handling makes it longer
  TextIndex listings_by_start_;  // each listing under what its items begin with
  std::vector<std::size_t> item_start_lengths_;  // the lengths of those beginnings
  std::vector<int> named_;
  std::vector<std::size_t> clause_at_;  // where the clause stands in the handling read
  // At a net's end: per listing, each start's item number; per added line's event, its own.
  std::vector<std::vector<int>> numbers_;
  std::vector<int> added_numbers_;
  TextIndex comment_entries_;    // each entry under its comment line's text before the DTG
};

}  // namespace

void read_log_nets(LineReader& lines, const TakeNet& take) { LogNets(lines, take).read(); }

}  // namespace netlog
