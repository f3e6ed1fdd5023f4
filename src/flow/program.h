// The program's state, everything that lives from one restart to the next, and the ids of
// the screens that the screen loop passes between. A screen is a function that draws, reads
// its keys and returns the id of the next screen; it never calls the next screen itself.
#pragma once
#include <functional>
#include <string>

#include "console/console.h"
#include "flow/fixed_table.h"
#include "members/member_directory.h"

namespace flow {

enum class ScreenId {
  restart,
  main_menu,
  net_setup,
  roster_prompt,
  callsign_prompt,
  enter_handling,
  check_in_listing,
  roger_batch,
  command_list,
  roster_page,
  priority_list,
  routine_list,
  contacts_list,
  change_mistaken_callsign,
  add_station_comment,
  add_traffic,
  search_roster,
  close_station,
  close_net,
  maintenance_menu,
  quit,
};

inline constexpr int roster_capacity = 51;
inline constexpr int traffic_capacity = 51;

// The values fixed at net set-up and kept for the whole net.
struct NetParameters {
  std::string net_designator;
  std::string net_call;
  std::string opening_dtg;
  std::string current_dtg;
  std::string log_file_name;
  std::string ncs_callsign;
  int printer_online = 0;
  // The system time when the opening DTG was typed: the running DTG's day and hour are the
  // typed ones moved on by the hours the clock has passed since.
  console::ClockReading setup_time;
};

struct RosterEntry {
  std::string callsign;
  std::string name;
  std::string location;
  std::string state_zip;
  std::string traffic_summary;
  std::string status_line;
  // The DTG the station checked in at; the status line loses it when the station is closed.
  std::string check_in_dtg = {};
};

using NetRoster = FixedTable<RosterEntry, roster_capacity>;
using TrafficList = FixedTable<std::string, traffic_capacity>;

enum class TrafficKind { Priority, Routine, Contacts };

// Everything a restart empties.
struct ProgramState {
  int foreground_colour = 0;
  int background_colour = 0;
  NetParameters net;
  members::MemberDirectory directory;
  NetRoster roster;
  TrafficList priority_list;
  TrafficList routine_list;
  TrafficList contacts_list;
  int last_rogered = 0;
  int pending_roger = 0;
  int roster_page_start = 1;
  // The operator's current entry and the per-entry values of the roster prompt.
  std::string entry;
  members::FoundMember found_member;
  std::string traffic_summary;
  std::string status_line;
  members::MemberTable maintenance;
  // File maintenance's last hard-copy answer and the line count of its printer page.
  std::string hard_copy;
  int printed_line_count = 0;
  console::Key key;
};

struct Program : ProgramState {
  explicit Program(console::Console& c) : console(c) {}
  console::Console& console;
  // The check-in aids at the callsign prompt and the listing: chosen on the command line,
  // kept across restarts.
  bool check_in_aids = false;

  // Empties every value of the program; the console stays.
  void reset() { static_cast<ProgramState&>(*this) = ProgramState{}; }
  console::PrintChannel& screen() { return console.display; }
  console::PrintChannel& printer() { return console.printer; }
  console::PrintChannel& log() { return console.log; }
  // True when the operator answered "Y" at set-up: every event is then also printed.
  bool printing() const { return net.printer_online == 1; }
};

using ScreenFunction = std::function<ScreenId(Program&)>;

// Runs screens from `first` until one returns quit; `screen_for` binds each id to its screen.
void run_screens(Program& program, ScreenId first,
                 const std::function<ScreenFunction(ScreenId)>& screen_for);

}  // namespace flow
