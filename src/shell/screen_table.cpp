#include "shell/screen_table.h"

#include "maintenance/maintenance.h"
#include "netops/netops.h"
#include "netsetup/net_setup.h"
#include "shell/main_menu.h"
#include "shell/resume_offer.h"
#include "stations/stations.h"
#include "traffic/traffic.h"

namespace shell {

using flow::ScreenId;

namespace {

// The three list screens are one screen with the kind as its argument.
flow::ScreenFunction traffic_screen(netlog::TrafficKind kind) {
  return [kind](flow::Program& program) { return traffic::show_traffic_list(program, kind); };
}

}  // namespace

flow::ScreenFunction screen_for(ScreenId id) {
  switch (id) {
    case ScreenId::restart:
      return restart_program;
    case ScreenId::main_menu:
      return [](flow::Program& program) {
        // The start-up looks for an open net to offer before the first main menu.
        return program.offer_open_net ? offer_resume(program) : show_main_menu(program);
      };
    case ScreenId::resume_offer:
      return offer_resume;
    case ScreenId::resume_net:
      return netsetup::resume_net;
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
      return traffic_screen(netlog::TrafficKind::Priority);
    case ScreenId::routine_list:
      return traffic_screen(netlog::TrafficKind::Routine);
    case ScreenId::contacts_list:
      return traffic_screen(netlog::TrafficKind::Contacts);
    case ScreenId::change_mistaken_callsign:
      return stations::change_mistaken_callsign;
    case ScreenId::add_traffic:
      return stations::add_traffic;
    case ScreenId::close_station:
      return stations::close_station;
    case ScreenId::maintenance_menu:
      return maintenance::maintenance_menu;
    case ScreenId::quit:
      break;
  }
  return restart_program;
}

void run_program(flow::Program& program, const std::string& start_up_note) {
  program.offer_open_net = true;
  // The restart empties the scratch values, the note among them: it is set after it.
  restart_program(program);
  program.start_up_note = start_up_note;
  flow::run_screens(program, ScreenId::main_menu, screen_for);
}

void resume_program(flow::Program& program, const std::string& log_name,
                    const std::string& ncs_callsign, std::optional<netlog::ResumePlan> plan) {
  program.resume.log = log_name;
  program.resume.ncs = ncs_callsign;
  program.resume.plan = std::move(plan);
  flow::run_screens(program, ScreenId::resume_net, screen_for);
}

}  // namespace shell
