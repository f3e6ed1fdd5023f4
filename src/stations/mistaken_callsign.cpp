#include "console/line_entry.h"
#include "console/numeric.h"
#include "console/print_channel.h"
#include "netlog/identity_lines.h"
#include "members/member_directory.h"
#include "flow/net_record.h"
#include "stations/stations.h"

namespace stations {
namespace {

constexpr int lines_above_prompt = 5;

constexpr netlog::IdentityLead logged_lead(int n) {
  return {.number = n, .gap = netlog::NumberGap::zone};
}

void print_mistaken_entry(flow::Program& program, int n) {
  const netlog::RosterEntry& entry = program.roster.at(n);
  auto& out = program.printer();
  out.line("* MISTAKEN ENTRY ").line(" ");
  netlog::IdentityLead lead = logged_lead(n);
  lead.indent = "    ";
  netlog::print_identity_line(out, lead, entry);
  out.line(" ");
  if (!entry.traffic_summary.empty()) out.text("    ").text(entry.traffic_summary).end_line();
  out.text("    ").text(entry.status_line).end_line();
  out.line(" ");
}

// The entry number typed, when it names an entry; a number too large for the count (or for
// any count) is simply out of range.
std::optional<int> ask_entry_number(flow::Program& program) {
  program.console.screen.clear();
  auto& out = program.screen();
  for (int i = 0; i < lines_above_prompt; ++i) out.end_line();
  int count = program.roster.count();
  std::string prompt =
      "MISTAKEN CALLSIGN Check-In NUMBER <1 - " + console::format_number(count) + "> ";
  std::string typed = console::enter_item(program.console, prompt);
  out.end_line();
  return console::whole_number_in(console::numeric_value(typed), 1, count);
}

bool confirms_correction(flow::Program& program, int n) {
  auto& out = program.screen();
  out.text("CORRECT ").text(program.roster.at(n).callsign).text(" ?  <Y/N> ").end_line();
  std::string answer = console::enter_item(program.console, "");
  out.end_line();
  return answer == "Y";
}

// The entry takes the member's four texts, or the padded callsign and "???" three times;
// its summary and status line stay.
void correct_entry(flow::Program& program, int n, const std::string& typed) {
  program.found_member = members::lookup_member(program.directory, members::pad_callsign(typed));
  flow::record(program,
               netlog::CallsignCorrected{n, program.found_member, program.net.current_dtg});
}

}  // namespace

flow::ScreenId change_mistaken_callsign(flow::Program& program) {
  std::optional<int> n = ask_entry_number(program);
  if (!n) return flow::ScreenId::roster_page;
  if (!confirms_correction(program, *n)) return flow::ScreenId::roster_page;
  // An empty callsign is taken too: the entry is then an empty callsign with "???".
  std::string typed = console::enter_item(program.console, "CORRECT CALLSIGN <CALLX> ");
  correct_entry(program, *n, typed);
  if (program.printing()) print_mistaken_entry(program, *n);
  return flow::ScreenId::roster_page;
}

}  // namespace stations
