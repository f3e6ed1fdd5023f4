#include "netops/netops.h"

namespace netops {

flow::ScreenId show_command_list(flow::Program&) { return flow::ScreenId::restart; }

}  // namespace netops
