#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"

namespace maintenance {
namespace {

using flow::testing::placed;
using testing::MaintenanceFixture;
using testing::member_file_bytes;
using testing::record_bytes;

// The question mark is not part of the prompt that edit_members passes; the item entry adds it.
const std::string callsign_prompt = "Member Callsign To Edit:     <ENTER> = Done ?";
// Rows are compared without their trailing blanks, so the blank that the menu prints after Done
// and after each item is left out here.
const std::vector<std::string> item_menu = {"Which Item To Replace ?    <ENTER> = Done",
                                            "",
                                            "      <C>allsign",
                                            "      <N>ame",
                                            "      <L>ocation",
                                            "      <S>tate/ZIP",
                                            ""};

// The member display: the four items at the print zones.
std::string member_row(const members::MemberRecord& m) {
  // Zones are 14 columns wide. A 20-character location from column 29 runs to column 48, past the
  // zone at 43, so the State/ZIP starts at 57.
  return placed({{1, m.callsign}, {15, m.name}, {29, m.location}, {57, m.state_zip}});
}

// A loaded file of net 31ABC; old_tail lies behind its end record.
struct EditFixture : MaintenanceFixture {
  explicit EditFixture(std::vector<members::MemberRecord> list, std::string old_tail = "")
      : original(member_file_bytes(list) + old_tail) {
    write_file_bytes("31ABC", original);
    program.maintenance.table = *members::load_member_file(console.disk, "31ABC");
    program.maintenance.designator = "31ABC";
  }
  std::string original;
};

TEST(EditMembers, AShortCallsignFindsItsMemberAndTheItemMenuFollows) {
  members::MemberRecord w1ab = {"W1AB   ", "JOHN      ", testing::padded("SPRINGFIELD", 20),
                                testing::padded("QQ 12345", 14)};
  EditFixture f({testing::member(2), w1ab});
  f.keys.type("W1AB\r");
  EXPECT_THROW(edit_members(f.program), console::testing::KeysExhausted);
  // One member row, a blank row and the seven menu rows fill rows 1 to 9, which puts the waiting
  // cursor at row 10.
  std::vector<std::string> rows = {member_row(w1ab), ""};
  rows.insert(rows.end(), item_menu.begin(), item_menu.end());
  f.expect_rows(1, rows);
  f.expect_cursor(10, 1);
}

TEST(EditMembers, TheCallsignPromptStandsBelowABlankLine) {
  EditFixture f(testing::members_1_to(1));
  EXPECT_THROW(edit_members(f.program), console::testing::KeysExhausted);
  f.expect_rows(1, {"", callsign_prompt});
  f.expect_cursor(2, 47);
}

TEST(EditMembers, CallsignsThatMatchNoMemberGetTheNotFoundMessage) {
  // Case counts, and so does length: the last two have eight characters and cannot equal a
  // seven-character field, even where the extra one is a blank.
  for (std::string typed : {"w1ab", "W9ZZ", "W1AB   X", "W1AB    "}) {
    EditFixture f(testing::members_1_to(1));
    f.keys.type(typed + "\r");
    EXPECT_THROW(edit_members(f.program), console::testing::KeysExhausted) << typed;
    f.expect_rows(2, {callsign_prompt + " " + typed, ">> Member NOT FOUND In NET MEMBER List <<",
                      "", "Press <ENTER> To Continue ?"});
    f.keys.type("\r");
  }
}

TEST(EditMembers, TheItemsLabelAndTextStandBeforeThePromptAndNothingIsWrittenYet) {
  EditFixture f(testing::members_1_to(3), "OLD TAIL");
  f.keys.type("W2AB\rN");
  EXPECT_THROW(edit_members(f.program), console::testing::KeysExhausted);
  // The current name still has its ten-character padding from the file, hence the gap before the
  // prompt.
  f.expect_rows(10, {"Name - NAME2     NEW Name: ?"});
  f.expect_cursor(10, 30);
  EXPECT_EQ(f.file("N31ABC.DAT"), f.original);
}

TEST(EditMembers, ReplacementsStayInTheTableUntilTheEmptyCallsignRewritesTheFile) {
  EditFixture f(testing::members_1_to(3), "OLD TAIL");
  f.keys.type("W2AB\r");
  f.keys.type("NBARTHOLOMEW SMITH\r");    // a 17-character name
  f.keys.type("L  SHELBYVILLE, EAST\r");  // the item ends at the comma
  f.keys.type("S\r");                     // an empty answer keeps the item
  f.keys.type("\r");                      // Enter at the item menu
  f.keys.type("W3AB\rCK9XYZ\r\r");
  f.keys.type("\r");  // the empty callsign ends the edit
  edit_members(f.program);

  members::MemberRecord two = {testing::member(2).callsign, "BARTHOLOMEW SMITH", "SHELBYVILLE",
                               testing::member(2).state_zip};
  EXPECT_EQ(f.program.maintenance.table.at(2), two);
  EXPECT_EQ(f.program.maintenance.table.at(3).callsign, "K9XYZ");
  members::MemberRecord three = testing::member(3);
  three.callsign = "K9XYZ  ";
  EXPECT_EQ(f.file("N31ABC.DAT"), record_bytes(testing::member(1)) +
                                      "W2AB   BARTHOLOMESHELBYVILLE         QQ 1002       \r\n" +
                                      record_bytes(three) + testing::end_record_after(&three) +
                                      "OLD TAIL");
}

TEST(EditMembers, TheDisplayAfterAReplacementShowsTheWholeTextAtTheNextZones) {
  EditFixture f(testing::members_1_to(2));
  f.keys.type("W2AB\rNBARTHOLOMEW SMITH\r");
  EXPECT_THROW(edit_members(f.program), console::testing::KeysExhausted);
  const members::MemberRecord two = testing::member(2);
  // The name fills columns 15 to 31 and passes the zone at 29, so the location moves to 43 and
  // ends at 62. The State/ZIP would then need columns 71 to 84 of an 80-column row and goes to the
  // next row.
  f.expect_rows(1, {placed({{1, two.callsign}, {15, "BARTHOLOMEW SMITH"}, {43, two.location}}),
                    two.state_zip, "", item_menu[0]});
}

TEST(EditMembers, KeysOtherThanEnterCNLOrSAreIgnoredAtTheItemMenu) {
  EditFixture f(testing::members_1_to(2));
  f.keys.type("W2AB\rxn1 ");
  f.keys.press(console::Key::extended(59));
  f.keys.press(console::Key::extended('N'));
  f.keys.type("Cbad");
  EXPECT_THROW(edit_members(f.program), console::testing::KeysExhausted);
  EXPECT_EQ(f.file("N31ABC.DAT"), f.original) << "no key wrote the file";
  EXPECT_EQ(f.program.maintenance.table.at(2), testing::member(2));
  f.expect_rows(10, {"Callsign - W2AB   NEW Callsign: ? bad"});
}

TEST(EditMembers, AnUnchangedEditStillRewritesTheFile) {
  // These 34 characters fill the location and State/ZIP fields (20 + 14) of an end record, so the
  // rewrite has something visible to replace.
  const std::string junk_tail = std::string(34, '#') + "\r\n";
  std::string original =
      testing::records_of(testing::members_1_to(2)) + "ZZZZEND\x1a         " + junk_tail + "BEHIND";
  MaintenanceFixture f;
  f.write_file_bytes("31ABC", original);
  // E and the designator load the file, W1AB opens a member, and the two further Enters leave the
  // item menu and then the edit with nothing changed.
  f.keys.type("E31ABC\rW1AB\r\r\r");
  f.run_menu();
  // The members byte for byte; the end record now repeats the last member's last fields.
  EXPECT_EQ(f.file("N31ABC.DAT"), member_file_bytes(testing::members_1_to(2)) + "BEHIND");
}

TEST(EditMembers, OfTwoMembersWithOneCallsignOnlyTheFirstIsReached) {
  members::MemberRecord twin = testing::member(1);
  twin.name = testing::padded("TWIN", 10);
  EditFixture f({testing::member(1), twin});
  f.keys.type("W1AB\rNFIRST\r\r\r");
  edit_members(f.program);
  EXPECT_EQ(f.program.maintenance.table.at(1).name, "FIRST");
  EXPECT_EQ(f.program.maintenance.table.at(2), twin);
}

}  // namespace
}  // namespace maintenance
