#include "members/member_file.h"


#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "platform/testing/fakes.h"
#include "platform/testing/memory_disk.h"

namespace members {
namespace {

// Member files on a disk in memory.
struct MemberFilesInMemory {
  console::testing::MemoryDisk directory;
};

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Member n with every field at its full width: callsign 7, name 10, location 20, state/ZIP 14.
MemberRecord member(int n) {
  // The number goes into all four fields, so a record in the wrong slot or a field taken from
  // another member shows up in a comparison.
  std::string number = std::to_string(n);
  return {padded("W" + number + "AB", 7), padded("NAME" + number, 10), padded("TOWN " + number, 20),
          padded("QQ 100" + number, 14)};
}

// The 53 bytes of a record written out by hand.
std::string bytes_of(const MemberRecord& r, const std::string& line_end = "\r\n") {
  // Nothing is filled here: the fields must already have their full widths, or the records behind
  // this one would be shifted.
  return r.callsign + r.name + r.location + r.state_zip + line_end;
}

// An end record whose last three fields hold the given 36 bytes and line end.
std::string end_bytes(const std::string& tail36 = std::string(34, '#') + "\r\n") {
  // The callsign takes 7 bytes and the name field 10. The tail supplies the other 36: location 20,
  // state/ZIP 14 and line end 2. The default's # signs tell an old end record from a rewritten
  // one, whose tail is copied from a member or blank.
  return "ZZZZEND\x1a         " + tail36;
}

// Members 1 to count, then an end record behind them.
std::string member_file(int count, const std::string& end = end_bytes()) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += bytes_of(member(n));
  return bytes + end;
}

class MemberFileTest : public ::testing::Test, protected MemberFilesInMemory {
 protected:
  // Loads and expects no table: the file has no end record among its first 51 records.
  void expect_refused(const std::string& designator) {
    EXPECT_EQ(load_member_file(directory, designator), std::nullopt) << designator;
  }
};

TEST_F(MemberFileTest, FileNameIsNThenTheDesignatorThenDat) {
  EXPECT_EQ(member_file_name("31ABC"), "N31ABC.DAT");
  EXPECT_EQ(member_file_name(""), "N.DAT");
  EXPECT_EQ(member_file_name("a b"), "Na b.DAT");
}

TEST_F(MemberFileTest, LoadGivesTheRecordsUpToAndIncludingTheEndRecord) {
  struct Case {
    std::string what;
    std::string bytes;
    int record_count;
  };
  const std::string tail = bytes_of(member(99)) + "GARBAGE BEHIND THE END";
  const std::vector<Case> cases = {
      {"record 1 the end record", end_bytes(), 1},
      {"three members", member_file(3), 4},
      {"fifty members", member_file(50), 51},
      {"records behind the end record are not read", member_file(2) + tail, 3},
      {"an end record with no line end at the end of the file", member_file(1, "ZZZZEND"), 2},
      {"a member typed as ZZZZEND ends the file",
       bytes_of(member(1)) +
           bytes_of({"ZZZZEND", padded("LATE", 10), padded("", 20), padded("", 14)}) +
           member_file(2),
       2},
  };
  for (const auto& c : cases) {
    directory.write("N31ABC.DAT", c.bytes);
    MemberTable table = *load_member_file(directory, "31ABC");
    EXPECT_EQ(table.record_count, c.record_count) << c.what;
    EXPECT_EQ(table.member_count(), c.record_count - 1) << c.what;
    EXPECT_TRUE(is_end_record(table.at(c.record_count))) << c.what;
    for (int n = 1; n < c.record_count; ++n) {
      EXPECT_EQ(table.at(n), member(n)) << c.what << ", record " << n;
    }
    EXPECT_EQ(directory.read("N31ABC.DAT"), c.bytes) << c.what << ": the file is unchanged";
  }
}

TEST_F(MemberFileTest, TheEndRecordIsKeptInItsSlot) {
  const std::string tail = std::string(20, 'L') + std::string(16, 'S');
  directory.write("N31ABC.DAT", member_file(1, end_bytes(tail)));
  MemberTable table = *load_member_file(directory, "31ABC");
  EXPECT_EQ(table.at(2),
            (MemberRecord{"ZZZZEND", "\x1a         ", std::string(20, 'L'), std::string(14, 'S')}));
}

TEST_F(MemberFileTest, FiftyOneMembersAreRefused) {
  // The end record is record 52 here, one past the last record scanned.
  directory.write("N31ABC.DAT", member_file(51));
  expect_refused("31ABC");
  EXPECT_EQ(directory.read("N31ABC.DAT"), member_file(51));
}

TEST_F(MemberFileTest, AnEmptyOrMissingFileIsRefusedAndAnEmptyFileStays) {
  directory.write("N31ABC.DAT", "");
  expect_refused("31ABC");
  EXPECT_TRUE(directory.exists("N31ABC.DAT"));
  EXPECT_EQ(directory.read("N31ABC.DAT"), "");

  expect_refused("NONE");
  EXPECT_TRUE(directory.exists("NNONE.DAT"));
  EXPECT_EQ(directory.read("NNONE.DAT"), "");
}

TEST_F(MemberFileTest, AFileWithoutAnEndRecordIsRefused) {
  // Member 6 stands where the end record would be, so the scan runs past the end of the file
  // without finding one.
  directory.write("N31ABC.DAT", member_file(5, bytes_of(member(6))));
  expect_refused("31ABC");
}

TEST_F(MemberFileTest, ADesignatorThatMakesABadFileNameIsAPlatformFault) {
  try {
    load_member_file(directory, "../31ABC");
    FAIL() << "no fault";
  } catch (const console::PlatformFault& fault) {
    EXPECT_EQ(fault.report(), "N../31ABC.DAT: bad file name");
  }
}

TEST_F(MemberFileTest, LoadThenRewriteUnchangedKeepsTheMembersByteForByte) {
  directory.write("N31ABC.DAT", member_file(3) + "OLD TAIL");
  MemberTable table = *load_member_file(directory, "31ABC");
  rewrite_member_file(directory, "31ABC", table, table.member_count());
  // The end record now repeats the last member's location, state/ZIP and line end.
  std::string expected =
      member_file(3, end_bytes(member(3).location + member(3).state_zip + "\r\n"));
  EXPECT_EQ(directory.read("N31ABC.DAT"), expected + "OLD TAIL");
}

TEST_F(MemberFileTest, RewriteDropsDeletedMembersAndLeavesTheOldEndRecordBehindTheNewOne) {
  std::string original = member_file(3);
  directory.write("N31ABC.DAT", original);
  MemberTable table = *load_member_file(directory, "31ABC");
  table.at(2).callsign = "XXXXXXX";
  rewrite_member_file(directory, "31ABC", table, table.member_count());

  std::string expected = bytes_of(member(1)) + bytes_of(member(3)) +
                         end_bytes(member(3).location + member(3).state_zip + "\r\n") +
                         end_bytes();  // the old end record, record 4
  EXPECT_EQ(directory.read("N31ABC.DAT"), expected);
  EXPECT_EQ(directory.read("N31ABC.DAT").size(), original.size());

  MemberTable again = *load_member_file(directory, "31ABC");
  EXPECT_EQ(again.member_count(), 2);
  EXPECT_EQ(again.at(2), member(3));
}

TEST_F(MemberFileTest, RewriteFitsTheFieldsOfTypedEntries) {
  MemberTable table;
  table.at(1) = {"W1AB", "BARTHOLOMEW", "SPRINGFIELD", "QQ 12345"};
  table.at(2) = {"K5XYZ", "MARY", "A TOWN OF MORE THAN TWENTY", "QQ 12345-67890"};
  rewrite_member_file(directory, "NEW", table, 2);
  EXPECT_EQ(directory.read("NNEW.DAT"),
            "W1AB   BARTHOLOMESPRINGFIELD         QQ 12345      \r\n"
            "K5XYZ  MARY      A TOWN OF MORE THAN QQ 12345-67890\r\n"
            "ZZZZEND\x1a         A TOWN OF MORE THAN QQ 12345-67890\r\n");
}

TEST_F(MemberFileTest, RewriteOfAnEmptyTablePutsTheEndRecordFirstWithBlanksAndCrLf) {
  const std::string blank_end = "ZZZZEND\x1a         " + std::string(34, ' ') + "\r\n";
  MemberTable empty;
  rewrite_member_file(directory, "NEW", empty, 0);
  EXPECT_EQ(directory.read("NNEW.DAT"), blank_end);

  // Every member deleted: the same end record as record 1, the older records behind it.
  directory.write("N31ABC.DAT", member_file(2));
  MemberTable table = *load_member_file(directory, "31ABC");
  table.at(1).callsign = "XXXXXXX";
  table.at(2).callsign = "XXXXXXX";
  rewrite_member_file(directory, "31ABC", table, 2);
  EXPECT_EQ(directory.read("N31ABC.DAT"), blank_end + member_file(2).substr(53));
  EXPECT_EQ(load_member_file(directory, "31ABC")->member_count(), 0);
}

TEST_F(MemberFileTest, RewriteWritesOnlyTheFirstMemberCountEntries) {
  directory.write("N31ABC.DAT", member_file(3));
  MemberTable table = *load_member_file(directory, "31ABC");
  rewrite_member_file(directory, "31ABC", table, 1);
  EXPECT_EQ(directory.read("N31ABC.DAT"),
            bytes_of(member(1)) + end_bytes(member(1).location + member(1).state_zip + "\r\n") +
                member_file(3).substr(2 * 53));
}

// On the host's disk: the new copy is renamed over the old file.
TEST_F(MemberFileTest, RewriteLeavesNoOtherFileBehind) {
  console::testing::TemporaryDirectory host;
  console::HostDisk disk(host.path());
  host.write("N31ABC.DAT", member_file(2));
  MemberTable table = *load_member_file(disk, "31ABC");
  rewrite_member_file(disk, "31ABC", table, 2);
  std::vector<std::string> names;
  // Listing the whole directory would reveal a temporary copy left over from the replacement.
  for (const auto& item : std::filesystem::directory_iterator(host.path())) {
    names.push_back(item.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"N31ABC.DAT"});
}

// The record operations over a store in memory.
TEST(MemberFileRecords, WriteReadAndTheEndRecordAfterTheLastWritten) {
  console::RecordImage image(std::string(), record_length);
  MemberFile file(image);
  // Reading past the end of the image doesn't fail but gives zero bytes.
  EXPECT_EQ(file.read_member_record(1).callsign, std::string(7, '\0'));

  file.write_end_record(1);  // nothing written before it: blanks and CR LF
  EXPECT_EQ(image.bytes(), "ZZZZEND\x1a         " + std::string(34, ' ') + "\r\n");

  // Record 2 is skipped on purpose. The image grows to hold record 3, and the gap is filled with
  // 53 zero bytes, as the comparison from byte 53 on shows.
  file.write_member_record(3, {"K5XYZ", "MARY", "AUSTIN", "QQ 54321"});
  // The tail now comes from record 3, not from the blanks used for the first end record.
  file.write_end_record(4);
  const std::string k5xyz = "K5XYZ  MARY      AUSTIN              QQ 54321      \r\n";
  const std::string end = "ZZZZEND\x1a         AUSTIN              QQ 54321      \r\n";
  EXPECT_EQ(image.bytes().substr(53), std::string(53, '\0') + k5xyz + end);
  EXPECT_EQ(file.read_member_record(3),
            (MemberRecord{"K5XYZ  ", "MARY      ", padded("AUSTIN", 20), padded("QQ 54321", 14)}));
  EXPECT_TRUE(is_end_record(file.read_member_record(4)));
  // The zero-filled gap must not be taken for an end record.
  EXPECT_FALSE(is_end_record(file.read_member_record(2)));
}

}  // namespace
}  // namespace members
