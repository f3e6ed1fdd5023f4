#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using flow::ScreenId;
using testing::MaintenanceFixture;
using testing::member_file_bytes;
using testing::members_1_to;
using testing::record_bytes;
using testing::typed_member;

// The line entry adds the final question mark to its prompt; the Y/N question is printed exactly
// as it stands in the code.
const std::string delete_prompt = "Member Callsign To DELETE:      <ENTER> = Done ?";
const std::string confirm_question = "Is This The Member To DELETE ?  <Y/N> ";

struct LoadedFixture : MaintenanceFixture {
  explicit LoadedFixture(int members, const std::string& old_tail = "")
      : original(member_file_bytes(members_1_to(members)) + old_tail) {
    write_file_bytes("31ABC", original);
    program.maintenance.table = *members::load_member_file(console.disk, "31ABC");
    program.maintenance.designator = "31ABC";
  }
  std::string original;
};

TEST(AddMembers, ThePromptsOfOneMember) {
  LoadedFixture f(1);
  // Three entries answer callsign, name and location, so the dialogue stops at State/ZIP.
  f.keys.type("K5XYZ\rMARY\rAUSTIN\r");
  EXPECT_THROW(add_members(f.program), console::testing::KeysExhausted);
  f.expect_rows(
      1, {"Input Information On Member To Be ADDed:", "", "Callsign:     <ENTER> = Done ? K5XYZ",
          "", "Name: ? MARY", "", "Location: ? AUSTIN", "", "State/ZIP ?"});
}

TEST(AddMembers, AddedMembersFollowTheLastOneAndTheFileIsRewrittenAtTheEnd) {
  LoadedFixture f(2, "OLD TAIL");
  f.keys.type("K5XYZ\rMARY, ANN\r  AUSTIN\rQQ 54321\r");
  EXPECT_THROW(add_members(f.program), console::testing::KeysExhausted);
  EXPECT_EQ(f.file("N31ABC.DAT"), f.original) << "nothing is written before the end";
  EXPECT_EQ(f.program.maintenance.table.at(3),
            (members::MemberRecord{"K5XYZ", "MARY", "AUSTIN", "QQ 54321"}));

  LoadedFixture g(2, "OLD TAIL");
  g.keys.type("K5XYZ\rMARY, ANN\r  AUSTIN\rQQ 54321\r\r");
  EXPECT_EQ(add_members(g.program), std::nullopt);
  members::MemberRecord k5xyz = {"K5XYZ  ", testing::padded("MARY", 10),
                                 testing::padded("AUSTIN", 20), testing::padded("QQ 54321", 14)};
  // The new end record, record 4, covers the old tail.
  EXPECT_EQ(g.file("N31ABC.DAT"), testing::records_of(members_1_to(2)) + record_bytes(k5xyz) +
                                      testing::end_record_after(&k5xyz));
}

TEST(AddMembers, AFileOfFiftyShowsTheLimitAtOnceAndWritesNothing) {
  LoadedFixture f(50);
  // With the file gone, any write would create it again and be noticed.
  f.directory.remove("N31ABC.DAT");
  f.keys.type("\r");
  EXPECT_EQ(add_members(f.program), ScreenId::main_menu);
  EXPECT_FALSE(f.directory.exists("N31ABC.DAT")) << "the file was written";
  f.expect_rows(1, {"MAXIMUM OF 50 MEMBERS ARE NOW IN LIST", "", "PRESS <ENTER> TO CONTINUE ?"});
}

TEST(DeleteMembers, TheMemberIsShownAndTheQuestionAsked) {
  LoadedFixture f(3);
  f.keys.type("W2AB\r");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  const members::MemberRecord two = testing::member(2);
  // The member's fields stand at columns 1, 15, 29 and 57 of the first row.
  f.expect_rows(1,
                {flow::testing::placed(
                     {{1, two.callsign}, {15, two.name}, {29, two.location}, {57, two.state_zip}}),
                 "", confirm_question});
  // The question is 38 characters long, so the cursor waits in column 39.
  f.expect_cursor(3, 39);
}

TEST(DeleteMembers, TheRecordsCloseUpAndTheOldEndRecordStaysBehindTheNewOne) {
  LoadedFixture f(5);
  f.keys.type("W3AB\rY\r");
  delete_members(f.program);
  std::vector<members::MemberRecord> kept = {testing::member(1), testing::member(2),
                                             testing::member(4), testing::member(5)};
  EXPECT_EQ(f.file("N31ABC.DAT"),
            member_file_bytes(kept) + testing::end_record_after(&kept.back()));
  EXPECT_EQ(f.program.maintenance.table.at(3).callsign, "XXXXXXX");
  EXPECT_EQ(f.program.maintenance.table.at(3).name, testing::member(3).name);
  EXPECT_EQ(f.program.maintenance.table.member_count(), 5);
}

TEST(DeleteMembers, TwoDeletionsInARowAndADeletedMemberIsNoLongerFound) {
  LoadedFixture f(5);
  // Deletes entries 4 and 1, then asks for W4AB again, whose callsign the marker has replaced.
  f.keys.type("W4AB\rYW1AB\rYW4AB\r");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  f.expect_rows(2, {delete_prompt + " W4AB", ">> Member NOT FOUND In NET MEMBER List <<", "",
                    "Press <ENTER> To Continue ?"});
  // The table still holds both marks from the call that was broken off, so ending this new call at
  // its first prompt writes the file without those members.
  f.keys.type("\r\r");
  delete_members(f.program);
  // Three members and the end record fill 4 records of 53 bytes; from byte 212 on, the old records
  // 5 and 6 are still there.
  EXPECT_EQ(f.file("N31ABC.DAT"),
            member_file_bytes({testing::member(2), testing::member(3), testing::member(5)}) +
                f.original.substr(4 * 53));
}

TEST(DeleteMembers, NForEveryMemberOfTheCallsignLeadsToTheNotFoundMessage) {
  members::MemberRecord twin = testing::member(1);
  twin.name = testing::padded("TWIN", 10);
  MaintenanceFixture f;
  f.write_member_file("31ABC", {testing::member(1), twin});
  f.program.maintenance.table = *members::load_member_file(f.console.disk, "31ABC");
  f.program.maintenance.designator = "31ABC";
  f.keys.type("W1AB\rN");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  EXPECT_EQ(f.trimmed_row(1).substr(14, 4), "TWIN") << "N goes on to the next match";

  f.keys.type("W1AB\rNN");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  f.expect_rows(3, {confirm_question + ">> Member NOT FOUND In NET MEMBER List <<"});
  EXPECT_EQ(f.program.maintenance.table.at(1), testing::member(1));
  EXPECT_EQ(f.program.maintenance.table.at(2), twin);
}

TEST(DeleteMembers, NForTheOnlyMatchGivesTheMessageBehindTheQuestion) {
  LoadedFixture f(2);
  f.keys.type("W2AB\rN");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  f.expect_rows(3, {confirm_question + ">> Member NOT FOUND In NET MEMBER List <<", "",
                    "Press <ENTER> To Continue ?"});
  EXPECT_EQ(f.program.maintenance.table.at(2), testing::member(2));
}

TEST(DeleteMembers, OtherKeysRepeatTheQuestionOnTheSameLine) {
  LoadedFixture f(2);
  // A small y does not count as Y: both keys only bring the question back.
  f.keys.type("W2AB\ryx");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  // Two questions fill 76 columns; the third does not fit and starts the next line.
  f.expect_rows(3, {confirm_question + confirm_question, confirm_question});
  f.keys.type("Y");
}

TEST(DeleteMembers, AnOperationNeverEndedLeavesTheFileUnchanged) {
  LoadedFixture f(3);
  // Y marks the entry in memory; the file would change only after an empty callsign entry, which
  // is not typed here.
  f.keys.type("W1AB\rY");
  EXPECT_THROW(delete_members(f.program), console::testing::KeysExhausted);
  EXPECT_EQ(f.file("N31ABC.DAT"), f.original);
}

}  // namespace
}  // namespace maintenance
