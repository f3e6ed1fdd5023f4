// Bad input to every reader of outside input: each case gives its defined result or a clear
// error, never a crash, a hang or a spin. Member files, the configuration file, log files
// read as items, and typed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/disk.h"
#include "console/fatal_error.h"
#include "console/line_entry.h"
#include "console/testing/fakes.h"
#include "flow/member_file_stop.h"
#include "flow/program.h"
#include "members/member_file.h"
#include "members/member_record.h"
#include "shell/configuration.h"

namespace {

using console::testing::FakeConsole;
using console::testing::TemporaryDirectory;
using members::MemberRecord;

// Only the callsign varies. The cases below count on the layout of the encoded record: 53 bytes,
// with the name starting at byte 7 and filling ten characters.
std::string member(const std::string& callsign) {
  return members::encode_record(MemberRecord{callsign, "NAME", "TOWN", "QQ 12345"});
}
// Writes the records M0, M1 and so on, then the end record. The end record therefore starts at
// count * 53, and the cases cut the string there or a little behind it to drop or shorten a
// record.
std::string members_then_end(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += member("M" + std::to_string(i));
  return bytes + members::encode_end_record(count > 0 ? member("M") : member(""));
}

// "N members" when the file loads, "end-of-file stop" when the loader refuses it.
std::string load_outcome(const std::string& bytes, MemberRecord* first = nullptr) {
  FakeConsole fake;
  // The loader is asked for "BAD" and finds this file, so the name on the disk needs the leading N
  // and the .DAT.
  fake.directory.write("NBAD.DAT", bytes);
  flow::Program program(fake.console);
  try {
    members::MemberTable table =
        flow::require_end_record(program, members::load_member_file(fake.console.disk, "BAD"));
    // The table counts from 1, and the check on the count keeps at(1) off an empty table. When the
    // load stops, the caller's record stays as it was.
    if (first != nullptr && table.member_count() > 0) *first = table.at(1);
    return std::to_string(table.member_count()) + " members";
  } catch (const console::ProgramStop&) {
    // A ProgramStop alone does not prove the right refusal, so the message on row 1 is checked too
    // and any other stop gets a text that no case expects.
    return fake.console.screen.row_text(1).starts_with(">>> END-OF-FILE NOT DETECTED")
               ? "end-of-file stop"
               : "stop without the message";
  }
}

TEST(BadMemberFiles, LoadOrStopWithTheEndOfFileMessage) {
  std::string with_controls = members_then_end(1);
  // Four bytes replace the four letters of NAME, so the record keeps its length and the fields
  // behind do not shift. The explicit length 4 is needed because the text starts with a NUL, which
  // would otherwise give an empty string.
  with_controls.replace(7, 4, std::string("\0\xff\r\n", 4));  // NUL, high byte, CR, LF in name
  std::string junk_end = members_then_end(2);
  // Only the last 36 bytes are spoilt. The file still loads, as does the one cut 10 bytes into its
  // end record: the start of that record is enough to recognise it.
  junk_end.replace(junk_end.size() - 36, 36, std::string(36, '\x01'));
  // 2 * 53 + 20 = 126 bytes: two whole records and the first 20 bytes of the third.
  std::string truncated_member = members_then_end(3).substr(0, 2 * 53 + 20);
  std::string truncated_end = members_then_end(2).substr(0, 2 * 53 + 10);  // ZZZZEND, Ctrl-Z
  struct Case {
    std::string what;
    std::string bytes;
    std::string expected;
  };
  // 50 members are the most that load. With 51 the file does have a proper end record, yet it gets
  // the same stop as a file without one.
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

  // The member count does not show what became of the odd bytes, so the file is loaded once more
  // for its first record. The name comes back ten characters long: the four bytes and the six
  // blanks that padded NAME.
  MemberRecord first;
  load_outcome(with_controls, &first);
  EXPECT_EQ(first.name, std::string("\0\xff\r\n", 4) + std::string(6, ' '));  // as stored
}

// Gives a fault as its report instead of letting it escape, so good and bad files share one table.
std::string configuration_outcome(const std::string& bytes) {
  console::testing::MemoryDisk directory;
  directory.write("TALLYNET.CFG", bytes);
  console::Disk& disk = directory;
  try {
    shell::Colours colours = shell::read_configuration(disk);
    return std::to_string(colours.foreground) + " on " + std::to_string(colours.background);
  } catch (const console::PlatformFault& fault) {
    return fault.report();
  }
}

TEST(BadConfigurationFiles, GiveTheColoursOrANamedFault) {
  struct Case {
    std::string what;
    std::string bytes;
    std::string expected;
  };
  // With tabs the whole line is taken as one item, so a later read finds nothing left and the
  // fault is the end of input, not an illegal value. In the row with four numbers the 7 does no
  // harm, because reading stops after the third.
  const std::vector<Case> cases = {
      {"text", "BLUE,YELLOW,RED\r\n", "TALLYNET.CFG: illegal value"},
      {"a huge first number", "99999999999,14,1\r\n", "TALLYNET.CFG: illegal value"},
      {"a huge colour", "0,1E40,1\r\n", "TALLYNET.CFG: illegal value"},
      {"a number of 300 digits", std::string(300, '9') + ",14,1", "TALLYNET.CFG: illegal value"},
      {"tabs do not separate numbers", "0\t14\t1\r\n", "TALLYNET.CFG: input past end"},
      {"one number", "0\r\n", "TALLYNET.CFG: input past end"},
      {"two numbers", "0,14\r\n", "TALLYNET.CFG: input past end"},
      {"four numbers", "0,14,1,7\r\n", "14 on 1"},
      {"the numbers behind 4096 blanks", std::string(5000, ' ') + "0,14,1",
       "TALLYNET.CFG: input past end"},
      {"NUL bytes", std::string(100000, '\0'), "TALLYNET.CFG: illegal value"},
  };
  for (const auto& c : cases) EXPECT_EQ(configuration_outcome(c.bytes), c.expected) << c.what;
}

// Reads without the byte limit that the configuration reader is given, so long files are split to
// their end. The loop finishes only if every read_item moves forward; a reader that stood still
// would hang here.
std::vector<std::string> log_items(const std::string& bytes) {
  console::testing::MemoryDisk directory;
  directory.write("N1210086.LOG", bytes);
  console::Disk& disk = directory;
  console::TextItemReader reader(disk, "N1210086.LOG");
  std::vector<std::string> items;
  while (!reader.at_end()) items.push_back(reader.read_item());
  return items;
}

TEST(BadLogFiles, ReadAsItemsOfAtMost255Characters) {
  std::vector<std::string> long_line = log_items(std::string(10000, 'L') + "\r\nNEXT\r\n");
  // 10000 = 39 * 255 + 55, so 39 full items, one of 55 characters and NEXT make 41. The size is
  // asserted first because the lines below index from the end; i + 2 < size() also avoids
  // subtracting from an unsigned size.
  ASSERT_EQ(long_line.size(), 10000 / 255 + 2);
  for (size_t i = 0; i + 2 < long_line.size(); ++i) EXPECT_EQ(long_line[i], std::string(255, 'L'));
  EXPECT_EQ(long_line[long_line.size() - 2], std::string(10000 % 255, 'L'));
  EXPECT_EQ(long_line.back(), "NEXT");
  // The Ctrl-Z (0x1a) ends the file in the middle of a line: SEC is kept as an item, and OND and
  // THIRD are not read.
  EXPECT_EQ(log_items("FIRST\r\nSEC\x1aOND\r\nTHIRD\r\n"),
            (std::vector<std::string>{"FIRST", "SEC"}));
  EXPECT_EQ(log_items("FIRST\r\nLAST WITHOUT END"),
            (std::vector<std::string>{"FIRST", "LAST WITHOUT END"}));
  // The limit holds inside quotes too. The 300 characters split into 255 and 45, the closing quote
  // belongs to neither piece, and the comma still separates AFTER.
  EXPECT_EQ(log_items("\"" + std::string(300, 'Q') + "\",AFTER"),
            (std::vector<std::string>{std::string(255, 'Q'), std::string(45, 'Q'), "AFTER"}));
}

// Lines of 255 characters with quotes and commas everywhere, typed key by key; more keys than
// that are not taken.
TEST(BadTypedLines, QuotesAndCommasEverywhere) {
  std::string full;
  for (int i = 0; i < 300; ++i) full += "\",A"[i % 3];
  FakeConsole fake;
  // 300 characters are typed for a line that holds 255. The last 45 are dropped, but Enter must
  // still be accepted on the full line, or the entry would not end.
  fake.keys.type(full + "\r");
  std::string line = console::enter_line(fake.console, "Net Call <CALLX/1> ");
  EXPECT_EQ(line, full.substr(0, 255));
  EXPECT_EQ(console::first_item(line), ",A");  // from the first quote to the next
  EXPECT_EQ(console::first_item(std::string(255, ',')), "");
  // A quote that is not closed runs to the end of the line: one quote and 254 letters fill the 255
  // characters.
  EXPECT_EQ(console::first_item("\"" + std::string(254, 'X')), std::string(254, 'X'));
  // Blanks and tabs before the opening quote are skipped, the comma inside the quotes belongs to
  // the item, and what follows the closing quote is left out.
  EXPECT_EQ(console::first_item(" \t \"A,B\"C,D"), "A,B");
}

}  // namespace
