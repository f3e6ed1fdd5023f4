#include "stations/stations.h"

namespace stations {

flow::ScreenId close_net(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace stations
