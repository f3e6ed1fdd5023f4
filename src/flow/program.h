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
#include "netlog/events.h"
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

// File maintenance's values: the member file it loaded and the designator that names it,
// the last hard-copy answer and the line count of its printer page.
struct MaintenanceScratch {
  members::MemberTable table;
  std::string designator;
  std::string hard_copy;
  int printed_line_count = 0;
};

// The check-in being entered: the member found for the callsign, and the traffic lines taken
// so far, one by one as typed, with the summary they make.
struct CheckInScratch {
  members::FoundMember found_member;
  std::string traffic_summary;
  std::vector<std::string> traffic_lines;
};

// The net a resume carries on: its log, the relief net control station taking over, if any,
// and the plan made for it before the screens (by the start-up's offer or the command line).
struct ResumeChoice {
  std::string log;
  std::string ncs;
  std::optional<netlog::ResumePlan> plan;
  // What was done to the files before the screens (a log rebuilt from its journal), one
  // line each, said when the net is ready.
  std::vector<std::string> notes;
};

// The values the screens pass between them, each group kept by the screens that use it.
// None of them is part of the net.
struct ScreenScratch {
  // The operator's current entry and the key just read, at whichever screen asked.
  std::string entry;
  console::Key key;
  CheckInScratch check_in;
  MaintenanceScratch maintenance;
  // Enter with nothing pending shows the roster from the top; "L" goes on where it stopped.
  bool roster_from_top = false;
  ResumeChoice resume;
  // What the start-up did before the main menu, shown on it once (a net's log completed).
  std::string start_up_note;
};

// Everything a restart empties but the net: the member directory of this run and the
// screens' scratch values.
struct ProgramState : ScreenScratch {
  members::MemberDirectory directory;
};

class Program;
namespace testing {
// The net's state for a test to set up directly, without recording events. It is defined in
// the test support library, which the program does not link.
netlog::NetState& writable_net_state(Program& program);
}  // namespace testing

// The program: the console, this run's values, and the net's state. The screens see the
// net's state read-only, through the views below; only the functions of net_record.h change
// it, by recording an event (or by starting, resuming or following a net's journal, and by
// moving the running DTG with the clock).
class Program : public ProgramState {
 public:
  explicit Program(console::Console& c) : console(c) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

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

 private:
  // Declared before the views that refer into it.
  netlog::NetState net_state_;
  // The number of the journal's last event of this net.
  long journal_seq_ = 0;

 public:
  // The net's state, whole or by its parts under their own names.
  const netlog::NetState& net_state() const { return net_state_; }
  const netlog::NetParameters& net = net_state_.net;
  const netlog::NetRoster& roster = net_state_.roster;
  const netlog::TrafficList& priority_list = net_state_.priority_list;
  const netlog::TrafficList& routine_list = net_state_.routine_list;
  const netlog::TrafficList& contacts_list = net_state_.contacts_list;
  const int& last_rogered = net_state_.last_rogered;
  const int& pending_roger = net_state_.pending_roger;
  const int& roster_page_start = net_state_.roster_page_start;

  // Empties every value of the program, the net included; the console stays.
  void reset() {
    static_cast<ProgramState&>(*this) = ProgramState{};
    net_state_ = {};
    journal_seq_ = 0;
  }
  console::PrintChannel& screen() { return console.display; }
  console::PrintChannel& printer() { return console.printer; }
  console::PrintChannel& log() { return console.log; }
  // True when the operator answered "Y" at set-up: every event is then also printed.
  bool printing() const { return net.printer_online == 1; }

 private:
  friend void start_journal(Program&, const netlog::NetParameters&, const netlog::Event&);
  friend void resume_journal(Program&, netlog::NetState, long);
  friend void record(Program&, const netlog::Event&);
  friend void start_followed_net(Program&, const netlog::NetParameters&);
  friend void apply_followed_event(Program&, const netlog::Event&, console::PrintChannel*);
  friend void set_current_dtg(Program&, std::string);
  friend netlog::NetState& testing::writable_net_state(Program&);
};

using ScreenFunction = std::function<ScreenId(Program&)>;

// Runs screens from `first` until one returns quit; `screen_for` binds each id to its screen.
void run_screens(Program& program, ScreenId first,
                 const std::function<ScreenFunction(ScreenId)>& screen_for);

}  // namespace flow
