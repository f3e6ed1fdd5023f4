#include "traffic/traffic_filing.h"

namespace traffic {

std::optional<TrafficTarget> traffic_target_for(const flow::Program& program,
                                                std::string_view line) {
  if (line.empty()) return std::nullopt;
  switch (line.front()) {
    case 'P':
      return TrafficTarget{&program.priority_list, " ", "PRIORITY"};
    case 'R':
      return TrafficTarget{&program.routine_list, "  ", "ROUTINE"};
    case 'C':
      return TrafficTarget{&program.contacts_list, "   ", "CONTACTS"};
    default:
      return std::nullopt;
  }
}

std::string list_full_message(const TrafficTarget& target) {
  return std::string(">>> ") + target.list_name + " LIST FULL (51 ITEMS), LINE NOT FILED <<<";
}

}  // namespace traffic
