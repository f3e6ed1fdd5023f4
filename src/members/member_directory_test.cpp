#include "members/member_directory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/testing/memory_disk.h"

namespace members {
namespace {

// Member files on a disk in memory.
struct MemberFilesInMemory {
  console::testing::MemoryDisk directory;
};

// Resizing cuts as well as fills: a text longer than the width would lose its end.
std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The four widths add up to 51 characters, a 53-byte file record without its CR LF.
MemberRecord stored(const std::string& callsign, const std::string& name) {
  return {padded(callsign, 7), padded(name, 10), padded("TOWN OF " + name, 20),
          padded("QQ 12345", 14)};
}

// A directory as a load leaves it: the members, then the end record.
MemberDirectory directory_of(const std::vector<MemberRecord>& members) {
  // The count starts at 0 and is raised before each store, so the first member lands in slot 1.
  // Two members and the end record leave it at 3, which makes member_count() 2.
  MemberDirectory directory;
  for (const auto& m : members) directory.at(++directory.record_count) = m;
  directory.at(++directory.record_count) = stored("ZZZZEND", "\x1a");
  return directory;
}

TEST(PadCallsign, ThreeToSixCharactersAreFilledToSeven) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  // Blanks that were typed count towards the length: "W1" is too short to be filled, but "W1 " has
  // three characters and comes out as "W1" with five blanks.
  const std::vector<Case> cases = {
      {"", ""},
      {"W", "W"},
      {"W1", "W1"},
      {"W1A", "W1A    "},
      {"W1AB", "W1AB   "},
      {"W1ABC", "W1ABC  "},
      {"KA1ABC", "KA1ABC "},
      {"KA1ABCD", "KA1ABCD"},
      {"KA1ABCDE", "KA1ABCDE"},  // nothing is ever cut
      {"W1 ", "W1     "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pad_callsign(c.typed), c.expected) << "callsign \"" << c.typed << "\"";
  }
}

TEST(FillCallsign, OneToSixCharactersAreFilledToSeven) {
  struct Case {
    std::string typed;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"W", "W      "},
      {"W1", "W1     "},
      {"W1A", "W1A    "},
      {"KA1ABC", "KA1ABC "},
      {"KA1ABCD", "KA1ABCD"},
      {"KA1ABCDE", "KA1ABCDE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fill_callsign(c.typed), c.expected) << "callsign \"" << c.typed << "\"";
  }
}

TEST(LookupMember, FindsTheWholeSevenCharacterCallsign) {
  // "W1" is stored with five blanks behind it, which shows that a two-character callsign is missed
  // even when such a member is on file.
  const MemberDirectory directory = directory_of({
      stored("W1AB", "JOHN"), stored("K5XYZ", "MARY"), stored("W1", "TWO"),
      stored("KA1ABCD", "SEVEN"),
      stored("K5XYZ", "SECOND"),  // a duplicate: the lower record is found
  });
  struct Case {
    std::string typed;
    std::string found_name;  // "" when not found
  };
  const std::vector<Case> cases = {
      {"W1AB", "JOHN"},     {"K5XYZ", "MARY"},
      {"KA1ABCD", "SEVEN"}, {"W1", ""},  // a 2-character callsign gets no blanks, so never matches
      {"KA1ABCDE", ""},                  // 8 characters are longer than the field
      {"k5xyz", ""},                     // case counts
      {"ZZZZEND", ""},                   // the end record itself is never found
      {"W1AB  ", "JOHN"},                // 6 characters: padded to the stored field
      {"W1ABC", ""},        {"", ""},
  };
  for (const auto& c : cases) {
    // A miss gives back the callsign as it was looked up, blanks included: "W1ABC" returns as
    // "W1ABC" and two blanks, with question marks in the other fields.
    FoundMember found = lookup_member(directory, pad_callsign(c.typed));
    if (c.found_name.empty()) {
      EXPECT_EQ(found, (FoundMember{pad_callsign(c.typed), "???", "???", "???"}))
          << "callsign \"" << c.typed << "\"";
    } else {
      EXPECT_EQ(found.name, padded(c.found_name, 10)) << "callsign \"" << c.typed << "\"";
      EXPECT_EQ(found.callsign, padded(c.typed, 7)) << "callsign \"" << c.typed << "\"";
      EXPECT_EQ(found.location, padded("TOWN OF " + c.found_name, 20));
      EXPECT_EQ(found.state_zip, padded("QQ 12345", 14));
    }
  }
}

TEST(LookupMember, AnUnpaddedTypedCallsignIsNotFound) {
  const MemberDirectory directory = directory_of({stored("K5XYZ", "MARY")});
  EXPECT_EQ(lookup_member(directory, "K5XYZ").name, "???");
  EXPECT_EQ(lookup_member(directory, "K5XYZ  ").name, "MARY      ");
}

TEST(LookupMember, StopsAtTheEndRecord) {
  MemberDirectory directory = directory_of({stored("W1AB", "JOHN")});
  // A slot behind the end record (a rewritten file's old records) is never looked at.
  directory.at(3) = stored("K5XYZ", "BEHIND");
  // The count is raised to take in slot 3. Left at 2, it would end the scan by itself and the test
  // would say nothing about the end record in slot 2.
  directory.record_count = 3;
  EXPECT_EQ(lookup_member(directory, "K5XYZ  ").name, "???");
  EXPECT_EQ(lookup_member(directory_of({}), "W1AB   ").name, "???");
  // A default directory has a count of 0, so the scan never starts and no end record is needed.
  EXPECT_EQ(lookup_member(MemberDirectory{}, "W1AB   ").name, "???");
}

class LoadMemberDirectory : public ::testing::Test, protected MemberFilesInMemory {};

TEST_F(LoadMemberDirectory, LoadsTheNetsMemberFileForLookups) {
  directory.write("N31ABC.DAT",
                  "W1AB   JOHN      SPRINGFIELD         QQ 12345      \r\n"
                  "K5XYZ  MARY      AUSTIN              QQ 54321      \r\n"
                  "ZZZZEND\x1a         AUSTIN              QQ 54321      \r\n"
                  "N0QQQ  BEHIND    OLD                 QQ 00000      \r\n");
  MemberDirectory loaded = *load_member_directory(directory, "31ABC");
  EXPECT_EQ(loaded.member_count(), 2);
  EXPECT_EQ(lookup_member(loaded, pad_callsign("K5XYZ")),
            (FoundMember{"K5XYZ  ", "MARY      ", padded("AUSTIN", 20), padded("QQ 54321", 14)}));
  EXPECT_EQ(lookup_member(loaded, pad_callsign("N0QQQ")).name, "???");
}

// A net reads the file only: a write-protected roster runs a net, and stays as it was.
TEST_F(LoadMemberDirectory, AWriteProtectedFileLoads) {
  const std::string bytes =
      "W1AB   JOHN      SPRINGFIELD         QQ 12345      \r\n"
      "ZZZZEND\x1a         SPRINGFIELD         QQ 12345      \r\n";
  directory.write("N31ABC.DAT", bytes);
  directory.set_mode("N31ABC.DAT", 0444);
  std::optional<MemberDirectory> loaded = load_member_directory(directory, "31ABC");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->member_count(), 1);
  EXPECT_EQ(directory.read("N31ABC.DAT"), bytes);
  EXPECT_EQ(directory.mode("N31ABC.DAT"), 0444u);
}

TEST_F(LoadMemberDirectory, OnlyTheEndRecordLoadsAndEveryLookupGivesQuestionMarks) {
  directory.write("N31ABC.DAT", "ZZZZEND\x1a         " + std::string(34, ' ') + "\r\n");
  MemberDirectory loaded = *load_member_directory(directory, "31ABC");
  EXPECT_EQ(loaded.member_count(), 0);
  EXPECT_EQ(lookup_member(loaded, pad_callsign("W1AB")).name, "???");
}

TEST_F(LoadMemberDirectory, AMissingFileGivesNoDirectoryAndLeavesAnEmptyFile) {
  EXPECT_EQ(load_member_directory(directory, "99XYZ"), std::nullopt);
  EXPECT_TRUE(directory.exists("N99XYZ.DAT"));
  EXPECT_EQ(directory.read("N99XYZ.DAT"), "");
}

}  // namespace
}  // namespace members
