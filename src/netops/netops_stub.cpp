/*
 * Gives the net's screen functions bodies that do no work: each ignores the program and returns
 * ScreenId::restart, so no roster, page position or pending roger changes, and command_for answers
 * that no entry is a command.
 */
#include "netops/netops.h"

namespace netops {

flow::ScreenId roster_prompt(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId callsign_prompt(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId enter_handling(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId check_in_listing(flow::Program&) { return flow::ScreenId::restart; }
void record_check_in(flow::Program&) {}
flow::ScreenId roger_batch(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId show_command_list(flow::Program&) { return flow::ScreenId::restart; }
flow::ScreenId show_roster_page(flow::Program&) { return flow::ScreenId::restart; }
std::optional<flow::ScreenId> command_for(std::string_view) { return std::nullopt; }

}  // namespace netops
