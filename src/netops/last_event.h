// How old an open net is, for the operator deciding whether to carry it on: the DTG of its
// journal's last event and the time from it to now, both on the net's own running DTG, so
// that a net taken over elsewhere shows as old ("LAST EVENT 031847Z - 2 H 13 MIN AGO").
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "netlog/net_state.h"
#include "platform/clock.h"
#include "netlog/resume.h"

namespace netops {

// The minutes from one DTG to a later one (day, hour and minutes, the first six characters);
// a later day below the earlier one lies in the next month, whose previous month has
// `days_in_earlier_month` days. Nothing when either is not a DTG.
std::optional<long> minutes_between_dtgs(std::string_view earlier, std::string_view later,
                                         int days_in_earlier_month);

// The minutes from the event stamped `dtg` to `now`: the clock's minutes since the net's
// set-up less the event's minutes into the net on its DTG. The clock alone measures a long
// absence (a DTG names no month); the DTGs alone place the event in the net. An event stamped
// before the set-up's DTG (the net control station's check-in keeps the typed minutes) is at
// the set-up, and a clock behind the one that wrote the journal (another machine's) shows the
// event as just now. Nothing when the DTGs or the set-up time are not known.
std::optional<long> minutes_ago(std::string_view dtg, const netlog::NetParameters& net,
                                const console::ClockReading& now);

// "LAST EVENT 031847Z - 2 H 13 MIN AGO"; without the age when it is not known.
std::string last_event_text(std::string_view dtg, std::optional<long> minutes_ago);

// The line for the planned net: its journal's last event that carries a DTG, its age at
// `now`. Empty when no event carries one.
std::string last_event_line(const netlog::ResumePlan& plan, const console::ClockReading& now);

}  // namespace netops
