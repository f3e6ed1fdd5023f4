#include "commands/report/net_rows.h"

#include <array>
#include <variant>

#include "commands/report/form_text.h"
#include "netlog/log_records.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string_view trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

// The field made of the parts, each through its PC glyphs, in the room the field has.
void set(std::string& field, std::initializer_list<std::string_view> parts) {
  field.clear();
  for (std::string_view part : parts) console::append_cp437_as_utf8(field, part);
}

}  // namespace

// The rows of the net's events, replayed on a state so that each names its stations.
class NetRows::Replay {
 public:
  std::span<NetRow> rows(const netlog::NetReading& reading) {
    state_ = netlog::NetState{};
    state_.net = reading.net;
    for (auto& owners : owners_) owners.clear();
    used_ = 0;
    for (const netlog::Event& event : reading.events) {
      take(event);
      netlog::apply(state_, event);
    }
    return std::span<NetRow>(rows_).first(used_);  // the rows past them keep their room
  }
  const netlog::NetState& state() const { return state_; }

 private:
  std::string_view callsign(int entry) const { return trimmed(state_.roster.at(entry).callsign); }
  std::string_view ncs() const { return trimmed(state_.net.ncs_callsign); }
  // The next row, in the room a row had before; `message` is set by the caller.
  NetRow& add(NetRow::Kind kind, std::string_view dtg, std::string_view from,
              std::string_view to) {
    if (used_ == rows_.size()) rows_.emplace_back();
    NetRow& row = rows_[used_++];
    row.kind = kind;
    set(row.time, {time_view(dtg)});
    set(row.dtg, {dtg});
    set(row.from, {from});
    set(row.to, {to});
    return row;
  }
  // "102330Z" -> "2330Z", as time_with_zone gives it.
  static std::string_view time_view(std::string_view dtg) {
    return dtg.size() < 2 ? std::string_view() : dtg.substr(2, 5);
  }
  // Each item's entry, whose callsign (as corrected by then) the handling names.
  void file(netlog::TrafficKind kind, int owner, std::string_view line) {
    owners_[static_cast<size_t>(kind)].push_back({owner, line});
  }

  void take(const netlog::Event& event) {
    std::visit([&](const auto& e) { take(e, netlog::report_part<std::decay_t<decltype(e)>>); },
               event);
  }

  // The row of each part of the reports; every part is named, none is left to a default.
  using enum netlog::Reported;
  template <netlog::Reported R>
  using Part = netlog::ReportPart<R>;

  template <class E>
  void take(const E& e, Part<check_in>) {
    for (const std::string& line : e.traffic) file(*netlog::traffic_kind_of(line), e.entry, line);
    if (e.net_control) {
      NetRow& row = add(NetRow::Kind::opened, e.dtg, ncs(), "ALL");
      return set(row.message, {"NET OPENED, NET DESIGNATOR ", state_.net.net_designator});
    }
    NetRow& row = add(NetRow::Kind::check_in, e.dtg, trimmed(e.identity.callsign), ncs());
    if (e.traffic.empty()) return set(row.message, {"CHECKED IN, NO TRAFFIC"});
    set(row.message, {"CHECKED IN WITH TRAFFIC: "});
    for (size_t i = 0; i < e.traffic.size(); ++i) {
      if (i > 0) row.message += " / ";
      console::append_cp437_as_utf8(row.message, e.traffic[i]);
    }
  }
  template <class E>
  void take(const E& e, Part<handling>) {
    const auto& [owner, line] = owners_[static_cast<size_t>(e.list)][e.item - 1];
    static constexpr std::array<std::string_view, 3> kinds = {
        "PRIORITY PASSED: ", "ROUTINE PASSED: ", "CONTACT MADE: "};
    NetRow& row = add(NetRow::Kind::traffic_handled, e.dtg, callsign(owner), trimmed(e.passed_to));
    set(row.message, {kinds[static_cast<size_t>(e.list)], line});
  }
  template <class E>
  void take(const E& e, Part<added_traffic>) {
    if (!netlog::traffic_kind_of(e.line)) return;  // a line of no list changes nothing
    file(*netlog::traffic_kind_of(e.line), e.entry, e.line);
    NetRow& row = add(NetRow::Kind::traffic_added, e.dtg, callsign(e.entry), ncs());
    set(row.message, {netlog::record_words(netlog::added_traffic_text), ": ", e.line});
  }
  template <class E>
  void take(const E& e, Part<comment>) {
    NetRow& row = add(NetRow::Kind::comment, e.dtg, callsign(e.entry), ncs());
    set(row.message, {"COMMENT: ", e.text});
  }
  template <class E>
  void take(const E& e, Part<station_closing>) {
    NetRow& row = add(NetRow::Kind::station_closed, e.dtg, callsign(e.entry), ncs());
    set(row.message, {netlog::station_closed_words});
  }
  template <class E>
  void take(const E& e, Part<correction>) {
    // A log gives the correction no time; its journal event has one.
    std::string_view now = trimmed(e.identity.callsign);
    NetRow& row = add(NetRow::Kind::corrected, e.dtg.value_or(""), now, ncs());
    set(row.message, {"CALLSIGN CORRECTED: ENTRY ", std::to_string(e.entry), " WAS ",
                      callsign(e.entry), ", NOW ", now});
  }
  template <class E>
  void take(const E& e, Part<net_close>) {
    NetRow& row = add(NetRow::Kind::closed, e.dtg, ncs(), "ALL");
    set(row.message, {netlog::record_words(netlog::close_text)});
  }
  template <class E>
  void take(const E& e, Part<net_notice>) {
    NetRow& row = add(NetRow::Kind::net_notice, e.dtg, ncs(), "ALL");
    set(row.message, {netlog::notice_words(state_, e, e.dtg)});
  }
  template <class E>
  void take(const E& e, Part<hand_over>) {
    NetRow& row = add(NetRow::Kind::ncs_changed, e.dtg, trimmed(e.callsign), "ALL");
    set(row.message, {"NET CONTROL TAKEN OVER FROM ", ncs()});
  }
  template <class E>
  void take(const E&, Part<nothing>) {}

  netlog::NetState state_;
  std::array<std::vector<std::pair<int, std::string_view>>, 3> owners_;
  std::vector<NetRow> rows_;
  size_t used_ = 0;
};

NetRows::NetRows() : replay_(std::make_unique<Replay>()) {}
NetRows::~NetRows() = default;

std::span<NetRow> NetRows::rows_of(const netlog::NetReading& reading) {
  return replay_->rows(reading);
}

const netlog::NetState& NetRows::state() const { return replay_->state(); }

std::vector<NetRow> rows_of_net(const netlog::NetReading& reading) {
  NetRows replay;
  std::span<NetRow> rows = replay.rows_of(reading);
  return std::vector<NetRow>(std::make_move_iterator(rows.begin()),
                             std::make_move_iterator(rows.end()));
}

}  // namespace commands
