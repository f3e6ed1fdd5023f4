#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using testing::MaintenanceFixture;
using testing::member_file_bytes;
using testing::record_bytes;

const std::string callsign_prompt = "Member Callsign:     <ENTER>=Done";

// The keys of one member: its four items, each ended by Enter.
std::string typed_member(const members::MemberRecord& m) {
  return m.callsign + "\r" + m.name + "\r" + m.location + "\r" + m.state_zip + "\r";
}

// What the file holds for a member typed with these items: each fitted to its field.
members::MemberRecord fitted(const members::MemberRecord& m) {
  // The widths add up to 51 characters; with CR LF a record takes 53 bytes, the figure used below
  // to find where old records start.
  return {members::fit_to_width(m.callsign, 7), members::fit_to_width(m.name, 10),
          members::fit_to_width(m.location, 20), members::fit_to_width(m.state_zip, 14)};
}

TEST(CreateMemberFile, ThePromptsAndTheFirstMemberFollowTheDesignatorDirectly) {
  MaintenanceFixture f;
  // No State/ZIP is queued, so the run stops at that prompt with the earlier answers still on the
  // screen.
  f.keys.type("31ABC\rW1AB\rBARTHOLOMEW\rSPRINGFIELD\r");
  EXPECT_THROW(create_member_file(f.program), console::testing::KeysExhausted);
  f.expect_rows(1, {">> Creating New NET MEMBER File <<", "", "Net Designator <31ABC>: 31ABC",
                    callsign_prompt + " W1AB", "", "Member Name (MAX=10 Chars): BARTHOLOMEW", "",
                    "Member City (MAX=20 Chars): SPRINGFIELD", "", "Member State/ZIP <QQ 12345>:"});
  // The prompt has 28 characters and a blank follows it, so typing starts in column 30.
  f.expect_cursor(10, 30);
}

TEST(CreateMemberFile, EachMemberIsWrittenAsTypedAndTheEndRecordRepeatsTheLastOne) {
  const std::vector<members::MemberRecord> typed = {
      {"W1AB", "BARTHOLOMEW", "SPRINGFIELD", "QQ 12345"},  // a 12-character name
      {"K5XYZ, JR", "MARY ANN", "A TOWN OF MORE THAN TWENTY", "QQ 12345-678901"},
      {"N0Q", "", "", ""},
  };
  MaintenanceFixture f;
  f.keys.type("31ABC\r");
  for (const auto& m : typed) f.keys.type(typed_member(m));
  f.keys.type("\r");
  create_member_file(f.program);

  std::vector<members::MemberRecord> stored;
  for (const auto& m : typed) stored.push_back(fitted(m));
  EXPECT_EQ(f.file("N31ABC.DAT"), member_file_bytes(stored));
  // The table keeps the items whole, commas included, for the listing that follows.
  EXPECT_EQ(f.program.maintenance.table.member_count(), 3);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(f.program.maintenance.table.at(n), typed[n - 1]) << n;
  EXPECT_EQ(f.program.maintenance.designator, "31ABC");
  // The callsign prompt of each further member stands at the top of a cleared screen.
  f.expect_rows(1, {callsign_prompt, "", ""});
  EXPECT_FALSE(f.directory.exists("N31ABC.BAK")) << "there was no file to keep";
}

TEST(CreateMemberFile, EnterAtTheFirstCallsignGivesAFileOfTheEndRecordAlone) {
  MaintenanceFixture f;
  f.keys.type("C");  // no member file yet: the first-file question
  // Y answers the first-file question, 31ABC is the designator, the lone Enter is the empty
  // callsign, and N declines the hard copy of the listing.
  f.keys.type("Y31ABC\r\rN");
  f.run_menu();
  EXPECT_EQ(f.file("N31ABC.DAT"), member_file_bytes({}));
  f.expect_rows(1, {"Hard-Copy To Page Printer <Y/N>", "Listing File - N31ABC.DAT", "", "",
                    "Press <ENTER> To Continue ?"});
}

TEST(CreateMemberFile, TheListingThatFollowsShowsTheItemsAsTyped) {
  MaintenanceFixture f;
  f.keys.type("CY31ABC\r");
  f.keys.type(typed_member({"W1AB", "BARTHOLOMEW", "SPRINGFIELD", "QQ 12345"}));
  f.keys.type("\rN");
  f.run_menu();
  // The name shows all 11 letters although the file field holds 10, so the listing must come from
  // the table and not from the file.
  EXPECT_EQ(
      f.trimmed_row(4),
      flow::testing::placed(
          {{9, "1 . "}, {14, "W1AB"}, {24, "BARTHOLOMEW"}, {37, "SPRINGFIELD"}, {60, "QQ 12345"}}));
}

TEST(CreateMemberFile, OverAnExistingFileTheOldOneIsKeptAsBakAndItsLaterRecordsStayBehind) {
  MaintenanceFixture f;
  const std::string old_file = member_file_bytes(testing::members_1_to(5));
  f.write_file_bytes("31ABC", old_file);
  // An earlier backup must give way to the file that is being replaced now.
  f.directory.write("N31ABC.BAK", "AN OLDER BACKUP");
  f.keys.type("31ABC\r" + typed_member(testing::member(7)) + "\r");
  create_member_file(f.program);

  EXPECT_EQ(f.file("N31ABC.BAK"), old_file);
  const members::MemberRecord seven = testing::member(7);
  // The new member and its end record cover the first two 53-byte records, so from byte 106 on the
  // old file is unchanged: its members 3 to 5 and its end record.
  EXPECT_EQ(f.file("N31ABC.DAT"),
            record_bytes(seven) + testing::end_record_after(&seven) + old_file.substr(2 * 53));
  // Loading stops at the first end record, so the old members behind it do not come back.
  auto loaded = members::load_member_file(f.console.disk, "31ABC");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->member_count(), 1);
}

TEST(CreateMemberFile, EveryMemberIsOnTheDiskBeforeTheNextOneIsAskedFor) {
  MaintenanceFixture f;
  f.keys.type("31ABC\r" + typed_member(testing::member(1)) + typed_member(testing::member(2)) +
              "W3AB\r");
  EXPECT_THROW(create_member_file(f.program), console::testing::KeysExhausted);
  EXPECT_EQ(f.file("N31ABC.DAT"), member_file_bytes(testing::members_1_to(2)));
}

// An entry broken off (a hang-up: the keys run out) over an existing roster of five leaves
// the members typed so far and the end record behind them, whatever stands behind that.
TEST(CreateMemberFile, AnEntryBrokenOffOverAnOlderRosterEndsAfterTheMembersTyped) {
  const struct {
    int members_typed;
    std::string more_keys;
  } cases[] = {
      {0, ""},          // at the first callsign prompt
      {2, ""},          // at the third callsign prompt
      {2, "W3AB\rN\r"},  // inside the third member's items
      {6, "\r"},        // past the old roster's length, at the listing's question
  };
  const std::string old_file = member_file_bytes(testing::members_1_to(5));
  for (const auto& c : cases) {
    MaintenanceFixture f;
    f.write_file_bytes("31ABC", old_file);
    std::vector<members::MemberRecord> typed;
    for (int n = 1; n <= c.members_typed; ++n) typed.push_back(testing::member(n + 10));
    f.keys.type("C31ABC\r");
    for (const auto& m : typed) f.keys.type(typed_member(m));
    f.keys.type(c.more_keys);
    f.run_menu();

    std::string expected = member_file_bytes(typed);
    if (expected.size() < old_file.size()) expected += old_file.substr(expected.size());
    EXPECT_EQ(f.file("N31ABC.DAT"), expected) << c.members_typed << " " << c.more_keys;
    EXPECT_EQ(f.file("N31ABC.BAK"), old_file);
    auto loaded = members::load_member_file(f.console.disk, "31ABC");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->member_count(), c.members_typed);
  }
}

// The 50th member fills the file: the entry says so at the top of the cleared screen, where
// the next callsign would be asked for, and ends after the pause.
TEST(CreateMemberFile, AfterTheFiftiethMemberTheEntrySaysTheFileIsFullAndEnds) {
  MaintenanceFixture f;
  f.keys.type("31ABC\r");
  for (int n = 1; n <= 50; ++n) f.keys.type(typed_member(testing::member(n)));
  EXPECT_THROW(create_member_file(f.program), console::testing::KeysExhausted);
  f.expect_rows(1, {"MAXIMUM OF 50 MEMBERS ARE NOW IN LIST", "", "PRESS <ENTER> TO CONTINUE ?"});
  f.expect_cursor(3, 29);
  EXPECT_EQ(f.file("N31ABC.DAT"), member_file_bytes(testing::members_1_to(50)));

  MaintenanceFixture g;
  g.keys.type("31ABC\r");
  for (int n = 1; n <= 50; ++n) g.keys.type(typed_member(testing::member(n)));
  g.keys.type("\r");
  create_member_file(g.program);
  EXPECT_EQ(g.keys.remaining(), 0u);
  EXPECT_EQ(g.file("N31ABC.DAT"), member_file_bytes(testing::members_1_to(50)));
  EXPECT_EQ(g.program.maintenance.table.member_count(), 50);
  EXPECT_TRUE(members::load_member_file(g.console.disk, "31ABC"));
}

TEST(CreateMemberFile, ADesignatorThatMakesABadFileNameStopsWithTheFault) {
  MaintenanceFixture f;
  f.keys.type("../31ABC\r");
  try {
    create_member_file(f.program);
    FAIL() << "no fault";
  } catch (const console::PlatformFault& fault) {
    // The designator is put between N and .DAT unchanged, and the report names the resulting file.
    EXPECT_EQ(fault.report(), "N../31ABC.DAT: bad file name");
  }
}

}  // namespace
}  // namespace maintenance
