#include "netlog/events.h"

#include <stdexcept>

#include "netlog/log_records.h"
#include "netlog/overloaded.h"

namespace netlog {
namespace {

RosterEntry& entry_at(NetState& state, int n) {
  if (n < 1 || n > state.roster.count()) throw std::out_of_range("no such entry");
  return state.roster.at(n);
}

void file_item(NetState& state, std::string_view line, std::string item) {
  std::optional<TrafficKind> kind = traffic_kind_of(line);
  if (!kind || !state.list(*kind).append(std::move(item)))
    throw std::out_of_range("traffic line not filed");
}

void apply_check_in(NetState& state, const CheckIn& e) {
  if (e.entry != state.roster.count() + 1) throw std::out_of_range("check-in out of order");
  RosterEntry entry{e.identity, {}, {}, e.dtg};
  for (const std::string& line : e.traffic) {
    std::string item;
    item.reserve(e.entered.size() + 1 + line.size());
    file_item(state, line, std::move(item.append(e.entered).append(" ").append(line)));
    entry.traffic_summary += summary_part(line);
  }
  if (e.net_control) {
    state.last_rogered = 1;
    state.pending_roger = 0;
  } else {
    entry.traffic_summary += summary_end;
    entry.status_line = check_in_status(e.dtg);
    state.pending_roger = 1;
  }
  state.roster.append(std::move(entry));
}

void apply_handled(NetState& state, const TrafficHandled& e) {
  TrafficList& list = state.list(e.list);
  if (e.item < 1 || e.item > list.count()) throw std::out_of_range("no such item");
  list.at(e.item).append(handling_clauses(e.list).item_clause).append(e.passed_to).append(" ").append(e.dtg);
}

void apply_added(NetState& state, const TrafficAdded& e) {
  RosterEntry& entry = entry_at(state, e.entry);
  // A line that names no list is recorded and changes nothing.
  if (!traffic_kind_of(e.line)) return;
  file_item(state, e.line, entry.callsign + e.line);
  entry.traffic_summary += " " + e.line;
}

void apply_corrected(NetState& state, const CallsignCorrected& e) {
  static_cast<members::StationIdentity&>(entry_at(state, e.entry)) = e.identity;
}

}  // namespace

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
  return const_cast<NetState&>(*this).list(kind);
}

std::string_view kind_name(const Event& event) { return event_kind_names[event.index()]; }

void apply(NetState& state, const Event& event) {
  std::visit(
      Overloaded{
          [&](const CheckIn& e) { apply_check_in(state, e); },
          [&](const RogerBatch& e) {
            state.pending_roger = 0;
            state.last_rogered = e.through;
          },
          [&](const TrafficHandled& e) { apply_handled(state, e); },
          [&](const Comment& e) { entry_at(state, e.entry).status_line += comment_mark(e.dtg); },
          [&](const StationClosed& e) {
            RosterEntry& entry = entry_at(state, e.entry);
            entry.status_line = closing_status(e.dtg);
            entry.closed_dtg = e.dtg;
          },
          [&](const TrafficAdded& e) { apply_added(state, e); },
          [&](const CallsignCorrected& e) { apply_corrected(state, e); },
          [&](const NetClosed&) { state.closed = true; },
          [&](const NetResumed&) {},
          [&](const NcsHandedOver& e) { state.net.ncs_callsign = e.callsign; },
          [&](const RosterRead& e) {
            if (e.roger_cleared) state.pending_roger = 0;
            state.roster_page_start = e.next_page_start;
          },
      },
      event);
}

bool applies_to(const NetState& state, const Event& event) {
  NetState copy = state;
  try {
    netlog::apply(copy, event);
  } catch (const std::out_of_range&) {
    return false;
  }
  return true;
}

}  // namespace netlog
