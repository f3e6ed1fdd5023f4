#include "netops/netops.h"

namespace netops {

flow::ScreenId roger_batch(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace netops
