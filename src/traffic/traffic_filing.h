// Where a traffic line is filed: the rule the check-in and the adding of traffic share.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "flow/program.h"

namespace traffic {

// Where a traffic line goes: its list, the blanks before it in the check-in's summary, and
// the name the refusal message gives the list when it is full.
struct TrafficTarget {
  const netlog::TrafficList* list;
  const char* summary_indent;
  const char* list_name;
};

// The list a traffic line is filed in by its first character, exactly as typed ("P", "R" or
// "C"); nothing for any other line.
std::optional<TrafficTarget> traffic_target_for(const flow::Program& program,
                                                std::string_view line);
// The one line shown instead of filing a traffic line whose list is full.
std::string list_full_message(const TrafficTarget& target);

}  // namespace traffic
