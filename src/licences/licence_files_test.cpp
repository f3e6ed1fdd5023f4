#include "licences/licence_files.h"

#include <gtest/gtest.h>

#include "licences/licence_test_files.h"

namespace licences {
namespace {

using namespace licences::testing;

TEST(LicenceFiles, ReadsEachFccRecordByItsPositions) {
  EntityRecord e;
  ASSERT_EQ(read_entity(en(101, "W9ZZ", "JOHN", "Q", "SMITH", "PEORIA", "IL", "61602"), e), "");
  EXPECT_EQ(e.usi, 101);
  EXPECT_EQ(e.callsign, "W9ZZ");
  EXPECT_EQ(e.first_name + "|" + e.middle_initial + "|" + e.last_name, "JOHN|Q|SMITH");
  EXPECT_EQ(e.city + "|" + e.state + "|" + e.zip, "PEORIA|IL|61602");

  HeaderRecord h;
  ASSERT_EQ(read_header(hd(101, "W9ZZ", "A", "05/01/2031"), h), "");
  EXPECT_EQ(h.status, "A");
  EXPECT_EQ(h.expiry, "2031-05-01");

  AmateurRecord a;
  ASSERT_EQ(read_amateur(am(101, "W9ZZ", "G"), a), "");
  EXPECT_EQ(a.operator_class, "GENERAL");
}

TEST(LicenceFiles, RefusesLinesThatAreNoRecord) {
  EntityRecord e;
  HeaderRecord h;
  EXPECT_EQ(read_entity("EN|101|x|y|W9ZZ|L\r", e), "too few fields (6, at least 19 wanted)");
  EXPECT_EQ(read_entity(en(0, "W9ZZ", "A", "", "B", "C", "IL", "1"), e),
            "the unique system identifier is not a number");
  EXPECT_EQ(read_entity(en(5, " ", "A", "", "B", "C", "IL", "1"), e), "no call sign");
  EXPECT_EQ(read_header(am(5, "W9ZZ", "G"), h), "not an HD record");
  members::Licence l;
  EXPECT_EQ(read_ised("VE3ABC;JOHN;SMITH\r", l), "too few fields (3, 18 wanted)");
}

TEST(LicenceFiles, NamesThatAreNotUtf8KeepTheirBytesAsLatin1) {
  EXPECT_EQ(clean_text("  MÜLLER "), "MÜLLER");        // UTF-8 stays
  EXPECT_EQ(clean_text("M\xDCLLER"), "MÜLLER");        // a Latin-1 byte
  EXPECT_EQ(clean_text("\xC3"), "Ã");                  // a sequence cut short
  EXPECT_EQ(clean_text("A\tB"), "A B");                // a control byte
  EXPECT_EQ(clean_text("\xED\xA0\x80"), "í\u00A0\u0080");  // a surrogate is no UTF-8
}

TEST(LicenceFiles, ReadsIsedRecordsWithTheirQualificationsAndClubs) {
  members::Licence l;
  ASSERT_EQ(read_ised(ised("ve3abc", "Marie", "Tremblay", "OTTAWA", "ON", "K1A0B1", "ADE"), l), "");
  EXPECT_EQ(l.callsign, "VE3ABC");
  EXPECT_EQ(l.first_name + " " + l.last_name + ", " + l.city + " " + l.state + " " + l.zip,
            "Marie Tremblay, OTTAWA ON K1A0B1");
  EXPECT_EQ(l.operator_class, "ADVANCED");
  EXPECT_EQ(l.status, "A");
  ASSERT_EQ(read_ised("VE3RAC;;;;;;;A;;;;;OTTAWA CLUB;;2 RD;KANATA;ON;K2K1X1\r", l), "");
  EXPECT_EQ(l.last_name + "|" + l.city + "|" + l.zip + "|" + l.operator_class,
            "OTTAWA CLUB|KANATA|K2K1X1|BASIC");
}

TEST(LicenceFiles, TellsTheKindByTheFirstLine) {
  EXPECT_EQ(kind_of_first_line(en(1, "W1A", "", "", "", "", "", "")), FileKind::fcc_entity);
  EXPECT_EQ(kind_of_first_line("HD|1|"), FileKind::fcc_header);
  EXPECT_EQ(kind_of_first_line("AM|1|"), FileKind::fcc_amateur);
  EXPECT_EQ(kind_of_first_line(ised_header), FileKind::ised);
  EXPECT_EQ(kind_of_first_line("CO|1|"), FileKind::unknown);
  EXPECT_EQ(kind_of_first_line("callsign,first_name"), FileKind::unknown);
}

}  // namespace
}  // namespace licences
