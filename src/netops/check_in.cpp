#include <string>

#include "console/line_entry.h"
#include "netlog/identity_lines.h"
#include "netlog/log_records.h"
#include "flow/net_record.h"
#include "members/member_directory.h"
#include "netops/check_in_aids.h"
#include "netops/licence_texts.h"
#include "netops/netops.h"
#include "traffic/traffic_filing.h"

namespace netops {
namespace {

using flow::ScreenId;
using traffic::TrafficTarget;

void show_listing_screen(flow::Program& program, std::string_view aid) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line().line().line();
  out.text("    ").text(program.entry).text(":    ");
  out.text(program.check_in.traffic_summary).end_line();
  out.line();
  out.line("LISTING: <P->riority   <R->outine   <C->ontacts   <ENTER>=Done/No Traffic");
  show_listing_aid(program, aid);
}

// Takes the line into the check-in's traffic and summary; false when its list has no room
// left for it (the lines already taken counted).
bool take_traffic_line(flow::Program& program, const TrafficTarget& target,
                       const std::string& line) {
  int taken = 0;
  for (const std::string& earlier : program.check_in.traffic_lines)
    if (earlier.front() == line.front()) ++taken;
  if (target.list->count() + taken >= target.list->capacity) return false;
  program.check_in.traffic_lines.push_back(line);
  program.check_in.traffic_summary += netlog::summary_part(line);
  return true;
}

void show_check_in(console::PrintChannel& out, int n, const netlog::RosterEntry& e) {
  out.line();
  netlog::print_identity_line(out, {.number = n, .gap = netlog::NumberGap::callsign_column}, e);
  out.text(" ").zone().text(e.traffic_summary).end_line();
  out.line(e.status_line);
}

}  // namespace

ScreenId check_in_listing(flow::Program& program) {
  const std::string aid = listing_aid_text(program);
  show_listing_screen(program, aid);
  for (;;) {
    std::string line = console::enter_whole_line(program.console, " ?", listing_aid(program, aid));
    std::optional<TrafficTarget> target = traffic::traffic_target_for(program, line);
    if (!target) break;
    // A refused line leaves the screen as it is, so the message stays above the next prompt.
    if (take_traffic_line(program, *target, line)) {
      show_listing_screen(program, aid);
    } else {
      program.screen().line(traffic::list_full_message(*target));
      hide_listing_aid(program);
    }
  }
  record_check_in(program, false);
  return ScreenId::roster_prompt;
}

// A station in no member record takes its licence's identity when the net fills from the
// licences; the event says so, for the journal to mark.
netlog::IdentitySource fill_from_licence(flow::Program& program) {
  members::FoundMember& found = program.check_in.found_member;
  if (!program.fill_from_licences || program.licences == nullptr || found.name != "???")
    return netlog::IdentitySource::member_file;
  members::LicenceAnswer answer = program.licences->look_up(program.entry);
  if (!answer.licence) return netlog::IdentitySource::member_file;
  found = identity_from_licence(found.callsign, *answer.licence);
  return netlog::IdentitySource::licences;
}

netlog::CheckIn check_in_event(flow::Program& program, int entry, const std::string& dtg,
                               bool net_control) {
  flow::CheckInScratch& c = program.check_in;
  c.found_member = members::lookup_member(program.directory, program.entry);
  netlog::IdentitySource from = fill_from_licence(program);
  return netlog::CheckIn{entry, program.entry, c.found_member, c.traffic_lines, dtg,
                         net_control, from};
}

void show_recorded_check_in(flow::Program& program) {
  int n = program.roster.count();
  const netlog::RosterEntry& entry = program.roster.at(n);
  program.console.screen.clear();
  show_check_in(program.screen(), n, entry);
}

void record_check_in(flow::Program& program, bool net_control) {
  // The callsign prompt refuses a check-in the roster has no room for, so this never fails.
  if (program.roster.full()) return;
  flow::record(program, check_in_event(program, program.roster.count() + 1,
                                       program.net.current_dtg, net_control));
  show_recorded_check_in(program);
}

}  // namespace netops
