// Bad member files: each case loads or stops with the end-of-file message, never a crash, a
// hang or a spin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "flow/member_file_stop.h"
#include "flow/program.h"
#include "members/member_file.h"
#include "members/member_record.h"
#include "platform/fatal_error.h"

namespace {

using console::testing::FakeConsole;
using members::MemberRecord;

// The cases below cut and patch these records by byte position, counting 53 bytes for each.
std::string member(const std::string& callsign) {
  return members::encode_record(MemberRecord{callsign, "NAME", "TOWN", "QQ 12345"});
}
// Names the members M0, M1 and so on, then adds the end record; a count of 0 gives the end record
// alone.
std::string members_then_end(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += member("M" + std::to_string(i));
  return bytes + members::encode_end_record(count > 0 ? member("M") : member(""));
}

// "N members" when the file loads, "end-of-file stop" when the loader refuses it.
std::string load_outcome(const std::string& bytes, MemberRecord* first = nullptr) {
  FakeConsole fake;
  fake.directory.write("NBAD.DAT", bytes);
  flow::Program program(fake.console);
  try {
    members::MemberTable table =
        flow::require_end_record(program, members::load_member_file(fake.console.disk, "BAD"));
    // Filled only when the load succeeds with at least one member; otherwise the caller's record
    // is left as it was. The table counts from 1.
    if (first != nullptr && table.member_count() > 0) *first = table.at(1);
    return std::to_string(table.member_count()) + " members";
  } catch (const console::ProgramStop&) {
    // No case expects the last text, so a stop that leaves something else on row 1 fails the test.
    return fake.console.screen.row_text(1).starts_with(">>> END-OF-FILE NOT DETECTED")
               ? "end-of-file stop"
               : "stop without the message";
  }
}

TEST(BadMemberFiles, LoadOrStopWithTheEndOfFileMessage) {
  std::string with_controls = members_then_end(1);
  // The length is given because the text starts with a NUL, which would otherwise end it at once.
  // Offset 7 is where the name begins.
  with_controls.replace(7, 4, std::string("\0\xff\r\n", 4));  // NUL, high byte, CR, LF in name
  std::string junk_end = members_then_end(2);
  // Counted from the end of the file, so the front of the end record survives, and that must be
  // enough to recognise it.
  junk_end.replace(junk_end.size() - 36, 36, std::string(36, '\x01'));
  // Two whole records and 20 bytes of the third, 126 in all.
  std::string truncated_member = members_then_end(3).substr(0, 2 * 53 + 20);
  std::string truncated_end = members_then_end(2).substr(0, 2 * 53 + 10);  // ZZZZEND, Ctrl-Z
  struct Case {
    std::string what;
    std::string bytes;
    std::string expected;
  };
  // The 50, 51 and 52 cases mark the table's limit: past 50 the load stops even though an end
  // record follows.
  const std::vector<Case> cases = {
      {"NUL, high bytes, CR and LF inside a field", with_controls, "1 members"},
      {"no end record", members_then_end(3).substr(0, 3 * 53), "end-of-file stop"},
      {"an empty file", "", "end-of-file stop"},
      {"50 members", members_then_end(50), "50 members"},
      {"51 members", members_then_end(51), "end-of-file stop"},
      {"52 members", members_then_end(52), "end-of-file stop"},
      {"an end record with junk in its last fields", junk_end, "2 members"},
      {"a truncated last member and no end record", truncated_member, "end-of-file stop"},
      {"an end record cut short", truncated_end, "2 members"},
      {"a megabyte of records without an end", std::string(1 << 20, 'A'), "end-of-file stop"},
  };
  for (const auto& c : cases) EXPECT_EQ(load_outcome(c.bytes), c.expected) << c.what;

  MemberRecord first;
  // Loaded again only for the record, as the loop has checked the outcome. The name must keep its
  // odd bytes and be padded to ten characters.
  load_outcome(with_controls, &first);
  EXPECT_EQ(first.name, std::string("\0\xff\r\n", 4) + std::string(6, ' '));  // as stored
}

}  // namespace
