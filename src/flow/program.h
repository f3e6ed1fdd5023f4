// The program's state, everything that lives from one restart to the next, and the ids of
// the screens that the screen loop passes between. A screen is a function that draws, reads
// its keys and returns the id of the next screen; it never calls the next screen itself.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "members/licence_book.h"
#include "members/member_directory.h"
#include "netlog/net_state.h"
#include "netlog/resume.h"

namespace flow {

enum class ScreenId {
  restart,
  main_menu,
  net_setup,
  resume_offer,
  resume_net,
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

// The values the screens pass between them: the operator's current entry and the per-entry
// values of the roster prompt, the key just read, and file maintenance's table and printer
// page. None of them is part of the net.
struct ScreenScratch {
  std::string entry;
  members::FoundMember found_member;
  std::string traffic_summary;
  std::vector<std::string> traffic_lines;  // the check-in's lines, one by one as typed
  members::MemberTable maintenance;
  // File maintenance's last hard-copy answer and the line count of its printer page.
  std::string hard_copy;
  int printed_line_count = 0;
  console::Key key;
  // Enter with nothing pending shows the roster from the top; "L" goes on where it stopped.
  bool roster_from_top = false;
  // The net log a resume carries on, and the relief net control station taking over, if any.
  std::string resume_log;
  std::string resume_ncs;
  // The plan made for it before the screens (by the start-up's offer or the command line).
  std::optional<netlog::ResumePlan> resume_plan;
  // What the start-up did before the main menu, shown on it once (a net's log completed).
  std::string start_up_note;
};

// Everything a restart empties: the net (rebuilt exactly by replaying its journal), the member
// directory of this run, and the screens' scratch values, each its own part.
struct ProgramState : netlog::NetState, ScreenScratch {
  members::MemberDirectory directory;
  // The number of the journal's last event of this net.
  long journal_seq = 0;
};

struct Program : ProgramState {
  explicit Program(console::Console& c) : console(c) {}
  console::Console& console;
  // True until the start-up has looked for an open net to offer; a restart keeps it.
  bool offer_open_net = false;
  // The check-in aids at the callsign prompt and the listing: chosen on the command line,
  // kept across restarts.
  bool check_in_aids = false;
  // The licence database when there is one, asked by the check-in aids and, with
  // fill_from_licences, for a non-member's identity. Chosen at start, kept across restarts.
  const members::LicenceBook* licences = nullptr;
  bool fill_from_licences = false;

  // Empties every value of the program; the console stays.
  void reset() { static_cast<ProgramState&>(*this) = ProgramState{}; }
  console::PrintChannel& screen() { return console.display; }
  console::PrintChannel& printer() { return console.printer; }
  console::PrintChannel& log() { return console.log; }
  netlog::NetState& net_state() { return *this; }
  const netlog::NetState& net_state() const { return *this; }
  // True when the operator answered "Y" at set-up: every event is then also printed.
  bool printing() const { return net.printer_online == 1; }
};

using ScreenFunction = std::function<ScreenId(Program&)>;

// Runs screens from `first` until one returns quit; `screen_for` binds each id to its screen.
void run_screens(Program& program, ScreenId first,
                 const std::function<ScreenFunction(ScreenId)>& screen_for);

}  // namespace flow
