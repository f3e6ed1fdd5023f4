#include <string>

#include "flow/member_file_stop.h"
#include "flow/net_record.h"
#include "members/member_directory.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "netops/last_event.h"
#include "netops/running_dtg.h"
#include "netsetup/net_setup.h"
#include "platform/fatal_error.h"

namespace netsetup {
namespace {

// The plan made before, where the files are as it found them now that the log is locked.
bool plan_still_holds(flow::Program& program) {
  const std::optional<netlog::ResumePlan>& plan = program.resume.plan;
  console::Console& c = program.console;
  if (!plan || plan->log_name != program.resume.log || c.log.size() != plan->log_bytes) return false;
  std::string journal = netlog::journal_name(program.resume.log);
  return c.disk.kind(journal) == console::FileKind::regular &&
         c.disk.open(journal, console::OpenMode::read)->size() == plan->journal_bytes;
}

// The log is locked before it is read for the plan, so that no other copy can write between.
netlog::ResumePlan lock_and_plan(flow::Program& program) {
  console::Console& c = program.console;
  c.log.open(c.disk, program.resume.log);
  if (plan_still_holds(program) && !program.resume.plan->closed) {
    netlog::ResumePlan plan = std::move(*program.resume.plan);
    program.resume.plan.reset();
    return plan;
  }
  program.resume.plan.reset();
  netlog::ResumeCheck check = netlog::check_resume(c.disk, program.resume.log);
  if (!check.plan || check.plan->closed) {
    c.log.close();
    throw console::PlatformFault(check.plan ? "the net is closed" : check.fault,
                                 check.plan ? program.resume.log : "");
  }
  return std::move(*check.plan);
}

// The net as its journal left it, with this run's printer answer and clock.
netlog::NetState state_taken_over(flow::Program& program, const netlog::ResumePlan& plan,
                                  int printer_online) {
  netlog::NetState state = plan.state;
  netlog::NetParameters& net = state.net;
  net.printer_online = printer_online;
  net.current_dtg = netops::running_dtg(net.opening_dtg.substr(0, 7), net.opening_dtg,
                                        net.setup_time, program.console.clock.now());
  return state;
}

// A last journal line torn inside its write is cut off, its bytes kept beside the journal
// (after any kept before) before the journal is shortened, so that nothing is lost.
std::string cut_torn_line(flow::Program& program, const netlog::ResumePlan& plan) {
  if (plan.torn.empty()) return {};
  const console::Disk& disk = program.console.disk;
  const std::string journal = netlog::journal_name(plan.log_name);
  const std::string kept = netlog::torn_name(journal);
  std::string bytes = disk.exists(kept) ? disk.read_all(kept, netlog::resume_read_limit) : "";
  disk.replace_atomically(kept, bytes + plan.torn, journal);
  std::unique_ptr<console::OpenFile> file = disk.open(journal, console::OpenMode::append);
  file->truncate(plan.journal_size);
  file->sync();
  return journal + " ended inside a line: cut off, kept in " + kept;
}

}  // namespace

flow::ScreenId resume_net(flow::Program& program) {
  program.console.screen.clear();
  program.screen().line().line("                       PROGRAM INITIALIZATION").line();
  if (const std::optional<netlog::ResumePlan>& planned = program.resume.plan)
    program.console.screen.write_at(24, 6,
                                    netops::last_event_line(*planned, program.console.clock.now()));
  const int printer_online = ask_printer_online(program);
  netlog::ResumePlan plan = lock_and_plan(program);
  program.directory = flow::require_end_record(
      program,
      members::load_member_directory(program.console.disk, plan.header.net.net_designator));
  // A stop between the journal and the log left the last event's lines out of the log.
  program.console.log.append_durably(plan.missing_log_lines);
  const std::string torn_note = cut_torn_line(program, plan);
  flow::resume_journal(program, state_taken_over(program, plan, printer_online), plan.last_seq);
  const std::string dtg = program.net.current_dtg;
  flow::record(program, netlog::NetResumed{dtg});
  if (!program.resume.ncs.empty())
    flow::record(program, netlog::NcsHandedOver{program.resume.ncs, dtg});
  show_ready(program);
  for (const std::string& note : program.resume.notes) program.screen().line(note);
  program.resume.notes.clear();
  if (!torn_note.empty()) program.screen().line(torn_note);
  return flow::ScreenId::roster_prompt;
}

}  // namespace netsetup
