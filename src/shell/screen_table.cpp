#include "shell/screen_table.h"

#include "maintenance/maintenance.h"
#include "netops/netops.h"
#include "netsetup/net_setup.h"
#include "shell/main_menu.h"
#include "stations/stations.h"

namespace shell {

using flow::ScreenId;

flow::ScreenFunction screen_for(ScreenId id) {
  switch (id) {
    case ScreenId::restart:
      return restart_program;
    case ScreenId::main_menu:
      return show_main_menu;
    case ScreenId::net_setup:
      return netsetup::net_setup;
    case ScreenId::roster_prompt:
      return netops::roster_prompt;
    case ScreenId::callsign_prompt:
      return netops::callsign_prompt;
    case ScreenId::enter_handling:
      return netops::enter_handling;
    case ScreenId::check_in_listing:
      return netops::check_in_listing;
    case ScreenId::roger_batch:
      return netops::roger_batch;
    case ScreenId::command_list:
      return netops::show_command_list;
    case ScreenId::roster_page:
      return netops::show_roster_page;
    case ScreenId::search_roster:
      return stations::search_roster;
    case ScreenId::add_station_comment:
      return stations::add_station_comment;
    case ScreenId::close_net:
      return stations::close_net;
    case ScreenId::priority_list:
    case ScreenId::routine_list:
    case ScreenId::contacts_list:
    case ScreenId::change_mistaken_callsign:
    case ScreenId::add_traffic:
    case ScreenId::close_station:
      // Not built yet: the key is ignored as an unknown key is, and the command line reprinted.
      return netops::roster_prompt;
    case ScreenId::maintenance_menu:
      return maintenance::maintenance_menu;
    case ScreenId::quit:
      break;
  }
  return restart_program;
}

void run_program(flow::Program& program) {
  flow::run_screens(program, ScreenId::restart, screen_for);
}

}  // namespace shell
