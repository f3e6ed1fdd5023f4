#include "commands/report/net_rows.h"

#include <array>
#include <variant>

#include "commands/report/form_text.h"
#include "netlog/log_records.h"
#include "netlog/overloaded.h"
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
    using namespace netlog;
    std::visit(
        netlog::Overloaded{
            [&](const CheckIn& e) {
              for (const std::string& line : e.traffic)
                file(*traffic_kind_of(line), e.entry, line);
              if (e.net_control)
                return add(NetRow::Kind::opened, e.dtg, ncs(), "ALL",
                           "NET OPENED, NET DESIGNATOR " + state_.net.net_designator);
              add(NetRow::Kind::check_in, e.dtg, trimmed(e.identity.callsign), ncs(),
                  e.traffic.empty() ? "CHECKED IN, NO TRAFFIC"
                                    : "CHECKED IN WITH TRAFFIC: " + joined(e.traffic, " / "));
            },
            [&](const TrafficHandled& e) {
              const auto& [owner, line] = owners_[static_cast<size_t>(e.list)][e.item - 1];
              std::string from = callsign(owner);
              static constexpr std::array<const char*, 3> kinds = {
                  "PRIORITY PASSED: ", "ROUTINE PASSED: ", "CONTACT MADE: "};
              add(NetRow::Kind::traffic_handled, e.dtg, from, trimmed(e.passed_to), kinds[static_cast<size_t>(e.list)] + line);
            },
            [&](const TrafficAdded& e) {
              if (!traffic_kind_of(e.line)) return;  // a line of no list changes nothing
              file(*traffic_kind_of(e.line), e.entry, e.line);
              add(NetRow::Kind::traffic_added, e.dtg, callsign(e.entry), ncs(), std::string(netlog::record_words(netlog::added_traffic_text)) + ": " + e.line);
            },
            [&](const Comment& e) {
              add(NetRow::Kind::comment, e.dtg, callsign(e.entry), ncs(), "COMMENT: " + e.text);
            },
            [&](const StationClosed& e) {
              add(NetRow::Kind::station_closed, e.dtg, callsign(e.entry), ncs(), netlog::station_closed_words);
            },
            [&](const CallsignCorrected& e) {
              // A log gives the correction no time; its journal event has one.
              add(NetRow::Kind::corrected, e.dtg.value_or(""), trimmed(e.identity.callsign), ncs(),
                  "CALLSIGN CORRECTED: ENTRY " + std::to_string(e.entry) + " WAS " +
                      callsign(e.entry) + ", NOW " + trimmed(e.identity.callsign));
            },
            [&](const NetClosed& e) { add(NetRow::Kind::closed, e.dtg, ncs(), "ALL", netlog::record_words(netlog::close_text)); },
            [&](const NetResumed& e) {
              add(NetRow::Kind::resumed, e.dtg, ncs(), "ALL", netlog::record_words(netlog::resumed_text));
            },
            [&](const NcsHandedOver& e) {
              add(NetRow::Kind::ncs_changed, e.dtg, trimmed(e.callsign), "ALL",
                  "NET CONTROL TAKEN OVER FROM " + ncs());
            },
            [&](const RogerBatch&) {},
            [&](const RosterRead&) {},
        },
        event);
  }

  netlog::NetState state_;
  std::array<std::vector<std::pair<int, std::string>>, 3> owners_;
  std::vector<NetRow> rows_;
};

}  // namespace

std::vector<NetRow> rows_of_net(const netlog::NetReading& reading) {
  return RowsOfNet(reading).rows(reading);
}

}  // namespace commands
