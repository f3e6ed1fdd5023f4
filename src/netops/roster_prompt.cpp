#include "netops/netops.h"

namespace netops {

flow::ScreenId roster_prompt(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId callsign_prompt(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId enter_handling(flow::Program&) { return flow::ScreenId::restart; }
std::optional<flow::ScreenId> command_for(std::string_view) { return std::nullopt; }

}  // namespace netops
