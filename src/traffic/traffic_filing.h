// Where a traffic line is filed: the rule the check-in and the adding of traffic share.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "flow/program.h"

namespace traffic {

// Where a traffic line goes: its list and the name the refusal message gives the list when it
// is full.
struct TrafficTarget {
  const netlog::TrafficList* list;
  const char* list_name;
};

// The list a traffic line is filed in, by the filing rule of the net's records; nothing for a
// line that names no list.
std::optional<TrafficTarget> traffic_target_for(const flow::Program& program,
                                                std::string_view line);
// The one line shown instead of filing a traffic line whose list is full.
std::string list_full_message(const TrafficTarget& target);

}  // namespace traffic
