#include "console/line_entry.h"
#include "flow/net_record.h"
#include "members/member_directory.h"
#include "stations/stations.h"
#include "text/numeric.h"
#include "text/print_channel.h"

namespace stations {
namespace {

constexpr int lines_above_prompt = 5;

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
  members::FoundMember found =
      members::lookup_member(program.directory, members::pad_callsign(typed));
  flow::record(program, netlog::CallsignCorrected{n, std::move(found), program.net.current_dtg});
}

}  // namespace

flow::ScreenId change_mistaken_callsign(flow::Program& program) {
  std::optional<int> n = ask_entry_number(program);
  if (!n) return flow::ScreenId::roster_page;
  if (!confirms_correction(program, *n)) return flow::ScreenId::roster_page;
  // An empty callsign is taken too: the entry is then an empty callsign with "???".
  std::string typed = console::enter_item(program.console, "CORRECT CALLSIGN <CALLX> ");
  correct_entry(program, *n, typed);
  return flow::ScreenId::roster_page;
}

}  // namespace stations
