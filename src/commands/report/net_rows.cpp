#include "commands/report/net_rows.h"

#include <array>
#include <variant>

#include "commands/report/form_text.h"
#include "netlog/log_records.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

std::string trimmed(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string()
                                         : std::string(text.substr(start, end - start + 1));
}

std::string joined(const std::vector<std::string>& lines, std::string_view between) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : std::string(between)) + line;
  return text;
}

// The rows of the net's events, replayed on a state so that each names its stations.
class RowsOfNet {
 public:
  explicit RowsOfNet(const netlog::NetReading& reading) { state_.net = reading.net; }

  std::vector<NetRow> rows(const netlog::NetReading& reading) {
    rows_.reserve(reading.events.size());  // at most a row an event
    for (const netlog::Event& event : reading.events) {
      take(event);
      netlog::apply(state_, event);
    }
    return std::move(rows_);
  }

 private:
  std::string callsign(int entry) const { return trimmed(state_.roster.at(entry).callsign); }
  std::string ncs() const { return trimmed(state_.net.ncs_callsign); }
  void add(NetRow::Kind kind, std::string_view dtg, std::string_view from, std::string_view to,
           std::string_view message) {
    rows_.push_back(
        {kind, utf8(time_with_zone(dtg)), utf8(dtg), utf8(from), utf8(to), utf8(message)});
  }
  // Each item's entry, whose callsign (as corrected by then) the handling names.
  void file(netlog::TrafficKind kind, int owner, std::string line) {
    owners_[static_cast<size_t>(kind)].push_back({owner, std::move(line)});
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
    if (e.net_control)
      return add(NetRow::Kind::opened, e.dtg, ncs(), "ALL",
                 "NET OPENED, NET DESIGNATOR " + state_.net.net_designator);
    add(NetRow::Kind::check_in, e.dtg, trimmed(e.identity.callsign), ncs(),
        e.traffic.empty() ? "CHECKED IN, NO TRAFFIC"
                          : "CHECKED IN WITH TRAFFIC: " + joined(e.traffic, " / "));
  }
  template <class E>
  void take(const E& e, Part<handling>) {
    const auto& [owner, line] = owners_[static_cast<size_t>(e.list)][e.item - 1];
    std::string from = callsign(owner);
    static constexpr std::array<const char*, 3> kinds = {"PRIORITY PASSED: ", "ROUTINE PASSED: ",
                                                         "CONTACT MADE: "};
    add(NetRow::Kind::traffic_handled, e.dtg, from, trimmed(e.passed_to),
        kinds[static_cast<size_t>(e.list)] + line);
  }
  template <class E>
  void take(const E& e, Part<added_traffic>) {
    if (!netlog::traffic_kind_of(e.line)) return;  // a line of no list changes nothing
    file(*netlog::traffic_kind_of(e.line), e.entry, e.line);
    add(NetRow::Kind::traffic_added, e.dtg, callsign(e.entry), ncs(),
        std::string(netlog::record_words(netlog::added_traffic_text)) + ": " + e.line);
  }
  template <class E>
  void take(const E& e, Part<comment>) {
    add(NetRow::Kind::comment, e.dtg, callsign(e.entry), ncs(), "COMMENT: " + e.text);
  }
  template <class E>
  void take(const E& e, Part<station_closing>) {
    add(NetRow::Kind::station_closed, e.dtg, callsign(e.entry), ncs(),
        netlog::station_closed_words);
  }
  template <class E>
  void take(const E& e, Part<correction>) {
    // A log gives the correction no time; its journal event has one.
    add(NetRow::Kind::corrected, e.dtg.value_or(""), trimmed(e.identity.callsign), ncs(),
        "CALLSIGN CORRECTED: ENTRY " + std::to_string(e.entry) + " WAS " + callsign(e.entry) +
            ", NOW " + trimmed(e.identity.callsign));
  }
  template <class E>
  void take(const E& e, Part<net_close>) {
    add(NetRow::Kind::closed, e.dtg, ncs(), "ALL", netlog::record_words(netlog::close_text));
  }
  template <class E>
  void take(const E& e, Part<net_notice>) {
    add(NetRow::Kind::net_notice, e.dtg, ncs(), "ALL", netlog::notice_words(state_, e, e.dtg));
  }
  template <class E>
  void take(const E& e, Part<hand_over>) {
    add(NetRow::Kind::ncs_changed, e.dtg, trimmed(e.callsign), "ALL",
        "NET CONTROL TAKEN OVER FROM " + ncs());
  }
  template <class E>
  void take(const E&, Part<nothing>) {}

  netlog::NetState state_;
  std::array<std::vector<std::pair<int, std::string>>, 3> owners_;
  std::vector<NetRow> rows_;
};

}  // namespace

std::vector<NetRow> rows_of_net(const netlog::NetReading& reading) {
  return RowsOfNet(reading).rows(reading);
}

}  // namespace commands
