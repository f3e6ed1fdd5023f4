#include "members/licence_book.h"

#include <gtest/gtest.h>

namespace members {
namespace {

TEST(LicenceBook, BaseCallsignIsTheLongestPartBetweenStrokes) {
  struct Case {
    std::string_view typed, base;
  } cases[] = {
      {"W1ABC", "W1ABC"},     {"W1ABC/4", "W1ABC"}, {"VE3/W1ABC", "W1ABC"},
      {"W1ABC/QRP", "W1ABC"}, {" K9XY  ", "K9XY"},  {"", ""},
      {"/", ""},              {"AB/CD", "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(base_callsign(c.typed), c.base) << c.typed;
}

TEST(LicenceBook, CountryByPrefix) {
  struct Case {
    std::string_view call;
    LicenceCountry country;
  } cases[] = {
      {"W9ZZ", LicenceCountry::us},     {"K1ABC", LicenceCountry::us},
      {"N0X", LicenceCountry::us},      {"AA1A", LicenceCountry::us},
      {"AL7QQ", LicenceCountry::us},    {"AM1A", LicenceCountry::none},
      {"VE3ABC", LicenceCountry::canada}, {"VA7XYZ", LicenceCountry::canada},
      {"VY1AB", LicenceCountry::canada}, {"CY0XX", LicenceCountry::canada},
      {"VK2ABC", LicenceCountry::none}, {"G4ABC", LicenceCountry::none},
      {"", LicenceCountry::none},       {"XE1A", LicenceCountry::none},
  };
  for (const Case& c : cases) EXPECT_EQ(licence_country(c.call), c.country) << c.call;
}

TEST(LicenceBook, TextsOfALicence) {
  Licence l{"W9ZZ", "John", "Q", "Smith", "Peoria", "IL", "616021234", "GENERAL", "A", "2031-05-01",
            "HD.dat", "2027-01-03"};
  EXPECT_EQ(licence_holder(l), "JOHN Q SMITH");
  EXPECT_EQ(licence_place(l), "PEORIA IL 61602-1234");
  EXPECT_EQ(licence_status_text(l), "ACTIVE TO 2031-05-01");
  l.middle_initial = l.city = "";
  l.zip = "k1a0b1";
  EXPECT_EQ(licence_holder(l), "JOHN SMITH");
  EXPECT_EQ(licence_place(l), "IL K1A0B1");
  struct Case {
    std::string status, expiry, text;
  } cases[] = {{"A", "", "ACTIVE"},          {"E", "2024-05-01", "EXPIRED 2024-05-01"},
               {"C", "2030-01-01", "CANCELLED"}, {"T", "", "TERMINATED"},
               {"L", "", "STATUS L"}};
  for (const Case& c : cases) {
    l.status = c.status;
    l.expiry = c.expiry;
    EXPECT_EQ(licence_status_text(l), c.text);
  }
}

}  // namespace
}  // namespace members
