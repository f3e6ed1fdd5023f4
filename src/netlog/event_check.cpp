#include "netlog/event_check.h"

#include <array>

#include "members/member_record.h"
#include "netlog/log_records.h"
#include "text/line_length.h"

namespace netlog {
namespace {

using std::to_string;

std::string quoted(std::string_view field) {
  std::string text = "\"";
  return text.append(field).append("\"");
}

// A text typed at a prompt: at most a line's length.
std::string typed_fault(std::string_view field, const std::string& text) {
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

// A station's identity as the member directory gives it: a member's fields at their widths,
// or the callsign looked up and "???" three times. One filled from a licence keeps the
// callsign as it was typed.
std::string identity_fault(const members::StationIdentity& station, bool from_licence = false) {
  const auto& [callsign, name, location, state_zip] = station;
  if (std::string fault = typed_fault("callsign", callsign); !fault.empty()) return fault;
  if (name == "???" && location == "???" && state_zip == "???") return {};
  struct Width {
    std::string_view name;
    const std::string& value;
    std::size_t width;
  };
  const std::array<Width, 4> fields{{{"callsign", callsign, members::callsign_field.width},
                                     {"name", name, members::name_field.width},
                                     {"location", location, members::location_field.width},
                                     {"state_zip", state_zip, members::state_zip_field.width}}};
  for (const Width& field : fields)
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

std::string first_fault(std::initializer_list<std::string> faults) {
  for (const std::string& fault : faults)
    if (!fault.empty()) return fault;
  return {};
}

// The check a field declares, of its value in the event.
template <class E, class Value, Check C>
std::string value_fault(const NetState& state, const E& event, const Field<E, Value, C>& field) {
  const Value& value = event.*(field.member);
  const std::string_view name = field.name;
  if constexpr (C == Check::none) {
    return {};
  } else if constexpr (C == Check::typed) {
    return typed_fault(name, value);
  } else if constexpr (C == Check::dtg) {
    return dtg_fault(state, value);
  } else if constexpr (C == Check::held_entry) {
    if (value >= 1 && value <= state.roster.count()) return {};
    return quoted(name) + " is " + to_string(value) + ", past the roster's last entry (" +
           to_string(state.roster.count()) + ")";
  } else if constexpr (C == Check::next_entry) {
    if (value == state.roster.count() + 1) return {};
    return quoted(name) + " is " + to_string(value) + ", not the next entry (" +
           to_string(state.roster.count() + 1) + ")";
  } else if constexpr (C == Check::last_entry) {
    if (value == state.roster.count()) return {};
    return quoted(name) + " is " + to_string(value) + ", not the roster's last entry (" +
           to_string(state.roster.count()) + ")";
  } else if constexpr (C == Check::listed_item) {
    int count = state.list(event.list).count();
    if (value >= 1 && value <= count) return {};
    return quoted(name) + " is " + to_string(value) + ", past the list's last item (" +
           to_string(count) + ")";
  } else if constexpr (C == Check::page_start) {
    // The roster's pages hold four entries; a page read through to the end goes back to the top.
    if (value == 1 || (value % 4 == 1 && value <= state.roster.count())) return {};
    return quoted(name) + " is " + to_string(value) +
           ", not the first entry of a page of " + to_string(state.roster.count()) + " entries";
  } else {
    static_assert(C == Check::member_identity);
    return identity_fault(value);
  }
}

// The fields' checks in their order, then the kind's own rule across its values.
template <class E>
std::string kind_fault(const NetState& state, const E& event) {
  std::string fault;
  std::apply([&](const auto&... f) { ((fault.empty() ? fault = value_fault(state, event, f) : fault), ...); },
             E::fields());
  if constexpr (requires { event.fault_in(state); })
    if (fault.empty()) fault = event.fault_in(state);
  return fault;
}

}  // namespace

// The values of a check-in besides its entry: only the first is the net control station's,
// which lists no traffic, and the items begin with the callsign as the prompt took it, the
// roster's identity with the member found for it: the two are one callsign.
std::string CheckIn::fault_in(const NetState& state) const {
  if (net_control != (entry == 1))
    return net_control ? "\"net_control\" is true for an entry after the first"
                       : "\"net_control\" is false for the first entry";
  if (entered != identity.callsign) return "\"entered\" is not the check-in's \"callsign\"";
  if (net_control && !traffic.empty()) return "\"traffic\" is not empty for the net control station";
  return first_fault({dtg_fault(state, dtg),
                      identity_fault(identity, identity_from == IdentitySource::licences),
                      traffic_fault(state, *this)});
}

std::string TrafficAdded::fault_in(const NetState& state) const {
  std::optional<TrafficKind> kind = traffic_kind_of(line);
  if (kind && state.list(*kind).full()) return "\"line\" is filed in a list that is full";
  return {};
}

// Only the roster's last page goes back to the top.
std::string RosterRead::fault_in(const NetState&) const {
  if (roger_cleared && next_page_start != 1)
    return "\"roger_cleared\" is true for a page that is not the roster's last";
  return {};
}

std::string event_fault(const NetState& state, const Event& event) {
  if (state.roster.count() == 0 && !std::holds_alternative<CheckIn>(event))
    return "an event before the net control station's check-in";
  return std::visit([&](const auto& e) { return kind_fault(state, e); }, event);
}

}  // namespace netlog
