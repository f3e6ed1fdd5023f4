#include "stations/stations.h"

namespace stations {

flow::ScreenId add_station_comment(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace stations
