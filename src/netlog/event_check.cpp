#include "netlog/event_check.h"

#include <array>

#include "members/member_record.h"
#include "netlog/log_records.h"
#include "netlog/overloaded.h"
#include "text/line_length.h"

namespace netlog {
namespace {

using std::to_string;

std::string quoted(const char* field) { return std::string("\"") + field + "\""; }

// A text typed at a prompt: at most a line's length.
std::string typed_fault(const char* field, const std::string& text) {
  if (text.size() <= console::max_line_length) return {};
  return quoted(field) + " is " + to_string(text.size()) + " characters long, more than a line (" +
         to_string(console::max_line_length) + ")";
}

// Every event is stamped with the running DTG, as long as the opening DTG's first seven.
std::string dtg_fault(const NetState& state, const std::string& dtg) {
  std::size_t length = std::min<std::size_t>(state.net.opening_dtg.size(), 7);
  if (dtg.size() == length) return {};
  return "\"dtg\" is " + to_string(dtg.size()) + " characters long, not " + to_string(length);
}

std::string entry_fault(const NetState& state, int entry) {
  if (entry >= 1 && entry <= state.roster.count()) return {};
  return "\"entry\" is " + to_string(entry) + ", past the roster's last entry (" +
         to_string(state.roster.count()) + ")";
}

// A station's identity as the member directory gives it: a member's fields at their widths,
// or the callsign looked up and "???" three times. One filled from a licence keeps the
// callsign as it was typed.
std::string identity_fault(const members::StationIdentity& station, bool from_licence = false) {
  const auto& [callsign, name, location, state_zip] = station;
  if (std::string fault = typed_fault("callsign", callsign); !fault.empty()) return fault;
  if (name == "???" && location == "???" && state_zip == "???") return {};
  struct Field {
    const char* name;
    const std::string& value;
    std::size_t width;
  };
  const std::array<Field, 4> fields{{{"callsign", callsign, members::callsign_field.width},
                                     {"name", name, members::name_field.width},
                                     {"location", location, members::location_field.width},
                                     {"state_zip", state_zip, members::state_zip_field.width}}};
  for (const Field& field : fields)
    if (field.value.size() != field.width && !(from_licence && &field == &fields[0]))
      return quoted(field.name) + " is " + to_string(field.value.size()) +
             " characters long, not a member's " + to_string(field.width) + " nor \"???\"";
  return {};
}

std::string traffic_fault(const NetState& state, const CheckIn& e) {
  std::array<int, 3> filed{};
  for (const std::string& line : e.traffic) {
    if (std::string fault = typed_fault("traffic", line); !fault.empty()) return fault;
    std::optional<TrafficKind> kind = traffic_kind_of(line);
    if (!kind) return "\"traffic\" holds a line that names no list: \"" + line.substr(0, 20) + "\"";
    int& n = filed[static_cast<std::size_t>(*kind)];
    if (state.list(*kind).count() + ++n > traffic_capacity)
      return "\"traffic\" holds more lines than the list has room for";
  }
  return {};
}

std::string check_in_fault(const NetState& state, const CheckIn& e) {
  if (e.entry != state.roster.count() + 1)
    return "\"entry\" is " + to_string(e.entry) + ", not the next entry (" +
           to_string(state.roster.count() + 1) + ")";
  if (e.net_control != (e.entry == 1))
    return e.net_control ? "\"net_control\" is true for an entry after the first"
                         : "\"net_control\" is false for the first entry";
  // The items of the lists begin with the callsign as the prompt took it, the roster's
  // identity with the member found for it: the two are one callsign.
  if (e.entered != e.identity.callsign) return "\"entered\" is not the check-in's \"callsign\"";
  if (e.net_control && !e.traffic.empty()) return "\"traffic\" is not empty for the net control station";
  for (const std::string& fault : {dtg_fault(state, e.dtg),
                                   identity_fault(e.identity,
                                                  e.identity_from == IdentitySource::licences),
                                   traffic_fault(state, e)})
    if (!fault.empty()) return fault;
  return {};
}

std::string handled_fault(const NetState& state, const TrafficHandled& e) {
  int count = state.list(e.list).count();
  if (e.item < 1 || e.item > count)
    return "\"item\" is " + to_string(e.item) + ", past the list's last item (" +
           to_string(count) + ")";
  if (std::string fault = typed_fault("passed_to", e.passed_to); !fault.empty()) return fault;
  return dtg_fault(state, e.dtg);
}

std::string added_fault(const NetState& state, const TrafficAdded& e) {
  for (const std::string& fault :
       {entry_fault(state, e.entry), typed_fault("line", e.line), dtg_fault(state, e.dtg)})
    if (!fault.empty()) return fault;
  std::optional<TrafficKind> kind = traffic_kind_of(e.line);
  if (kind && state.list(*kind).full()) return "\"line\" is filed in a list that is full";
  return {};
}

// The roster's pages hold four entries; a page read through to the end goes back to the top.
std::string roster_read_fault(const NetState& state, const RosterRead& e) {
  int start = e.next_page_start;
  if (start != 1 && (start % 4 != 1 || start > state.roster.count()))
    return "\"next_page_start\" is " + to_string(start) + ", not the first entry of a page of " +
           to_string(state.roster.count()) + " entries";
  if (e.roger_cleared && start != 1)
    return "\"roger_cleared\" is true for a page that is not the roster's last";
  return {};
}

std::string first_fault(std::initializer_list<std::string> faults) {
  for (const std::string& fault : faults)
    if (!fault.empty()) return fault;
  return {};
}

}  // namespace

std::string event_fault(const NetState& state, const Event& event) {
  if (state.roster.count() == 0 && !std::holds_alternative<CheckIn>(event))
    return "an event before the net control station's check-in";
  return std::visit(
      Overloaded{
          [&](const CheckIn& e) { return check_in_fault(state, e); },
          [&](const RogerBatch& e) -> std::string {
            if (e.through == state.roster.count()) return {};
            return "\"through\" is " + to_string(e.through) + ", not the roster's last entry (" +
                   to_string(state.roster.count()) + ")";
          },
          [&](const TrafficHandled& e) { return handled_fault(state, e); },
          [&](const Comment& e) {
            return first_fault({entry_fault(state, e.entry), typed_fault("text", e.text),
                                dtg_fault(state, e.dtg)});
          },
          [&](const StationClosed& e) {
            return first_fault({entry_fault(state, e.entry), dtg_fault(state, e.dtg)});
          },
          [&](const TrafficAdded& e) { return added_fault(state, e); },
          [&](const CallsignCorrected& e) {
            return first_fault({entry_fault(state, e.entry),
                                identity_fault(e.identity)});
          },
          [&](const NetClosed& e) { return dtg_fault(state, e.dtg); },
          [&](const NetResumed& e) { return dtg_fault(state, e.dtg); },
          [&](const NcsHandedOver& e) {
            return first_fault({typed_fault("callsign", e.callsign), dtg_fault(state, e.dtg)});
          },
          [&](const RosterRead& e) { return roster_read_fault(state, e); },
      },
      event);
}

}  // namespace netlog
