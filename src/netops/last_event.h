// How old an open net is, for the operator deciding whether to carry it on: the DTG of its
// journal's last event and the time from it to now, both on the net's own running DTG, so
// that a net taken over elsewhere shows as old ("LAST EVENT 031847Z - 2 H 13 MIN AGO").
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/disk.h"
#include "netlog/net_state.h"

namespace netops {

// The minutes from one DTG to a later one (day, hour and minutes, the first six characters);
// a later day below the earlier one lies in the next month, whose previous month has
// `days_in_earlier_month` days. Nothing when either is not a DTG.
std::optional<long> minutes_between_dtgs(std::string_view earlier, std::string_view later,
                                         int days_in_earlier_month);

// "LAST EVENT 031847Z - 2 H 13 MIN AGO"; without the age when it is not known.
std::string last_event_text(std::string_view dtg, std::optional<long> minutes_ago);

// The line for the log's net: its journal's last event that carries a DTG, its age at `now`.
// Empty when the journal does not read.
std::string last_event_line(const console::Disk& disk, std::string_view log_name,
                            const netlog::NetParameters& net, const console::ClockReading& now);

}  // namespace netops
