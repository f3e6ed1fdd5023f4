// Member files and screens for the tests of file maintenance: members with every field at its
// full width, the bytes of records and files written out by hand, and a program over the
// fakes whose rows and printer bytes the tests read.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "console/testing/fakes.h"
#include "flow/program.h"
#include "flow/testing/program_fixture.h"
#include "maintenance/maintenance.h"
#include "members/member_file.h"
#include "members/member_record.h"
#include "platform/fatal_error.h"

namespace maintenance::testing {

inline std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Member n with every field at its full width.
inline members::MemberRecord member(int n) {
  std::string number = std::to_string(n);
  return {padded("W" + number + "AB", 7), padded("NAME" + number, 10), padded("TOWN " + number, 20),
          padded("QQ 100" + number, 14)};
}

// The 53 bytes of a record written out by hand.
inline std::string record_bytes(const members::MemberRecord& r) {
  return r.callsign + r.name + r.location + r.state_zip + "\r\n";
}

// The end record over the last record written before it (blanks when none was).
inline std::string end_record_after(const members::MemberRecord* last) {
  std::string tail = last ? last->location + last->state_zip : std::string(34, ' ');
  return "ZZZZEND\x1a         " + tail + "\r\n";
}

inline std::string records_of(const std::vector<members::MemberRecord>& list) {
  std::string bytes;
  for (const auto& m : list) bytes += record_bytes(m);
  return bytes;
}

// The members followed by their end record.
inline std::string member_file_bytes(const std::vector<members::MemberRecord>& list) {
  return records_of(list) + end_record_after(list.empty() ? nullptr : &list.back());
}

inline std::vector<members::MemberRecord> members_1_to(int count) {
  std::vector<members::MemberRecord> list;
  for (int n = 1; n <= count; ++n) list.push_back(member(n));
  return list;
}

// The keys that add one member: callsign, name, location and state/ZIP.
inline std::string typed_member(const members::MemberRecord& m) {
  return m.callsign + "\r" + m.name + "\r" + m.location + "\r" + m.state_zip + "\r";
}

// A printer line holding one blank, as often as asked.
inline std::string blank_lines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += " \r\n";
  return bytes;
}

// The maintenance menu is the one screen of file maintenance; any other screen ends a run.
inline flow::ScreenFunction screen_for(flow::ScreenId id) {
  if (id == flow::ScreenId::maintenance_menu) return maintenance_menu;
  return {};
}

struct MaintenanceFixture : flow::testing::ProgramFixture {
  // The maintenance screens alone, or the whole program's table for a test that follows file
  // maintenance back into the main menu.
  explicit MaintenanceFixture(flow::testing::ScreenTable screens = screen_for)
      : flow::testing::ProgramFixture(std::move(screens)) {}

  // Runs the maintenance menu, as "F" at the main menu enters it, until the keys run out.
  flow::ScreenId run_menu() { return run_from(flow::ScreenId::maintenance_menu); }

  // Rows first, first + 1, ... hold the texts; trailing blanks do not count, since a blank
  // cell looks the same whether a blank was printed there or not.
  void expect_rows(int first, const std::vector<std::string>& rows) const {
    for (size_t i = 0; i < rows.size(); ++i) {
      int r = first + static_cast<int>(i);
      std::string expected = rows[i].substr(0, rows[i].find_last_not_of(' ') + 1);
      EXPECT_EQ(trimmed_row(r), expected) << "row " << r;
    }
  }
  void expect_cursor(int row, int column) const {
    EXPECT_EQ(console.screen.row(), row);
    EXPECT_EQ(console.screen.column(), column);
  }
  // Every row of the screen as text, for a failure message.
  std::string screen_dump() const {
    std::string text;
    for (int r = 1; r <= 25; ++r) text += std::to_string(r) + ": " + trimmed_row(r) + "\n";
    return text;
  }
  std::string printed() {
    console.printer.flush();
    return printer_output();
  }
  // Writes N<designator>.DAT as given, byte for byte.
  void write_file_bytes(const std::string& designator, const std::string& bytes) {
    directory.write("N" + designator + ".DAT", bytes);
  }
};

}  // namespace maintenance::testing
