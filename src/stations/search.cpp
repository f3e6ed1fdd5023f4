#include "stations/stations.h"

namespace stations {

flow::ScreenId search_roster(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace stations
