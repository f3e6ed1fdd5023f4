#include "netsetup/net_setup.h"

namespace netsetup {

flow::ScreenId net_setup(flow::Program&) { return flow::ScreenId::restart; }

std::string log_file_name(const console::ClockReading&, std::string_view) { return {}; }

}  // namespace netsetup
