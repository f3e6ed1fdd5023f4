#include "netlog/events.h"

#include <stdexcept>

#include "netlog/log_records.h"

namespace netlog {
namespace {

RosterEntry& entry_at(NetState& state, int n) {
  if (n < 1 || n > state.roster.count()) throw std::out_of_range("no such entry");
  return state.roster.at(n);
}

void file_item(NetState& state, std::string_view line, std::string item) {
  std::optional<TrafficKind> kind = traffic_kind_of(line);
  // The kind is tested first because it selects the list; append's false result means the line was
  // not taken.
  if (!kind || !state.list(*kind).append(std::move(item)))
    throw std::out_of_range("traffic line not filed");
}

}  // namespace

void CheckIn::apply_to(NetState& state) const {
  if (entry != state.roster.count() + 1) throw std::out_of_range("check-in out of order");
  RosterEntry checked_in{identity, {}, {}, dtg};
  std::string& summary = checked_in.traffic_summary;
  std::size_t length = summary_end.size();
  for (const std::string& line : traffic) length += 3 + line.size();
  summary.reserve(length);
  for (const std::string& line : traffic) {
    std::string item;
    item.reserve(entered.size() + 1 + line.size());
    file_item(state, line, std::move(item.append(entered).append(" ").append(line)));
    append_summary_part(summary, line);
  }
  if (net_control) {
    state.last_rogered = 1;
    state.pending_roger = 0;
  } else {
    summary.append(summary_end);
    checked_in.status_line = check_in_status(dtg);
    state.pending_roger = 1;
  }
  state.roster.append(std::move(checked_in));
}

void TrafficHandled::apply_to(NetState& state) const {
  TrafficList& items = state.list(list);
  if (item < 1 || item > items.count()) throw std::out_of_range("no such item");
  std::string& text = items.at(item);
  std::string_view clause = handling_clauses(list).item_clause;
  text.reserve(text.size() + clause.size() + passed_to.size() + 1 + dtg.size());
  text.append(clause).append(passed_to).append(" ").append(dtg);
}

void Comment::apply_to(NetState& state) const {
  append_comment_mark(entry_at(state, entry).status_line, dtg);
}

void StationClosed::apply_to(NetState& state) const {
  RosterEntry& closed = entry_at(state, entry);
  closed.status_line = closing_status(dtg);
  closed.closed_dtg = dtg;
}

void TrafficAdded::apply_to(NetState& state) const {
  RosterEntry& added_to = entry_at(state, entry);
  // A line that names no list is recorded and changes nothing.
  if (!traffic_kind_of(line)) return;
  file_item(state, line, added_to.callsign + line);
  added_to.traffic_summary += " " + line;
}

void CallsignCorrected::apply_to(NetState& state) const {
  static_cast<members::StationIdentity&>(entry_at(state, entry)) = identity;
}

void NetState::clear() {
  net = {};
  roster.clear();
  priority_list.clear();
  routine_list.clear();
  contacts_list.clear();
  last_rogered = 0;
  pending_roger = 0;
  roster_page_start = 1;
  closed = false;
}

TrafficList& NetState::list(TrafficKind kind) {
  switch (kind) {
    case TrafficKind::Priority:
      return priority_list;
    case TrafficKind::Routine:
      return routine_list;
    case TrafficKind::Contacts:
      break;
  }
  return contacts_list;
}

const TrafficList& NetState::list(TrafficKind kind) const {
  // The other overload only selects a member and writes nothing, so the cast lets both share one
  // switch.
  return const_cast<NetState&>(*this).list(kind);
}

std::string_view kind_name(const Event& event) { return event_kind_names[event.index()]; }

namespace {
std::optional<std::string_view> stamp(const std::string& dtg) { return dtg; }
std::optional<std::string_view> stamp(const std::optional<std::string>& dtg) {
  if (!dtg) return std::nullopt;
  return *dtg;
}
}  // namespace

std::optional<std::string_view> dtg_of(const Event& event) {
  return std::visit(
      [](const auto& e) -> std::optional<std::string_view> {
        if constexpr (requires { e.dtg; })
          return stamp(e.dtg);
        else
          return std::nullopt;
      },
      event);
}

// Each kind declares how it changes the state.
void apply(NetState& state, const Event& event) {
  std::visit([&](const auto& e) { e.apply_to(state); }, event);
}

bool applies_to(const NetState& state, const Event& event) {
  // A check-in can throw after some of its lines are filed, so the trial must not run on the
  // caller's state.
  NetState copy = state;
  try {
    // Event is a std::variant, so an unqualified call would also bring in std::apply by
    // argument-dependent lookup.
    netlog::apply(copy, event);
  } catch (const std::out_of_range&) {
    return false;
  }
  return true;
}

}  // namespace netlog
