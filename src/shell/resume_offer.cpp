/*
 * Finds a net that can be carried on and turns the operator's answer into the next screen. The
 * newest open log is narrowed down by the journal check and by a probe for another holder, and
 * what is left is the plan the question shows. Y leaves the log's name in the program for the
 * resume screen to pick up.
 */
#include "shell/resume_offer.h"

#include "console/fatal_error.h"
#include "console/numeric.h"
#include "shell/configuration.h"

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
}

}  // namespace

std::optional<netlog::ResumePlan> net_to_offer(const console::Disk& disk) {
  std::optional<std::string> log = netlog::newest_open_log(disk);
  if (!log) return std::nullopt;
  netlog::ResumeCheck check = netlog::check_resume(disk, *log);
  // The probe stands last so that the log is opened only for a plan whose net is still open.
  if (!check.plan || check.plan->closed || held_by_another_copy(disk, *log)) return std::nullopt;
  return check.plan;
}

flow::ScreenId offer_resume(flow::Program& program) {
  // Lowered before anything can return, because the main menu's entry in the screen table comes
  // back here for as long as the flag is up.
  program.offer_open_net = false;
  std::optional<netlog::ResumePlan> plan = net_to_offer(program.console.disk);
  if (!plan) return flow::ScreenId::main_menu;
  show_offer(program, *plan);
  // A key other than N or Y is dropped and the question stays as drawn.
  for (;;) {
    program.key = program.console.wait_key();
    if (program.key.is('N')) return flow::ScreenId::main_menu;
    if (program.key.is('Y')) {
      program.resume_log = plan->log_name;
      return flow::ScreenId::resume_net;
    }
  }
}

}  // namespace shell
