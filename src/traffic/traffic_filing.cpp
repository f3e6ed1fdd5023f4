#include "traffic/traffic_filing.h"

#include "netlog/log_records.h"

namespace traffic {

std::optional<TrafficTarget> traffic_target_for(const flow::Program& program,
                                                std::string_view line) {
  static constexpr const char* list_names[] = {"PRIORITY", "ROUTINE", "CONTACTS"};
  std::optional<netlog::TrafficKind> kind = netlog::traffic_kind_of(line);
  if (!kind) return std::nullopt;
  return TrafficTarget{&program.net_state().list(*kind), list_names[static_cast<int>(*kind)]};
}

std::string list_full_message(const TrafficTarget& target) {
  return std::string(">>> ") + target.list_name + " LIST FULL (51 ITEMS), LINE NOT FILED <<<";
}

}  // namespace traffic
