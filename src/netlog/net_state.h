// The net as data: the values fixed at set-up and everything the net's events change (the
// roster with its summaries and status lines, the three traffic lists with their handling
// clauses, the roger position). Replaying a net's journal rebuilds this value exactly.
#pragma once
#include <cstddef>
#include <string>

#include "members/member_record.h"
#include "netlog/fixed_table.h"
#include "platform/clock.h"

namespace netlog {

inline constexpr int roster_capacity = 51;
inline constexpr int traffic_capacity = 51;

// The values fixed at net set-up and kept for the whole net.
// The running DTG's day, hour, minutes and zone letter; an opening DTG shorter than that
// stamps the events with all of it.
inline constexpr std::size_t dtg_width = 7;

struct NetParameters {
  std::string net_designator;
  std::string net_call;
  std::string opening_dtg;
  std::string current_dtg;
  std::string log_file_name;
  std::string ncs_callsign;
  int printer_online = 0;
  // The system time when the opening DTG was typed: the running DTG's day and hour are the
  // typed ones moved on by the hours the clock has passed since.
  console::ClockReading setup_time;

  friend bool operator==(const NetParameters&, const NetParameters&) = default;
};

// A station checked in: who it is (as the member directory gave it), its traffic summary and
// its status line.
struct RosterEntry : members::StationIdentity {
  std::string traffic_summary;
  std::string status_line;
  // The DTG the station checked in at; the status line loses it when the station is closed.
  std::string check_in_dtg = {};
  // The DTG the station was closed at; empty while it is not closed.
  std::string closed_dtg = {};

  friend bool operator==(const RosterEntry&, const RosterEntry&) = default;
};

using NetRoster = FixedTable<RosterEntry, roster_capacity>;
using TrafficList = FixedTable<std::string, traffic_capacity>;

enum class TrafficKind { Priority, Routine, Contacts };

struct NetState {
  NetParameters net;
  NetRoster roster;
  TrafficList priority_list;
  TrafficList routine_list;
  TrafficList contacts_list;
  int last_rogered = 0;
  int pending_roger = 0;
  int roster_page_start = 1;
  // True once the net's close record is written.
  bool closed = false;

  // Back to a net not yet set up; the roster and the lists keep their room (FixedTable::clear).
  void clear();

  TrafficList& list(TrafficKind kind);
  const TrafficList& list(TrafficKind kind) const;

  friend bool operator==(const NetState&, const NetState&) = default;
};

}  // namespace netlog
