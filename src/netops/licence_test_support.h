// A book of licences held in a table in memory, for the screens' tests.
#pragma once
#include <map>
#include <set>
#include <string>

#include "members/licence_book.h"

namespace netops::testing {

struct LicenceTable : members::LicenceBook {
  members::LicenceAnswer look_up(std::string_view callsign) const override {
    ++look_ups;
    std::string base = members::base_callsign(callsign);
    members::LicenceAnswer answer;
    if (auto found = licences.find(base); found != licences.end()) answer.licence = found->second;
    answer.missing_in_imported_country =
        !answer.licence && countries.count(members::licence_country(base)) > 0;
    return answer;
  }
  void add(members::Licence licence) { licences[licence.callsign] = std::move(licence); }

  std::map<std::string, members::Licence> licences;
  std::set<members::LicenceCountry> countries;
  mutable int look_ups = 0;
};

// The licences the screens' tests ask about: one active, one expired, one cancelled, a
// Canadian one and a name that needs the PC character set; the US and Canada imported.
inline LicenceTable sample_licences() {
  LicenceTable table;
  table.add({"W9ZZ", "JOHN", "Q", "SMITH", "PEORIA", "IL", "61602", "GENERAL", "A", "2031-05-01",
             "l_amat.zip", "2027-01-03"});
  table.add({"N4EXP", "BOB", "", "RAY", "AUSTIN", "TX", "78701", "TECHNICIAN", "E", "2024-05-01",
             "l_amat.zip", "2027-01-03"});
  table.add({"K4OLD", "ANN", "", "LEE", "BOSTON", "MA", "02108", "EXTRA", "C", "2030-01-01",
             "l_amat.zip", "2027-01-03"});
  table.add({"VE3ABC", "Marie", "", "Tremblay", "Montréal", "QC", "H2X1Y4", "ADVANCED", "A", "",
             "amateur_delim.txt", "2027-01-02"});
  table.add({"KD9LNG", "BARTHOLOMEW", "", "VANDERSCHMIDT-OLSEN", "ELIZABETHTOWN NORTH", "KY",
             "427011234", "TECHNICIAN PLUS", "A", "2035-01-01", "l_amat.zip", "2027-01-03"});
  table.countries = {members::LicenceCountry::us, members::LicenceCountry::canada};
  return table;
}

}  // namespace netops::testing
