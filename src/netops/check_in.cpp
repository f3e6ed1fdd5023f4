#include "netops/netops.h"

namespace netops {

flow::ScreenId check_in_listing(flow::Program&) { return flow::ScreenId::restart; }
void record_check_in(flow::Program&) {}

}  // namespace netops
