#include "stations/stations.h"

namespace stations {

std::string station_prompt(flow::Program&, std::string_view) { return {}; }
std::optional<int> find_roster_entry(const flow::NetRoster&, std::string_view) { return {}; }
flow::ScreenId report_not_found(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId return_to_roster_pause(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace stations
