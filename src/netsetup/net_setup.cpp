#include "netsetup/net_setup.h"

#include <string>

#include "console/line_entry.h"
#include "flow/banner.h"
#include "flow/member_file_stop.h"
#include "flow/net_record.h"
#include "members/member_directory.h"
#include "netlog/log_records.h"
#include "netops/netops.h"
#include "platform/fatal_error.h"

namespace netsetup {

int ask_printer_online(flow::Program& program) {
  auto& out = program.screen();
  for (;;) {
    // A key other than Y or N asks again below, without clearing the screen.
    flow::print_banner(out);
    out.line("         ***  ALL INPUTS TO PROGRAM MUST BE IN UPPER-CASE ***").line();
    out.text("     Page Printer On-Line <Y/N> ");
    program.key = program.console.wait_key();
    if (program.key.is('Y')) {
      out.text("   ").text("Set Printer To TOP-OF-FORM").end_line().line();
      return 1;
    }
    if (program.key.is('N')) {
      out.end_line();
      return 0;
    }
  }
}

void show_ready(flow::Program& program) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line().line("                 READY FOR NET OPERATIONS").line();
  flow::print_banner(out);
}

namespace {

// Prints a header line on paper when the printer is on-line.
void print_header_line(flow::Program& program, const netlog::NetParameters& net,
                       netlog::HeaderLine line, std::string_view value) {
  if (net.printer_online == 1)
    netlog::write_header_line(program.printer(), netlog::Layout::paper, line, value);
}

// The values of the net as typed, the member directory, the log file and the paper's title
// and header. The net starts from these values when its first event is recorded.
netlog::NetParameters take_net_values(flow::Program& program, int printer_online) {
  netlog::NetParameters net;
  net.printer_online = printer_online;
  net.net_designator = console::enter_item(program.console, "     Net Designator <31ABC> ");
  program.directory = flow::require_end_record(
      program, members::load_member_directory(program.console.disk, net.net_designator));
  if (net.printer_online == 1) netlog::write_paper_title(program.printer());
  print_header_line(program, net, netlog::HeaderLine::net_designator, net.net_designator);
  net.net_call = console::enter_item(program.console, "     Net Call <CALLX/1> ");
  print_header_line(program, net, netlog::HeaderLine::net_call, net.net_call);
  net.opening_dtg = console::enter_item(program.console, "     Opening DTG <100800Z JAN 88> ");
  net.current_dtg = net.opening_dtg.substr(0, 7);
  net.setup_time = program.console.clock.now();
  print_header_line(program, net, netlog::HeaderLine::opening_dtg, net.opening_dtg);
  net.log_file_name = log_file_name(program.console.clock.now(), net.opening_dtg);
  program.console.log.open(program.console.disk, net.log_file_name);
  net.ncs_callsign = console::enter_item(program.console, "     Net Control Station <CALLX> ");
  print_header_line(program, net, netlog::HeaderLine::net_control_station, net.ncs_callsign);
  return net;
}

// Entry 1, with neither traffic summary nor status line; it is never rogered. It is the
// journal's first event, and the log's header follows its record.
void check_in_net_control(flow::Program& program, const netlog::NetParameters& net) {
  program.entry = members::pad_callsign(net.ncs_callsign);
  program.check_in = {};
  flow::start_journal(program, net, netops::check_in_event(program, 1, net.current_dtg, true));
  netops::show_recorded_check_in(program);
}

// The disk's fault for a file another running copy holds.
constexpr std::string_view held_by_another_copy = "in use by another copy of the program";

// One net runs in a directory at a time: a log that another running copy holds is refused
// before the printer is asked for, not after the values are typed. A log that cannot be
// locked for another reason (read-only, not a file) holds no running net.
void refuse_when_another_copy_runs_a_net(const console::Disk& disk) {
  for (const console::DirectoryEntry& entry : disk.list("N*.LOG")) {
    if (entry.is_directory) continue;
    try {
      disk.lock_for_edit(entry.name);
    } catch (const console::PlatformFault& fault) {
      if (fault.fault() == held_by_another_copy) throw;
    }
  }
}

}  // namespace

flow::ScreenId net_setup(flow::Program& program) {
  refuse_when_another_copy_runs_a_net(program.console.disk);
  program.console.screen.clear();
  program.screen().line().line("                       PROGRAM INITIALIZATION").line();
  const int printer_online = ask_printer_online(program);
  check_in_net_control(program, take_net_values(program, printer_online));
  show_ready(program);
  return flow::ScreenId::roster_prompt;
}

std::string log_file_name(const console::ClockReading& date, std::string_view opening_dtg) {
  std::string month{static_cast<char>('0' + date.month / 10),
                    static_cast<char>('0' + date.month % 10)};
  char year_digit = static_cast<char>('0' + date.year % 10);
  return "N" + month + std::string(opening_dtg.substr(0, 4)) + year_digit + ".LOG";
}

}  // namespace netsetup
