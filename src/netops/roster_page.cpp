#include "netops/netops.h"

namespace netops {

flow::ScreenId show_roster_page(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace netops
