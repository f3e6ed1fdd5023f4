#include <string>

#include "console/line_entry.h"
#include "maintenance/maintenance.h"
#include "maintenance/shared.h"
#include "members/member_file.h"
#include "platform/disk.h"

namespace maintenance {
namespace {

// One whole-line entry and the blank line below it.
std::string take_item(flow::Program& program, std::string_view prompt) {
  std::string item = console::enter_whole_line(program.console, prompt);
  program.screen().line();
  return item;
}

// Create writes over an existing file's records from the first one on; the copy keeps the
// roster that was there in case the designator was chosen by mistake.
void back_up(const console::Disk& disk, std::string_view designator) {
  std::string name = members::member_file_name(designator);
  if (!disk.exists(name)) return;
  std::string backup = "N";
  backup.append(designator).append(".BAK");
  disk.copy_atomically(name, backup);
}

}  // namespace

void create_member_file(flow::Program& program) {
  program.screen().line(">> Creating New NET MEMBER File <<").line();
  std::string& designator = program.maintenance.designator;
  designator = console::enter_whole_line(program.console, "Net Designator <31ABC>: ");
  back_up(program.console.disk, designator);
  console::RecordFile file(program.console.disk, members::member_file_name(designator),
                           members::record_length);
  members::MemberFile records(file);
  // The file ends after the members typed so far at every moment, so that an entry broken
  // off leaves those members alone, never followed by an older roster's records.
  records.write_end_record(1);
  file.sync();
  int n = 1;
  for (;; ++n) {
    if (n > members::max_members) {
      show_member_table_full(program);
      break;
    }
    std::string callsign = take_item(program, "Member Callsign:     <ENTER>=Done ");
    if (callsign.empty()) break;
    members::MemberRecord& member = program.maintenance.table.at(n);
    member.callsign = callsign;
    member.name = take_item(program, "Member Name (MAX=10 Chars): ");
    member.location = take_item(program, "Member City (MAX=20 Chars): ");
    member.state_zip = take_item(program, "Member State/ZIP <QQ 12345>: ");
    // The end record behind the new member first: record n is the end until the member
    // takes its place.
    records.write_end_record_after(n + 1, member);
    file.sync();
    records.write_member_record(n, member);
    file.sync();
    program.console.screen.clear();
  }
  set_member_count(program, n - 1);
}

}  // namespace maintenance
