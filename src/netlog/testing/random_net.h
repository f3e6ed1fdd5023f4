// Random nets for the round-trip property: a sequence of events of every kind, each one the
// screens could have made at its point (the edges among them: a roster of 51 entries, lists
// of 51 items, 255-character texts, every byte a line entry takes), and the checks that the
// journal, the log and a replay each give the net back. The choices come from a seeded
// generator (the unit test) or from the fuzzer's bytes.
#pragma once
#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "members/member_directory.h"
#include "members/member_record.h"
#include "netlog/event_check.h"
#include "netlog/events.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/net_reading.h"
#include "netlog/overloaded.h"
#include "text/line_length.h"
#include "text/print_channel.h"

namespace netlog::testing {

// Where the generator's choices come from.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number from 0 to n - 1 (n > 0).
  virtual unsigned below(unsigned n) = 0;
  bool one_in(unsigned n) { return below(n) == 0; }
};

class SeededChoices final : public Choices {
 public:
  explicit SeededChoices(unsigned seed) : random_(seed) {}
  unsigned below(unsigned n) override { return static_cast<unsigned>(random_() % n); }

 private:
  std::mt19937 random_;
};

// The fuzzer's bytes, two to a choice; zeros once they run out, so every input is a net.
class ByteChoices final : public Choices {
 public:
  ByteChoices(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  unsigned below(unsigned n) override {
    unsigned value = next() | next() << 8;
    return value % n;
  }

 private:
  unsigned next() { return at_ < size_ ? data_[at_++] : 0u; }
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct RandomNet {
  JournalHeader header;
  std::vector<Event> events;
  NetState state;  // as the events leave it
};

class NetMaker {
 public:
  // `fill`: the roster and the lists are filled to the last slot first.
  NetMaker(Choices& choices, bool fill) : c_(choices), fill_(fill) {}

  RandomNet make(int events) {
    open();
    for (int i = 0; i < events && !net_.state.closed; ++i) step();
    if (c_.one_in(2) && !net_.state.closed) add(NetClosed{dtg()});
    return std::move(net_);
  }

 private:
  // ---- Texts.

  // Every byte a line entry takes: the printable ASCII and the PC's bytes above it; often the
  // bytes a check-in's summary is split at, so that runs that look like a line's start occur.
  char typable() {
    static constexpr char splitting[] = " PRC-";
    if (c_.one_in(4)) return splitting[c_.below(5)];
    unsigned byte = 32 + c_.below(223);
    if (byte >= 127) ++byte;
    return static_cast<char>(byte);
  }
  // Mostly short; now and then as long as a typed line may be.
  std::string typed(std::size_t most = console::max_line_length) {
    std::size_t size = c_.one_in(8) ? most : std::min<std::size_t>(most, c_.below(14));
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += typable();
    return text;
  }
  std::string nonempty_typed() {
    std::string text = typed();
    return text.empty() ? std::string(1, typable()) : text;
  }
  std::string callsign_typed() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    for (unsigned i = 0, n = 3 + c_.below(5); i < n; ++i) text += letters[c_.below(36)];
    return text;
  }
  std::string dtg() {
    std::string text;
    for (std::size_t i = 0; i < dtg_size_; ++i) text += static_cast<char>('0' + c_.below(10));
    return text;
  }

  // A line of the list: its letter, "-", a number no other line holds (so that a handling
  // names one item only), then any typed bytes. A blank, a list letter and "-" inside would
  // read back from the log as the start of another line, as the listing prompt shows them;
  // the "-" of such a run is changed.
  std::string traffic_line(TrafficKind kind) {
    static constexpr char letters[] = "PRC";
    std::string line =
        std::string(1, letters[static_cast<int>(kind)]) + "-" + std::to_string(++lines_made_) + " ";
    line += typed(console::max_line_length - line.size());
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
      if (line[i - 1] == ' ' && traffic_kind_of(line.substr(i, 1)) && line[i + 1] == '-')
        line[i + 1] = '=';
    return line;
  }

  members::StationIdentity station() {
    std::string callsign = members::pad_callsign(callsign_typed());
    if (c_.one_in(3)) return {callsign, "???", "???", "???"};
    return {members::fit_to_width(callsign, members::callsign_field.width),
            members::fit_to_width(typed(), members::name_field.width),
            members::fit_to_width(typed(), members::location_field.width),
            members::fit_to_width(typed(), members::state_zip_field.width)};
  }

  // ---- The net.

  void open() {
    NetParameters& net = net_.header.net;
    net.net_designator = typed();
    net.net_call = typed();
    // An opening DTG shorter than seven characters stamps every event with all of it.
    net.opening_dtg = c_.one_in(10) ? typed(6) : "100800Z " + typed(12);
    net.ncs_callsign = callsign_typed();
    net.log_file_name = "N0110086.LOG";
    net.setup_time = {2026, 1, 10, 8, 0, 0, 0};
    net_.header.member_file = "N" + net.net_designator + ".DAT";
    dtg_size_ = std::min<std::size_t>(net.opening_dtg.size(), 7);
    net_.state.net = net;
    for (int i = 0; i < 12; ++i) stations_.push_back(station());
    members::StationIdentity ncs = stations_.front();
    ncs.callsign = members::pad_callsign(net.ncs_callsign);
    add(CheckIn{1, ncs.callsign, ncs, {}, net.opening_dtg.substr(0, dtg_size_), true});
  }

  void add(Event event) {
    std::string fault = event_fault(net_.state, event);
    if (!fault.empty()) throw std::logic_error("the maker made an event the net refuses: " + fault);
    netlog::apply(net_.state, event);
    net_.events.push_back(std::move(event));
  }

  // One event of a kind chosen at random: every kind has its maker, or this fails to compile.
  void step() {
    if ((fill_ && !net_.state.roster.full()) || c_.one_in(5)) return check_in();
    static const std::vector<Event> kinds = one_of_each_kind();
    std::visit(Overloaded{
                   [&](const CheckIn&) { check_in(); },
                   [&](const RogerBatch&) { add(RogerBatch{net_.state.roster.count()}); },
                   [&](const TrafficHandled&) { handle(); },
                   [&](const Comment&) {
                     add(Comment{first_with_callsign(), comment_text(), dtg()});
                   },
                   [&](const StationClosed&) {
                     add(StationClosed{first_with_callsign(), dtg()});
                   },
                   [&](const TrafficAdded&) { add_traffic(); },
                   [&](const CallsignCorrected&) {
                     add(CallsignCorrected{entry(), c_.one_in(4) ? station() : pick_station()});
                   },
                   [&](const NetClosed&) {
                     if (c_.one_in(6)) add(NetClosed{dtg()});
                   },
                   [&](const NetResumed&) { resume(); },
                   [&](const NcsHandedOver&) { resume(); },  // a hand-over follows a resumption
                   [&](const RosterRead&) { read_roster(); },
               },
               kinds[c_.below(static_cast<unsigned>(kinds.size()))]);
  }

  template <std::size_t... I>
  static std::vector<Event> one_of_each(std::index_sequence<I...>) {
    return {Event(std::in_place_index<I>)...};
  }
  static std::vector<Event> one_of_each_kind() {
    return one_of_each(std::make_index_sequence<std::variant_size_v<Event>>{});
  }

  const members::StationIdentity& pick_station() {
    return stations_[c_.below(static_cast<unsigned>(stations_.size()))];
  }
  int entry() { return 1 + static_cast<int>(c_.below(net_.state.roster.count())); }
  // The screens find a station by its callsign: the first entry that holds it.
  int first_with_callsign() {
    const NetRoster& roster = net_.state.roster;
    const std::string& callsign = roster.at(entry()).callsign;
    int n = 1;
    while (roster.at(n).callsign != callsign) ++n;
    return n;
  }
  std::string comment_text() {
    std::string text = nonempty_typed();
    return closes_net(text) ? "X" + text.substr(1) : text;
  }

  void check_in() {
    const NetState& s = net_.state;
    if (s.roster.full()) return;
    const members::StationIdentity& who = pick_station();
    std::vector<std::string> lines;
    std::array<int, 3> taken{};
    for (unsigned i = 0, n = fill_ ? 4 : c_.below(4); i < n; ++i) {
      auto kind = static_cast<TrafficKind>(c_.below(3));
      int& more = taken[static_cast<int>(kind)];
      if (s.list(kind).count() + more >= traffic_capacity) continue;  // the full list refuses
      ++more;
      lines.push_back(traffic_line(kind));
    }
    add(CheckIn{s.roster.count() + 1, who.callsign, who, lines, dtg(), false});
  }

  void handle() {
    auto kind = static_cast<TrafficKind>(c_.below(3));
    const TrafficList& list = net_.state.list(kind);
    if (list.count() == 0) return;
    int item = 1 + static_cast<int>(c_.below(list.count()));
    add(TrafficHandled{kind, item, nonempty_typed(), dtg()});
  }

  // A line of a list not full, or now and then one that names no list.
  void add_traffic() {
    auto kind = static_cast<TrafficKind>(c_.below(3));
    std::string line;
    if (c_.one_in(5) || net_.state.list(kind).full()) {
      line = nonempty_typed();
      if (traffic_kind_of(line)) line[0] = 'X';
    } else {
      line = traffic_line(kind);
    }
    add(TrafficAdded{first_with_callsign(), line, dtg()});
  }

  void resume() {
    std::string at = dtg();
    add(NetResumed{at});
    if (c_.one_in(2)) add(NcsHandedOver{nonempty_typed(), at});
  }

  // A page start as the roster page moves it: the top, or the first entry of a later page.
  void read_roster() {
    int pages = (net_.state.roster.count() + 3) / 4;
    int start = 1 + 4 * static_cast<int>(c_.below(static_cast<unsigned>(pages)));
    add(RosterRead{start, start == 1 && c_.one_in(2)});
  }

  Choices& c_;
  bool fill_;
  RandomNet net_;
  std::vector<members::StationIdentity> stations_;
  std::size_t dtg_size_ = 7;
  int lines_made_ = 0;
};

// ---- The round trips: each gives nothing when it holds, else what went wrong.

// The journal's lines read back: the same header, the same events.
inline std::optional<std::string> journal_round_trip(const RandomNet& net) {
  std::string bytes = journal_header_line(net.header);
  long seq = 0;
  for (const Event& event : net.events) bytes += journal_event_line(++seq, event);
  JournalReading reading = read_journal(bytes);
  if (!reading.ok()) return "the journal does not read: " + reading.fault;
  if (reading.nets.size() != 1) return "the journal reads as another number of nets";
  if (!(reading.nets[0].header == net.header)) return "the journal's header reads otherwise";
  const std::vector<Event>& read = reading.nets[0].events;
  if (read.size() != net.events.size()) return "the journal reads as another number of events";
  for (std::size_t i = 0; i < read.size(); ++i)
    if (!(read[i] == net.events[i]))
      return "event " + std::to_string(i + 1) + " (" + std::string(kind_name(net.events[i])) +
             ") reads back otherwise from the journal";
  NetState replayed;
  replayed.net = net.header.net;
  for (const Event& event : read) netlog::apply(replayed, event);
  if (!(replayed == net.state)) return "the journal's events replay to another state";
  return std::nullopt;
}

// What a log keeps of the events: a roster read writes no line, an added line that names no
// list leaves its text out (the record reads as an empty line), and a check-in's identity
// does not say where it was found.
inline std::vector<Event> as_the_log_keeps(const std::vector<Event>& events) {
  std::vector<Event> kept;
  for (Event event : events) {
    if (std::holds_alternative<RosterRead>(event)) continue;
    if (auto* added = std::get_if<TrafficAdded>(&event); added && !traffic_kind_of(added->line))
      added->line.clear();
    if (auto* check_in = std::get_if<CheckIn>(&event))
      check_in->identity_from = IdentitySource::member_file;
    kept.push_back(std::move(event));
  }
  return kept;
}

inline std::string log_of(const RandomNet& net) {
  NetState state;
  state.net = net.header.net;
  console::StringChannel out;
  for (const Event& event : net.events) apply_and_log(state, event, &out);
  return out.bytes();
}

// The log read back gives the events it keeps, which write the same log again and replay to
// the same roster, lists and roger position.
inline std::optional<std::string> log_round_trip(const RandomNet& net) {
  const std::string bytes = log_of(net);
  std::vector<NetReading> nets;
  try {
    LineReader lines(read_from(bytes), net.header.net.log_file_name,
                     LineReader::Ends::crlf_to_ctrl_z);
    read_log_nets(lines, [&](NetReading&& reading) { nets.push_back(std::move(reading)); });
  } catch (const ReadFault& fault) {
    return std::string("the log does not read: ") + fault.what();
  }
  if (nets.size() != 1) return "the log reads as another number of nets";
  const NetParameters& read_net = nets[0].net;
  const NetParameters& net_was = net.header.net;
  if (read_net.net_designator != net_was.net_designator || read_net.net_call != net_was.net_call ||
      read_net.opening_dtg != net_was.opening_dtg || read_net.ncs_callsign != net_was.ncs_callsign)
    return "the log's header reads otherwise";
  const std::vector<Event> kept = as_the_log_keeps(net.events);
  const std::vector<Event>& read = nets[0].events;
  for (std::size_t i = 0; i < std::min(read.size(), kept.size()); ++i)
    if (!(read[i] == kept[i]))
      return "event " + std::to_string(i + 1) + " of the log's (" +
             std::string(kind_name(kept[i])) + ") reads back otherwise";
  if (read.size() != kept.size()) return "the log reads as another number of events";
  RandomNet again{net.header, read, {}};
  if (log_of(again) != bytes) return "the log's events write another log";
  NetState replayed;
  replayed.net = net.header.net;
  for (const Event& event : read) netlog::apply(replayed, event);
  const NetState& s = net.state;
  if (!(replayed.roster == s.roster) || !(replayed.priority_list == s.priority_list) ||
      !(replayed.routine_list == s.routine_list) || !(replayed.contacts_list == s.contacts_list) ||
      replayed.last_rogered != s.last_rogered || replayed.closed != s.closed ||
      replayed.net.ncs_callsign != s.net.ncs_callsign)
    return "the log's events replay to another net";
  // The state the reader gives beside the events is theirs, exactly.
  NetState folded;
  folded.net = nets[0].net;
  for (const Event& event : read) netlog::apply(folded, event);
  if (nets[0].state && !(*nets[0].state == folded))
    return "the state the log's reader gives is not its events'";
  // The reader clears its state for the next net instead of making a new one.
  folded.clear();
  if (!(folded == NetState{})) return "a state cleared is not a fresh one";
  return std::nullopt;
}

}  // namespace netlog::testing
