// The check-in aids on the screens: the line on row 6 while a callsign is typed at the
// callsign prompt and the line on row 10 of a non-member's listing. Rows and columns count
// from 1, as the screens are described: every aid stands from column 6.
#include "netops/check_in_aids.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "members/member_directory.h"
#include "netlog/events.h"
#include "netops/licence_test_support.h"
#include "netops/netops.h"
#include "netops/roster_test_support.h"

namespace netops {
namespace {

using flow::ScreenId;
using netops::testing::member_entry;
using netops::testing::row_of;
using netops::testing::ProgramFixture;

const std::string blank_row(80, ' ');
const std::string prompt = "     CALLSIGN:  ? ";

std::vector<members::MemberRecord> members_of(const std::vector<std::string>& callsigns) {
  std::vector<members::MemberRecord> records;
  for (const auto& c : callsigns) records.push_back({c, "NAME " + c, "TOWN", "QQ 12345"});
  return records;
}

const std::vector<std::string> sample_members = {"K5XYZ", "N5XYZ", "W1ABC",
                                                 "W1ABD", "AB1CD", "KB2QRS"};

// A net with ten stations checked in (W1AB to W10AB, entry n at 1008nnZ), the member file
// of the given callsigns, the aids on or off.
struct AidsFixture : ProgramFixture {
  explicit AidsFixture(const std::vector<std::string>& callsigns = sample_members,
                       bool aids = true) {
    write_member_file("31ABC", members_of(callsigns));
    program.directory = *members::load_member_directory(console.disk, "31ABC");
    net().net.current_dtg = "100837Z";
    for (int n = 1; n <= 10; ++n) net().roster.append(member_entry(n));
    net().last_rogered = 10;
    program.check_in_aids = aids;
    console.log.open(console.disk, "TEST.LOG");
  }
  // Types the keys at the callsign prompt; the prompt is still waiting afterwards.
  void type_callsign(const std::string& typed) {
    keys.type(typed);
    EXPECT_EQ(run_from(ScreenId::callsign_prompt), ScreenId::callsign_prompt);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int r = 1; r <= 25; ++r) all.push_back(row(r));
    return all;
  }
};

// Row 6 with the aid from column 6, or blank.
std::string aid_row(const std::string& aid) {
  return aid.empty() ? blank_row : row_of({{6, aid}});
}

TEST(CallsignAid, ShowsWhatTheLineTypedSoFarMatchesOnRowSix) {
  struct Case {
    std::string keys;
    std::string aid;
  };
  const std::vector<Case> cases = {
      // A station on the roster: its entry and check-in DTG.
      {"W2AB", "ALREADY IN AS #2 AT 100802Z"},
      {"W10AB", "ALREADY IN AS #10 AT 100810Z"},
      // As the check-in would take it: blanks before it skipped, the text after a comma not.
      {" W2AB", "ALREADY IN AS #2 AT 100802Z"},
      {"W2AB,X", "ALREADY IN AS #2 AT 100802Z"},
      // Updated as characters are deleted (Backspace, Delete) or the line is cleared (Esc).
      {"W2ABX\b", "ALREADY IN AS #2 AT 100802Z"},
      {"W2ABC\x7f", "ALREADY IN AS #2 AT 100802Z"},
      {"W2AB\x1b", ""},
      {"W2AB\b\b\b", ""},
      // Members containing what is typed: those beginning with it first, in file order.
      {"W1A", "MEMBERS: W1ABC W1ABD"},
      {"XY", "MEMBERS: K5XYZ N5XYZ"},
      {"AB", "MEMBERS: AB1CD W1ABC W1ABD"},
      {"B2Q", "MEMBERS: KB2QRS"},
      {"W1ABC", "MEMBERS: W1ABC"},
      // Nothing contains it: the members it was probably meant to be, nearest first.
      {"M5XYZ", "CLOSE: N5XYZ K5XYZ"},
      {"W1ACB", "CLOSE: W1ABC W1ABD"},  // a swap; C-B and B-D half an edit each
      // What the keys before worked out gives way to what the line now is.
      {"M5XYZ\b\b\b\b\bW1ACB", "CLOSE: W1ABC W1ABD"},
      {"W1ACB\b\bBC", "MEMBERS: W1ABC"},
      {"M5XYZ,W1A", "CLOSE: N5XYZ K5XYZ"},
      {"M5XYZ\x1bW2AB", "ALREADY IN AS #2 AT 100802Z"},
      // Nothing to show: one character (a command), two that no member contains, a call far
      // from every member.
      {"W", ""},
      {"QQ", ""},
      {"QQQQQ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    AidsFixture f;
    f.type_callsign(c.keys);
    EXPECT_EQ(f.row(6), aid_row(c.aid));
    EXPECT_EQ(f.row(4).substr(0, prompt.size()), prompt);
    EXPECT_EQ(f.row(5), blank_row);
    EXPECT_EQ(f.row(7), blank_row);
  }
}

// A prompt keeps what one key worked out for the next; after every key its aid is still the
// aid of the line typed so far, whatever the keys did: characters added or deleted, the line
// cleared, blanks, quotes and commas typed.
TEST(CallsignAid, KeptFromKeyToKeyIsTheAidOfTheLineTypedSoFar) {
  AidsFixture f;
  console::LineObserver observer = callsign_aid(f.program);
  f.console.screen.locate(4, 19);
  std::mt19937 random(7);
  const std::string characters = "W1ABCDKMN05XYZQ2 ,\"";
  std::string line;
  for (int key = 0; key < 5000; ++key) {
    unsigned what = random() % 10;
    if (what < 6 && line.size() < 12)
      line += characters[random() % characters.size()];
    else if (what < 9 && !line.empty())
      line.pop_back();
    else
      line.clear();
    observer(line);
    ASSERT_EQ(f.row(6), aid_row(callsign_aid_line(line, f.program.roster, f.program.directory)))
        << line;
  }
}

TEST(CallsignAid, TheCursorStaysAtTheEndOfTheTypedCallsign) {
  AidsFixture f;
  f.type_callsign("M5XY");
  EXPECT_EQ(f.row(4), row_of({{1, prompt + "M5XY"}}));
  EXPECT_EQ(f.row(6), aid_row("CLOSE: N5XYZ K5XYZ"));
  EXPECT_EQ(f.console.screen.row(), 4);
  EXPECT_EQ(f.console.screen.column(), 23);
}

TEST(CallsignAid, NamesTheLatestEntryOfAStationCheckedInTwiceAndAClosedOne) {
  AidsFixture f;
  netlog::RosterEntry again = member_entry(2);
  again.status_line = "   * IN 100845Z ";
  again.check_in_dtg = "100845Z";
  f.net().roster.append(again);
  f.net().roster.at(3).check_in_dtg = "100803Z";
  netlog::apply(f.net(), netlog::StationClosed{3, "221440Z"});
  netlog::apply(f.net(), netlog::Comment{3, "QSY", "221452Z"});
  f.type_callsign("W2AB");
  EXPECT_EQ(f.row(6), aid_row("ALREADY IN AS #11 AT 100845Z"));

  AidsFixture closed;
  closed.net().roster.at(3).check_in_dtg = "100803Z";
  netlog::apply(closed.net(), netlog::StationClosed{3, "221440Z"});
  netlog::apply(closed.net(), netlog::Comment{3, "QSY", "221452Z"});
  closed.type_callsign("W3AB");
  EXPECT_EQ(closed.row(6), aid_row("ALREADY IN AS #3 AT 100803Z (CLOSED)"));
}

TEST(CallsignAid, ACheckInKeepsItsDtgForTheAid) {
  AidsFixture f;
  f.net().net.opening_dtg = "100800Z DEC 26";
  f.net().net.setup_time = f.clock.reading;
  f.keys.type("NM5XYZ\r\r");  // checked in as entry 11, nothing listed
  f.keys.type("NM5XYZ");
  EXPECT_EQ(f.run_from(ScreenId::roster_prompt), ScreenId::callsign_prompt);
  EXPECT_EQ(f.program.roster.at(11).check_in_dtg, "100837Z");
  EXPECT_EQ(f.row(6), aid_row("ALREADY IN AS #11 AT 100837Z"));
}

TEST(CallsignAid, AMisheardCallFromEachConfusionGroupIsOfferedFirst) {
  // The member K?AA filed behind K/AA: typed with the character it is taken for, it is a
  // confused substitution away and K/AA a whole edit ("/" is confused with nothing).
  struct Case {
    char member, typed;
  };
  const std::vector<Case> cases = {
      {'B', 'P'}, {'D', 'T'}, {'Z', 'E'}, {'M', 'N'}, {'F', 'S'}, {'I', 'Y'}, {'G', 'J'},
      {'5', '9'}, {'J', 'A'}, {'A', 'K'}, {'Q', 'U'}, {'X', 'S'}, {'O', '0'},  // by ear
      {'B', '6'}, {'D', 'K'}, {'9', '0'}, {'B', 'X'}, {'J', 'P'}, {'C', 'Y'}, {'G', 'O'},
      {'H', '5'}, {'6', '7'}, {'Q', 'Z'}, {'7', '8'}, {'V', '4'}, {'1', '2'}, {'R', 'W'},
      {'N', 'M'}, {'S', 'H'}, {'Z', '7'}, {'3', '2'}, {'9', '1'}, {'L', 'B'}, {'8', '9'},
      {'Z', 'L'}, {'X', '6'},  // in Morse
  };
  for (const auto& c : cases) {
    std::string member = std::string("K") + c.member + "AA";
    std::string typed = std::string("K") + c.typed + "AA";
    SCOPED_TRACE(member + " typed as " + typed);
    AidsFixture f({"K/AA", member});
    f.type_callsign(typed);
    EXPECT_EQ(f.row(6), aid_row("CLOSE: " + member + " K/AA"));
  }
  // S and 5 are no pair: each is a whole edit, and the file's order holds.
  AidsFixture f({"K/AA", "K5AA"});
  f.type_callsign("KSAA");
  EXPECT_EQ(f.row(6), aid_row("CLOSE: K/AA K5AA"));
}

TEST(CallsignAid, ACloseCallDiffersInTwoPlacesAtMost) {
  // T-E, P-C and V-P are each a confused pair, but three places are not a near miss.
  AidsFixture f({"KE9CTP", "KT9PTB"});
  f.type_callsign("KT9PTV");
  EXPECT_EQ(f.row(6), aid_row("CLOSE: KT9PTB"));
}

TEST(CallsignAid, ListsAsManyMembersAsFitInSeventyFiveColumns) {
  std::vector<std::string> callsigns;
  std::string expected = "MEMBERS:";
  for (int n = 1; n <= 20; ++n) {
    std::string c = (n < 10 ? "W0" : "W") + std::to_string(n) + "AA";
    callsigns.push_back(c);
    if (n <= 11) expected += " " + c;  // 9 + 11 x 5 + 10 blanks = 74 columns
  }
  AidsFixture f(callsigns);
  f.type_callsign("AA");
  EXPECT_EQ(f.row(6), row_of({{6, expected}}));
}

TEST(CallsignAid, GivesWayToATypedLineThatReachesItsRow) {
  // The prompt and 142 characters fill rows 4 and 5; the 143rd stands at row 6, column 1.
  const std::string long_line = "W2AB," + std::string(137, 'X');
  struct Case {
    std::string keys;
    std::string row6;
  };
  const std::vector<Case> cases = {
      {long_line, aid_row("ALREADY IN AS #2 AT 100802Z")},
      {long_line + "X", row_of({{1, "X"}})},
      {long_line + std::string(10, 'X'), row_of({{1, std::string(10, 'X')}})},
      {long_line + std::string(10, 'X') + std::string(10, '\b'),
       aid_row("ALREADY IN AS #2 AT 100802Z")},
      {long_line + "XX\b\b", aid_row("ALREADY IN AS #2 AT 100802Z")},
      {long_line + "XXXXXX\b", row_of({{1, "XXXXX"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys.size()) + " keys");
    AidsFixture f;
    f.type_callsign(c.keys);
    EXPECT_EQ(f.row(6), c.row6);
  }
}

TEST(CallsignAid, IsClearedWhenTheCallsignIsTaken) {
  // A full roster refuses the check-in with a message on row 6: nothing of the aid is left.
  std::vector<std::string> callsigns;
  for (int n = 10; n <= 29; ++n) callsigns.push_back("W" + std::to_string(n) + "AA");
  AidsFixture f(callsigns);
  for (int n = 11; n <= netlog::roster_capacity; ++n) f.net().roster.append(member_entry(n));
  f.keys.type("AA\r");
  EXPECT_EQ(f.run_from(ScreenId::callsign_prompt), ScreenId::callsign_prompt);
  EXPECT_EQ(f.row(6), row_of({{1, ">>> ROSTER FULL (51 STATIONS), CHECK-IN REFUSED <<<"}}));

  // "N" typed there goes back to the roster prompt with the callsign screen in place.
  AidsFixture back;
  back.keys.type("W1\bN\r");
  back.run_from(ScreenId::callsign_prompt);
  EXPECT_EQ(back.row(6), blank_row);
}

TEST(CallsignAid, WithTheAidsOffTheScreenIsAsItWas) {
  for (const std::string keys : {"W2AB", "M5XYZ", "W1A"}) {
    SCOPED_TRACE(keys);
    AidsFixture off(sample_members, false);
    off.type_callsign(keys);
    AidsFixture on;
    on.type_callsign(keys);
    std::vector<std::string> expected = on.rows();
    expected[5] = blank_row;
    EXPECT_EQ(off.rows(), expected);
    EXPECT_NE(on.row(6), blank_row);
  }
}

const std::string listing_line =
    "LISTING: <P->riority   <R->outine   <C->ontacts   <ENTER>=Done/No Traffic";

TEST(ListingAid, NamesTheCloseMembersOfAStationNotInTheMemberFileOnRowTen) {
  struct Case {
    std::string callsign;
    std::string aid;
  };
  const std::vector<Case> cases = {
      {"M5XYZ", "NOT IN MEMBER FILE - CLOSE: N5XYZ K5XYZ"},
      {"W1ABE", "NOT IN MEMBER FILE - CLOSE: W1ABC W1ABD"},
      {"K5XYZ", ""},  // a member
      {"QQQQQ", ""},  // no member close
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.callsign);
    AidsFixture f;
    f.keys.type(c.callsign + "\r");
    EXPECT_EQ(f.run_from(ScreenId::callsign_prompt), ScreenId::check_in_listing);
    std::string entry = members::pad_callsign(c.callsign);
    EXPECT_EQ(f.row(5), row_of({{5, entry + ":    "}}));
    EXPECT_EQ(f.row(7), row_of({{1, listing_line}}));
    EXPECT_EQ(f.row(8), row_of({{1, " ?"}}));
    EXPECT_EQ(f.row(9), blank_row);
    EXPECT_EQ(f.row(10), c.aid.empty() ? blank_row : row_of({{6, c.aid}}));
  }
}

TEST(ListingAid, StaysThroughTheTrafficLinesAndGivesWayToARefusedOne) {
  const std::string aid = row_of({{6, "NOT IN MEMBER FILE - CLOSE: N5XYZ K5XYZ"}});
  AidsFixture f;
  f.keys.type("M5XYZ\rP-1 AUSTIN\rR-2");
  f.run_from(ScreenId::callsign_prompt);
  EXPECT_EQ(f.row(5), row_of({{5, "M5XYZ  :     P-1 AUSTIN"}}));
  EXPECT_EQ(f.row(8), row_of({{1, " ?R-2"}}));
  EXPECT_EQ(f.row(10), aid);

  // A full list: the message stands on row 9 and the next prompt on row 10, in the aid's place.
  AidsFixture full;
  for (int n = 1; n <= netlog::traffic_capacity; ++n) full.net().priority_list.append("X");
  full.keys.type("M5XYZ\rP-52\r");
  full.run_from(ScreenId::callsign_prompt);
  EXPECT_EQ(full.row(9), row_of({{1, ">>> PRIORITY LIST FULL (51 ITEMS), LINE NOT FILED <<<"}}));
  EXPECT_EQ(full.row(10), row_of({{1, " ?"}}));

}

TEST(CheckInAids, ChangeNothingThatIsRecordedLoggedOrPrinted) {
  auto check_in = [](bool aids) {
    auto f = std::make_unique<AidsFixture>(sample_members, aids);
    f->net().net.printer_online = 1;
    f->keys.type("NM5XYZ\rP-1 AUSTIN\r\rNW2AB\r\r");
    f->run_from(ScreenId::roster_prompt);
    return f;
  };
  auto on = check_in(true);
  auto off = check_in(false);
  EXPECT_EQ(on->file("TEST.LOG"), off->file("TEST.LOG"));
  EXPECT_EQ(on->printer_output(), off->printer_output());
  EXPECT_EQ(on->rows(), off->rows());
  ASSERT_EQ(on->program.roster.count(), 12);
  EXPECT_EQ(on->program.roster.at(11).callsign, "M5XYZ  ");
  EXPECT_EQ(on->program.roster.at(11).name, "???");
  EXPECT_EQ(on->program.roster.at(12).callsign, "W2AB   ");
  EXPECT_EQ(on->program.priority_list.at(1), "M5XYZ   P-1 AUSTIN");
  EXPECT_NE(on->file("TEST.LOG").find("M5XYZ"), std::string::npos);
}

TEST(ShowAidRow, KeepsTheCellsOfTheLineBeingTyped) {
  struct Case {
    int cursor_row, cursor_column;
    std::string row;
  };
  const std::string typed = std::string(40, 'T');
  const std::vector<Case> cases = {
      {5, 80, row_of({{1, "TTTTT"}, {6, "AID"}})},           // above: the aid in full
      {6, 1, row_of({{1, "TTTTT"}, {6, "AID"}})},           // nothing typed on the row yet
      {6, 2, row_of({{1, "TTTTT"}})},                         // typed on the row: blanked
      {6, 20, row_of({{1, std::string(19, 'T')}})},
      {7, 1, row_of({{1, typed}})},                           // passed: left alone
  };
  for (const auto& c : cases) {
    console::Screen screen;
    screen.locate(6, 1);
    for (char t : typed) screen.put(static_cast<std::uint8_t>(t));
    screen.locate(c.cursor_row, c.cursor_column);
    show_aid_row(screen, 6, "AID");
    EXPECT_EQ(screen.row_text(6), c.row) << c.cursor_row << "," << c.cursor_column;
    EXPECT_EQ(screen.row(), c.cursor_row);
    EXPECT_EQ(screen.column(), c.cursor_column);
  }
}

TEST(HideAidRow, BlanksTheAidsCellsThatTheTypedLineHasNotTaken) {
  struct Case {
    int cursor_row, cursor_column;
    std::string row;
  };
  const std::vector<Case> cases = {
      {5, 80, row_of({{1, "TTTTT"}})},
      {6, 1, row_of({{1, "TTTTT"}})},
      {6, 20, row_of({{1, std::string(19, 'T')}})},
      {7, 1, row_of({{1, std::string(40, 'T')}})},
  };
  for (const auto& c : cases) {
    console::Screen screen;
    screen.locate(6, 1);
    for (int i = 0; i < 40; ++i) screen.put('T');
    screen.locate(c.cursor_row, c.cursor_column);
    hide_aid_row(screen, 6);
    EXPECT_EQ(screen.row_text(6), c.row) << c.cursor_row << "," << c.cursor_column;
  }
}

TEST(CallsignAidLine, IsAtMostSeventyFiveCharacters) {
  members::MemberDirectory directory;
  for (int n = 1; n <= members::max_members; ++n)
    directory.at(++directory.record_count) = {"W" + std::to_string(n) + "Q    ", "", "", ""};
  directory.at(++directory.record_count) = {"ZZZZEND", "\x1a", "", ""};
  netlog::NetRoster roster;
  for (std::string typed : {"W", "W1", "Q", "W1Q", "W0Q", "X1Q"})
    EXPECT_LE(callsign_aid_line(typed, roster, directory).size(), aid_width) << typed;
  EXPECT_EQ(aid_width, 75u);
}

// With a licence database the row shows, for a call in no member record, what its licence
// says, behind the member aid and in what is left of the row.
TEST(CallsignAid, TheLicenceOfACallInNoMemberRecord) {
  struct Case {
    std::string keys;
    std::string aid;
  };
  const std::vector<Case> cases = {
      {"W9ZZ", "LICENCE: JOHN Q SMITH, PEORIA IL (GENERAL)"},
      {"W9ZZ/4", "LICENCE: JOHN Q SMITH, PEORIA IL (GENERAL)"},  // the base call
      {"N4EXP", "LICENCE EXPIRED 2024-05-01"},
      {"K4OLD", "LICENCE CANCELLED"},
      {"VE3ABC", "LICENCE: MARIE TREMBLAY, MONTR\x82" "AL QC (ADVANCED)"},  // in the PC set
      // No record in a country whose file was imported: most likely misheard.
      {"W9ZQ", "NO LICENCE FOUND"},
      {"VE3ABQ", "NO LICENCE FOUND"},
      // A country of which nothing was imported says nothing.
      {"ZS6QQQ", ""},
      // Behind the member aid, which keeps its place.
      {"W1A", "MEMBERS: W1ABC W1ABD  NO LICENCE FOUND"},
      // What is left of the row is all it gets.
      {"KD9LNG", "LICENCE: BARTHOLOMEW VANDERSCHMIDT-OLSEN, ELIZABETHTOWN NORTH KY (TECHNICIA"},
      // A member, a station already in, and what is no call yet (two characters, no digit,
      // a digit at the end): nothing of the licences.
      {"W1ABC", "MEMBERS: W1ABC"},
      {"W2AB", "ALREADY IN AS #2 AT 100802Z"},
      {"W9", ""},
      {"QQQQ", ""},
      {"KD9", ""},
      {"W9ZZ/", "LICENCE: JOHN Q SMITH, PEORIA IL (GENERAL)"},
  };
  netops::testing::LicenceTable licences = netops::testing::sample_licences();
  for (const auto& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    AidsFixture f;
    f.program.licences = &licences;
    f.type_callsign(c.keys);
    EXPECT_EQ(f.row(6), aid_row(c.aid));
    EXPECT_EQ(f.row(4).substr(0, prompt.size()), prompt);
    EXPECT_EQ(f.row(5), blank_row);
    EXPECT_EQ(f.row(7), blank_row);
  }
}

// The licence database is asked once for each callsign typed so far, never again while the
// line's first item stays what it was; without the aids it is never asked.
TEST(CallsignAid, TheLicenceDatabaseIsAskedOnceForEachCallTyped) {
  netops::testing::LicenceTable licences = netops::testing::sample_licences();
  {
    AidsFixture f;
    f.program.licences = &licences;
    f.type_callsign("W9ZZ,P-1 AUSTIN\b\b");
    EXPECT_EQ(licences.look_ups, 2);  // W9Z, W9ZZ (not W, W9)
  }
  licences.look_ups = 0;
  AidsFixture off(sample_members, false);
  off.program.licences = &licences;
  off.type_callsign("W9ZZ");
  EXPECT_EQ(licences.look_ups, 0);
  EXPECT_EQ(off.row(6), blank_row);
}

}  // namespace
}  // namespace netops
