#include "commands/member_csv.h"

#include <gtest/gtest.h>

#include "commands/command_fault.h"
#include "members/member_file.h"

namespace commands {
namespace {

const std::string header = "callsign,name,location,state_zip\r\n";

// Gives the fault's message, or "no fault" when the CSV was accepted, so a case that wrongly
// passes shows up as an ordinary mismatch. Exceptions of other types are not caught and fail the
// test.
std::string fault_of(const std::string& csv) {
  try {
    members_from_csv(csv, "roster.csv");
  } catch (const CommandFault& fault) {
    return fault.what();
  }
  return "no fault";
}

// A member file as the program writes one: the members, then the end record.
std::string member_file(const std::vector<members::MemberRecord>& members) {
  console::RecordImage image{"", members::record_length};
  members::MemberFile records(image);
  long n = 0;
  for (const members::MemberRecord& member : members) records.write_member_record(++n, member);
  records.write_end_record(n + 1);
  return image.bytes();
}

// The number makes each callsign different (W1X, W2X, ...), so a long list runs into the member
// limit and not into the check for repeats.
std::string rows(int count) {
  std::string csv;
  for (int i = 1; i <= count; ++i) csv += "W" + std::to_string(i) + "X,N,L,S\r\n";
  return csv;
}

TEST(MemberCsv, ARowThatDoesNotFitItsFieldIsRefusedNamingTheLineAndTheField) {
  struct Case {
    std::string csv;
    std::string fault;
  };
  const Case cases[] = {
      {"", "line 1: the first row must be the header callsign,name,location,state_zip"},
      {"callsign,name,location\r\n",
       "line 1: the first row must be the header callsign,name,location,state_zip"},
      {header + "W1ABC,JOHN,SPRINGFIELD\r\n",
       "line 2: 3 fields; a row needs 4 (callsign,name,location,state_zip)"},
      {header + "W1ABCDEF,JOHN,X,Y\r\n", "line 2, field callsign: 8 characters; the field holds 7"},
      {header + "W1ABC,JOHNATHANXX,X,Y\r\n",
       "line 2, field name: 11 characters; the field holds 10"},
      {header + "W1ABC,J,\"" + std::string(21, 'L') + "\",Y\r\n",
       "line 2, field location: 21 characters; the field holds 20"},
      {header + "W1ABC,J,L,QQ 12345-678901\r\n",
       "line 2, field state_zip: 15 characters; the field holds 14"},
      {header + ",JOHN,X,Y\r\n", "line 2, field callsign: empty; every member needs a callsign"},
      {header + "   ,JOHN,X,Y\r\n", "line 2, field callsign: empty; every member needs a callsign"},
      {header + "W1ABC,A,B,C\r\nK5XYZ,D,E,F\r\nW1ABC ,G,H,I\r\n",
       "line 4, field callsign: W1ABC repeats the callsign of line 2; the program could only "
       "reach the first"},
      {header + "ZZZZEND,A,B,C\r\n",
       "line 2, field callsign: ZZZZEND marks the end of a member file; no member may have it"},
      {header + "XXXXXXX,A,B,C\r\n",
       "line 2, field callsign: XXXXXXX marks a deleted member; no member may have it"},
      {header + rows(51), "line 52: a member file holds at most 50 members"},
      {header + "W1ABC,JOS\xC3\x89,X,Y\r\nK5XYZ,\xE2\x82\xAC UNIT,X,Y\r\n",
       "line 3, field name: character 1 (U+20AC) has no form in the PC character set"},
      {header + "W1ABC,JOS\xC9,X,Y\r\n", "line 2, field name: character 4 is not UTF-8"},
      {header + "W1ABC,\"JOHN\r\nSMITH\",X,Y\r\n",
       "line 2, field name: character 5 (U+000D) has no form in the PC character set"},
      {header + "W1ABC,JO\"HN,X,Y\r\n",
       "line 2: malformed CSV: a quote inside an unquoted field or text after a closing quote"},
      {header + "W1ABC,\"JOHN,X,Y\r\n",
       "line 2: malformed CSV: a quoted field has no closing quote"},
      // A callsign holds letters, digits and "/" only; case and blanks around it do not count.
      {header + "W1 ABC,J,X,Y\r\n",
       "line 2, field callsign: W1 ABC holds a blank as character 3; a callsign holds only "
       "letters, digits and /"},
      {header + "K1A,J,X,Y\r\n  w1-ab ,J,X,Y\r\n",
       "line 3, field callsign: W1-AB holds \"-\" as character 3; a callsign holds only "
       "letters, digits and /"},
      {header + "W1\xC3\x84"
                "B,J,X,Y\r\n",
       "line 2, field callsign: W1\xC3\x84"
       "B holds \"\xC3\x84\" as character 3; a callsign holds "
       "only letters, digits and /"},
      {header + "   W1ABCDEF,J,X,Y\r\n", "line 2, field callsign: 8 characters; the field holds 7"},
      {header + "W1ABC,A,B,C\r\n w1abc,D,E,F\r\n",
       "line 3, field callsign: W1ABC repeats the callsign of line 2; the program could only "
       "reach the first"},
      {header + "zzzzend,A,B,C\r\n",
       "line 2, field callsign: ZZZZEND marks the end of a member file; no member may have it"},
  };
  // The name given to members_from_csv in fault_of stands before every message, so the cases leave
  // it out.
  for (const Case& c : cases) EXPECT_EQ(fault_of(c.csv), "roster.csv " + c.fault) << c.csv;
}

TEST(MemberCsv, AcceptsWhatSpreadsheetsWrite) {
  // A byte order mark, a header in capitals and with blanks, rows of empty cells, LF line
  // ends, blanks behind a full field, quotes where none were needed, values that fill their
  // fields, and no line end at the end.
  std::string csv =
      "\xEF\xBB\xBF"
      "CALLSIGN, Name ,LOCATION,State_ZIP\n"
      ",,,\n"
      "W1ABC,JOHNATHANX   ,\"SPRINGFIELD\",QQ 12345\n"
      "K5XYZAB,MARY,SHELBYVILLE HEIGHTSX, QQ 23456-7890\n"
      " , ,,";
  // The first and last rows below the header are blank and leave no record. The blank in front of
  // the second state_zip stays and is the first of exactly 14 characters, while those behind
  // JOHNATHANX are dropped.
  EXPECT_EQ(members_from_csv(csv, "roster.csv"),
            member_file({{"W1ABC", "JOHNATHANX", "SPRINGFIELD", "QQ 12345"},
                         {"K5XYZAB", "MARY", "SHELBYVILLE HEIGHTSX", " QQ 23456-7890"}}));
  // A header alone is a valid CSV and gives a file with just the end record.
  EXPECT_EQ(members_from_csv(header, "roster.csv"), member_file({}));
}

// Callsigns are stored as stations are looked up, each change counted; blanks behind a
// callsign are its field's fill and no change.
TEST(MemberCsv, CallsignsAreStoredInUpperCaseWithoutBlanksAround) {
  std::string csv = header +
                    " w1abc,a,b,c\r\n"
                    "K5XYZ  ,D,E,F\r\n"
                    "n0qqq/m,G,H,I\r\n"
                    "  KB2Z,J,K,L\r\n"
                    "VE3/W9Z,M,N,O\r\n";
  // Starts at a value no count can have, so the check below also proves that the function stored
  // one.
  int changed = -1;
  EXPECT_EQ(members_from_csv(csv, "roster.csv", &changed),
            member_file({{"W1ABC", "a", "b", "c"},
                         {"K5XYZ", "D", "E", "F"},
                         {"N0QQQ/M", "G", "H", "I"},
                         {"KB2Z", "J", "K", "L"},
                         {"VE3/W9Z", "M", "N", "O"}}));
  // The three are w1abc and n0qqq/m, put in upper case, and KB2Z, which lost the blanks in front.
  // K5XYZ lost only blanks behind it, and VE3/W9Z was stored as it came.
  EXPECT_EQ(changed, 3);
  // A second call replaces the count and does not add to it.
  members_from_csv(header + "W1ABC,J,L,S\r\n", "roster.csv", &changed);
  EXPECT_EQ(changed, 0);
}

TEST(MemberCsv, FiftyMembersWithPcCharactersComeBackByteForByte) {
  std::vector<members::MemberRecord> members;
  // The lengths stay within the fields: a callsign has at most 7 characters, as in K48ABCD, and a
  // name at most 10, from N, two high characters and up to seven X. The state_zip always fills its
  // 14.
  for (int i = 0; i < 50; ++i) {
    // Takes every second value from 128 to 226. For i = 1 that is 130, the same byte as the \x82
    // before it, which is why member 2 is expected with two equal letters.
    std::string high(1, static_cast<char>(128 + i * 2));  // accented letters, box lines, ...
    members.push_back({"K" + std::to_string(i) + "AB" + (i % 3 == 0 ? "CD" : ""),
                       "N\x82" + high + std::string(i % 8, 'X'), "LOC, \"" + high + "\" \x1A",
                       std::string(14, static_cast<char>(0xB0 + i % 48))});
  }
  std::string file = member_file(members);
  std::string csv = members_to_csv(file, "N31ABC.DAT");
  EXPECT_EQ(csv.substr(0, header.size()), header);
  // Member 2: e-acute twice, a quoted comma and quotes, Ctrl-Z as its glyph, shading.
  EXPECT_NE(csv.find("\r\nK1AB,N\xC3\xA9\xC3\xA9X,\"LOC, \"\"\xC3\xA9\"\" \xE2\x86\x92\"," +
                     std::string("\xE2\x96\x92") + "\xE2\x96\x92"),
            std::string::npos)
      << csv;
  // Byte equality holds only because these callsigns are already in upper case and without blanks,
  // so the import changes nothing.
  EXPECT_EQ(members_from_csv(csv, "roster.csv"), file);
}

// Cells a spreadsheet would run are written behind a "'", and read back without it.
TEST(MemberCsv, FormulaLikeFieldsGoOutGuardedAndComeBackByteForByte) {
  std::string file = member_file({{"W1ABC", "=1+1", "=HYPERLINK(\"x\")", "-12345"},
                                  {"K5XYZ", "@HOME", "'=QUOTED", "+49 30"},
                                  {"N0QQQ", "'TIS", "-MINUS", "QQ 12345"}});
  std::string csv = members_to_csv(file, "N31ABC.DAT");
  EXPECT_EQ(csv, header +
                     "W1ABC,'=1+1,\"'=HYPERLINK(\"\"x\"\")\",'-12345\r\n"
                     "K5XYZ,'@HOME,''=QUOTED,'+49 30\r\n"
                     "N0QQQ,'TIS,'-MINUS,QQ 12345\r\n");
  EXPECT_EQ(members_from_csv(csv, "roster.csv"), file);
}

TEST(MemberCsv, AFileWithoutItsEndRecordIsNotExported) {
  std::string file = member_file({{"W1ABC", "J", "L", "S"}});
  try {
    // Keeps the first record alone, which cuts off the end record that member_file wrote as the
    // second.
    members_to_csv(file.substr(0, members::record_length), "N31ABC.DAT");
    FAIL() << "exported a file without its end record";
  } catch (const CommandFault& fault) {
    EXPECT_STREQ(fault.what(),
                 "N31ABC.DAT: no end record among the first 51 records (END-OF-FILE NOT DETECTED)");
  }
  // Records behind the end record are not members.
  EXPECT_EQ(members_to_csv(file + file, "N31ABC.DAT"), header + "W1ABC,J,L,S\r\n");
}

}  // namespace
}  // namespace commands
