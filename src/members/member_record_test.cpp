/*
 * Checks the record layout byte for byte, from fitting one field to whole records and the end
 * record. Expected bytes are written out at full width and joined by record_bytes rather than
 * taken from the encoder, so a wrong offset or width in the code cannot hide in the expectation.
 * Most tests walk a table of cases and name the failing case in the message.
 */
#include "members/member_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace members {
namespace {

// The four fields and CR LF laid end to end, each written out at its full width.
std::string record_bytes(const std::string& callsign7, const std::string& name10,
                         const std::string& location20, const std::string& state_zip14,
                         const std::string& line_end = "\r\n") {
  // A miscounted blank in a test's own literal is reported here, apart from any mismatch in the
  // code under test. These checks do not stop the test. The line end is left unchecked, since some
  // cases pass other bytes there on purpose.
  EXPECT_EQ(callsign7.size(), 7u);
  EXPECT_EQ(name10.size(), 10u);
  EXPECT_EQ(location20.size(), 20u);
  EXPECT_EQ(state_zip14.size(), 14u);
  return callsign7 + name10 + location20 + state_zip14 + line_end;
}

TEST(FitToWidth, BlankFillsOrCuts) {
  struct Case {
    std::string value;
    size_t width;
    std::string expected;
  };
  // The callsign rows stand on both sides of the limit: 4 characters gain three blanks, 7 stay
  // unchanged and 8 lose the last. In the final row the 4 characters of "  X " gain two blanks to
  // make 6.
  const std::vector<Case> cases = {
      {"W1AB", 7, "W1AB   "}, {"W1ABCDE", 7, "W1ABCDE"},  {"W1ABCDEF", 7, "W1ABCDE"},
      {"", 7, "       "},     {"JOHN", 10, "JOHN      "}, {"BARTHOLOMEW", 10, "BARTHOLOME"},
      {"  X ", 6, "  X   "},  // blanks of the value stay as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_to_width(c.value, c.width), c.expected)
        << "value \"" << c.value << "\", width " << c.width;
  }
}

TEST(EncodeRecord, FieldsAreFittedToTheirWidthsAndEndWithCrLf) {
  struct Case {
    MemberRecord record;
    std::string expected;
  };
  // The first three rows hold values shorter than, equal to and one character longer than their
  // fields; the second and third therefore encode to the same bytes. The empty record gives 51
  // blanks before CR LF. In the last row, 3 name bytes are followed by 7 blanks.
  const std::vector<Case> cases = {
      {{"W1AB", "JOHN", "SPRINGFIELD", "QQ 12345"},
       record_bytes("W1AB   ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      ")},
      {{"KA1ABCD", "ALEXANDRIA", "A TOWN OF TWENTY CHR", "QQ 12345-6789X"},
       record_bytes("KA1ABCD", "ALEXANDRIA", "A TOWN OF TWENTY CHR", "QQ 12345-6789X")},
      {{"KA1ABCDE", "BARTHOLOMEW", "A TOWN OF TWENTY CHRS", "QQ 12345-6789XY"},
       record_bytes("KA1ABCD", "BARTHOLOME", "A TOWN OF TWENTY CHR", "QQ 12345-6789X")},
      {{"", "", "", ""},
       record_bytes("       ", "          ", "                    ", "              ")},
      {{"w1ab", "\x82t\xe9", "X", "Y"},  // bytes as typed, no case change
       record_bytes("w1ab   ", "\x82t\xe9       ", "X                   ", "Y             ")},
  };
  for (const auto& c : cases) {
    std::string bytes = encode_record(c.record);
    EXPECT_EQ(bytes.size(), record_length) << "callsign \"" << c.record.callsign << "\"";
    EXPECT_EQ(bytes, c.expected) << "callsign \"" << c.record.callsign << "\"";
  }
}

TEST(DecodeRecord, GivesEveryFieldAtItsFullWidth) {
  struct Case {
    std::string bytes;
    MemberRecord expected;
  };
  // Zero bytes are built with the count constructor because a string made from a plain literal
  // would end at the first zero.
  const std::vector<Case> cases = {
      {record_bytes("W1AB   ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      "),
       {"W1AB   ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      "}},
      // The line end is not looked at.
      {record_bytes("K5XYZ  ", "MARY      ", "AUSTIN              ", "QQ 54321      ",
                    std::string(2, '\0')),
       {"K5XYZ  ", "MARY      ", "AUSTIN              ", "QQ 54321      "}},
      // A record beyond the end of the file: seven zero bytes never equal a marker.
      {std::string(53, '\0'),
       {std::string(7, '\0'), std::string(10, '\0'), std::string(20, '\0'), std::string(14, '\0')}},
  };
  for (const auto& c : cases) {
    // Record equality compares the padding too, so a decoder that trimmed "JOHN      " to "JOHN"
    // would fail here.
    EXPECT_EQ(decode_record(c.bytes), c.expected) << "bytes \"" << c.bytes << "\"";
  }
  EXPECT_FALSE(is_end_record(decode_record(std::string(53, '\0'))));
}

TEST(MemberRecord, EncodeThenDecodeGivesTheFittedFields) {
  MemberRecord typed{"W1AB", "BARTHOLOMEW", "SPRINGFIELD", "QQ 12345"};
  // The round trip does not give back `typed`: what returns is padded or cut, so callers comparing
  // stored fields must allow for the blanks.
  MemberRecord stored = decode_record(encode_record(typed));
  EXPECT_EQ(stored.callsign, "W1AB   ");  // a 4-character callsign and three blanks
  EXPECT_EQ(stored.name, "BARTHOLOME");   // an 11-character name loses its last character
  EXPECT_EQ(stored.location, "SPRINGFIELD         ");
  EXPECT_EQ(stored.state_zip, "QQ 12345      ");
  // Exactly ten characters fill the name field, so nothing is cut.
  EXPECT_EQ(decode_record(encode_record({"W1AB", "ALEXANDRIA", "", ""})).name, "ALEXANDRIA");
}

TEST(EndRecord, MarkerAndCtrlZOverTheLastThreeFieldsOfThePreviousRecord) {
  std::string previous =
      record_bytes("K5XYZ  ", "MARY      ", "AUSTIN              ", "QQ 54321      ");
  // Only bytes 0 to 16 change, the 7 of the callsign and the 10 of the name; the 36 bytes from
  // offset 17 on are kept.
  EXPECT_EQ(encode_end_record(previous),
            record_bytes("ZZZZEND", "\x1a         ", "AUSTIN              ", "QQ 54321      "));

  // Whatever the previous record held there is repeated, line end included.
  std::string odd =
      record_bytes("A      ", "B         ", std::string(20, '\xff'), std::string(14, '\0'), "\n\r");
  // The reversed line end would come out as CR LF if the end record were built through
  // encode_record.
  EXPECT_EQ(encode_end_record(odd),
            record_bytes("ZZZZEND", "\x1a         ", std::string(20, '\xff'), std::string(14, '\0'),
                         "\n\r"));
}

TEST(EndRecord, IsRecognisedByTheWholeSevenCharacterCallsign) {
  struct Case {
    std::string callsign;
    bool expected;
  };
  // The comparison is exact in length and case: a trailing blank makes eight characters and fails,
  // and so does the marker in lower case.
  const std::vector<Case> cases = {
      {"ZZZZEND", true},  {"ZZZZEN ", false}, {"ZZZZEND ", false},
      {"zzzzend", false}, {"XXXXXXX", false}, {"ZZZZ   ", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_end_record(MemberRecord{c.callsign, "", "", ""}), c.expected)
        << "callsign \"" << c.callsign << "\"";
  }
  // The marker fills all seven callsign bytes, so decoding adds no blank that would break the
  // match, even over a blank record.
  EXPECT_TRUE(is_end_record(decode_record(encode_end_record(encode_record({})))));
}

}  // namespace
}  // namespace members
