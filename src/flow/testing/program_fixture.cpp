#include "flow/testing/program_fixture.h"

#include "members/member_record.h"

namespace flow::testing {

std::string placed(std::initializer_list<std::pair<int, std::string>> items) {
  std::string line;
  for (const auto& [column, text] : items) {
    // Column 5 pads the line to 4 characters. resize also shortens, so the items must come in
    // column order and must not overlap.
    line.resize(static_cast<size_t>(column - 1), ' ');
    line += text;
  }
  return line;
}

std::string row_of(std::initializer_list<std::pair<int, std::string>> items) {
  std::string row(80, ' ');
  for (const auto& [column, text] : items) row.replace(column - 1, text.size(), text);
  return row;
}

ProgramFixture::ProgramFixture(ScreenTable screens)
    : console(keys, terminal, clock, faults, printer_file,
              console::testing::memory_printer(directory)),
      program(console),
      screens_(std::move(screens)) {
  directory.write("TALLYNET.CFG", "0,14,1\r\n");
}

flow::ScreenId ProgramFixture::run_from(flow::ScreenId first) {
  flow::ScreenId current = first;
  try {
    while (current != flow::ScreenId::quit) {
      flow::ScreenFunction screen = screens_ ? screens_(current) : flow::ScreenFunction();
      if (!screen) break;
      current = screen(program);
    }
  } catch (const console::testing::KeysExhausted&) {
    // The screen threw before its result was assigned, so current still names the one that was
    // waiting for a key.
    console.settle();
    return current;
  }
  console.settle();
  return current;
}

std::string ProgramFixture::row(int r) const { return console.screen.row_text(r); }

std::string ProgramFixture::trimmed_row(int r) const {
  std::string text = row(r);
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void ProgramFixture::write_member_file(const std::string& designator,
                                       const std::vector<members::MemberRecord>& list) {
  std::string bytes;
  // An empty list takes its end record from a blank member.
  std::string last = members::encode_record(members::MemberRecord{});
  for (const auto& member : list) {
    last = members::encode_record(member);
    bytes += last;
  }
  bytes += members::encode_end_record(last);
  directory.write("N" + designator + ".DAT", bytes);
}

netlog::NetState& writable_net_state(Program& program) { return program.net_state_; }

}  // namespace flow::testing
