#include "shell/resume_offer.h"

#include <algorithm>

#include "netlog/closed_logs.h"
#include "netlog/log_rebuild.h"
#include "netops/last_event.h"
#include "platform/fatal_error.h"
#include "shell/configuration.h"
#include "text/numeric.h"

namespace shell {
namespace {

// True when another running copy of the program holds the log open.
bool held_by_another_copy(const console::Disk& disk, const std::string& log_name) {
  // Opening the log is itself the test: a PlatformFault counts as held. A probe that succeeds is
  // closed at once, so this copy keeps no hold on the log while the question is up.
  console::TextFileWriter probe;
  try {
    probe.open(disk, log_name);
  } catch (const console::PlatformFault&) {
    return true;
  }
  probe.close();
  return false;
}

// Below the question and the last event: a log to be rebuilt.
constexpr int rebuilt_row = 13;

void show_offer(flow::Program& program, const netlog::ResumePlan& plan) {
  Colours colours = read_configuration(program.console.disk);
  program.console.screen.set_colours(colours.foreground, colours.background);
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line("                       AN OPEN NET IS ON THIS DISK").line();
  out.text("     Log File:     ").text(plan.log_name).end_line();
  out.text("     Net Call:     ").text(plan.header.net.net_call).end_line();
  out.text("     Opening DTG:  ").text(plan.header.net.opening_dtg).end_line();
  out.text("     Check-Ins:    ").text(console::format_number(plan.check_ins)).end_line();
  out.line();
  out.text("     Resume This Net <Y/N> ");
  // Below the question, the cursor staying at it: how old the net is, for a net that may
  // have been taken over on another machine since.
  program.console.screen.write_at(11, 6,
                                  netops::last_event_line(plan, program.console.clock.now()));
}

void show_rebuild_due(flow::Program& program, const netlog::LogRebuild& rebuild) {
  program.console.screen.write_at(
      rebuilt_row, 6, rebuild.log_name + " lacks lines its journal holds: Y rebuilds it first");
}

}  // namespace

OfferedNet net_to_offer(const console::Disk& disk) {
  netlog::OpenNets found = netlog::find_open_nets(disk);
  netlog::name_closed_logs(disk, found);
  std::vector<netlog::LogRebuild> rebuilds = netlog::plan_rebuilt_logs(disk, found);
  OfferedNet offered;
  for (const netlog::OpenNet* closed : found.closed_in_journal())
    if (!held_by_another_copy(disk, closed->log_name)) offered.to_complete.push_back(*closed->check.plan);
  if (const netlog::OpenNet* damaged = found.damaged()) {
    offered.damaged = *damaged;
    return offered;
  }
  const netlog::OpenNet* newest = found.newest();
  if (!newest || !newest->check.plan) return offered;
  // A log that is gone is held by no copy (and the probe would make it).
  if (disk.exists(newest->log_name) && held_by_another_copy(disk, newest->log_name)) return offered;
  offered.plan = newest->check.plan;
  for (netlog::LogRebuild& rebuild : rebuilds)
    if (rebuild.log_name == newest->log_name) offered.rebuild = std::move(rebuild);
  return offered;
}

namespace {

// A net closed in its journal whose log lacks the close: its last lines are written, as the
// net's close would have written them.
std::string complete_closed_nets(flow::Program& program, const OfferedNet& offered) {
  std::string note;
  for (const netlog::ResumePlan& plan : offered.to_complete) {
    console::TextFileWriter log;
    try {
      log.open(program.console.disk, plan.log_name);
      log.append_durably(plan.missing_log_lines);
      log.close();
    } catch (const console::PlatformFault& fault) {
      note = fault.report();
      continue;
    }
    netlog::remember_closed_log(program.console.disk, plan.log_name);
    if (note.empty()) note = plan.log_name + ": the net was closed; the log's last lines are written";
  }
  return note;
}

// A journal that cannot be read stops the offer: the net it belongs to may be the newest.
void show_damaged(flow::Program& program, const netlog::OpenNet& net) {
  Colours colours = read_configuration(program.console.disk);
  program.console.screen.set_colours(colours.foreground, colours.background);
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line("                  A DAMAGED NET JOURNAL IS ON THIS DISK").line();
  out.text("     Log File:     ").text(net.log_name).end_line();
  out.text("     Journal:      ").text(netlog::journal_name(net.log_name)).end_line().line();
  out.line(net.check.fault).line();
  out.line("     No net is offered until the journal is mended or moved away.").line();
  out.text("     Press any key for the main menu ");
}

}  // namespace

flow::ScreenId offer_resume(flow::Program& program) {
  program.offer_open_net = false;
  OfferedNet offered = net_to_offer(program.console.disk);
  std::string completed = complete_closed_nets(program, offered);
  if (!completed.empty()) program.start_up_note = completed;
  if (offered.damaged) {
    show_damaged(program, *offered.damaged);
    program.key = program.console.wait_key();
    return flow::ScreenId::main_menu;
  }
  if (!offered.plan) return flow::ScreenId::main_menu;
  const netlog::ResumePlan& plan = *offered.plan;
  show_offer(program, plan);
  if (offered.rebuild) show_rebuild_due(program, *offered.rebuild);
  for (;;) {
    program.key = program.console.wait_key();
    if (program.key.is('N')) return flow::ScreenId::main_menu;
    if (program.key.is('Y')) {
      // As a resume does: the log rebuilt first, and the ready screen says so.
      if (offered.rebuild) {
        try {
          netlog::write_rebuilt_log(program.console.disk, *offered.rebuild);
        } catch (const console::PlatformFault& fault) {
          program.start_up_note = fault.report();
          return flow::ScreenId::main_menu;
        }
        program.resume.notes = {netlog::rebuilt_log_note(offered.rebuild->log_name)};
      }
      program.resume.log = plan.log_name;
      program.resume.plan = std::move(offered.plan);
      return flow::ScreenId::resume_net;
    }
  }
}

}  // namespace shell
