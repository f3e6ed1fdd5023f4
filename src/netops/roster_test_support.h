// Roster state built by hand for the tests of the roster screens: members with fields of full
// width, and the expected screen rows of an entry placed by column.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "flow/program.h"
#include "flow/testing/program_fixture.h"
#include "netops/netops.h"

namespace netops::testing {

// The net operations' own screens; any other screen ends a test's run.
inline flow::ScreenFunction screen_for(flow::ScreenId id) {
  switch (id) {
    case flow::ScreenId::roster_prompt:
      return roster_prompt;
    case flow::ScreenId::callsign_prompt:
      return callsign_prompt;
    case flow::ScreenId::enter_handling:
      return enter_handling;
    case flow::ScreenId::check_in_listing:
      return check_in_listing;
    case flow::ScreenId::roger_batch:
      return roger_batch;
    case flow::ScreenId::command_list:
      return show_command_list;
    case flow::ScreenId::roster_page:
      return show_roster_page;
    default:
      return {};
  }
}

struct ProgramFixture : flow::testing::ProgramFixture {
  ProgramFixture() : flow::testing::ProgramFixture(screen_for) {}
};

inline std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Entry n of a roster of directory members: callsign 7, name 10, location 20, state/ZIP 14.
inline netlog::RosterEntry member_entry(int n) {
  std::string number = std::to_string(n);
  std::string dtg = "1008" + std::string(number.size() < 2 ? "0" : "") + number + "Z";
  return {{padded("W" + number + "AB", 7), padded("NAME" + number, 10),
           padded("TOWN " + number, 20),
           padded("QQ 123" + std::string(number.size() < 2 ? "0" : "") + number, 14)},
          " P-" + number + " AUSTIN   ",
          "   * IN " + dtg + " ",
          dtg};
}

// A station not in the member file, as a check-in records it.
inline netlog::RosterEntry unknown_entry(const std::string& callsign) {
  return {{callsign, "???", "???", "???"}, "   ", "   * IN 100837Z ", "100837Z"};
}

// Fills the roster with member entries 1 to count and opens the net log.
inline void set_up_roster(ProgramFixture& f, int count) {
  for (int n = 1; n <= count; ++n) f.net().roster.append(member_entry(n));
  f.console.log.open(f.console.disk, "TEST.LOG");
}

using flow::testing::row_of;

// The identity line of a member entry: digits from column 2, the callsign after the number
// and one blank, then name, location and state/ZIP at columns 15, 29 and 57.
inline std::string identity_row(int n, const netlog::RosterEntry& e) {
  int callsign_column = n < 10 ? 5 : 6;
  return row_of({{2, std::to_string(n)},
                 {callsign_column, e.callsign},
                 {15, e.name},
                 {29, e.location},
                 {57, e.state_zip}});
}

// Entry n (a member entry) shown on rows top to top + 3.
inline void expect_member_entry_at(const ProgramFixture& f, int top, int n) {
  netlog::RosterEntry e = member_entry(n);
  SCOPED_TRACE("entry " + std::to_string(n) + " at row " + std::to_string(top));
  EXPECT_EQ(f.row(top), identity_row(n, e));
  EXPECT_EQ(f.row(top + 1), row_of({{4, e.traffic_summary}}));
  EXPECT_EQ(f.row(top + 2), row_of({{4, e.status_line}}));
  EXPECT_EQ(f.trimmed_row(top + 3), "");
}

}  // namespace netops::testing
