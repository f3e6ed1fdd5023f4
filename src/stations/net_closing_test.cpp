#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "stations/station_test_support.h"
#include "stations/stations.h"

namespace stations {
namespace {

using flow::ScreenId;
using testing::log_name;
using testing::member;
using testing::net_control;
using testing::NetFixture;
using testing::unknown_station;

// Eleven entries: net control, a member, a station not in the member file, a closed station,
// then members up to entry 11 so that two-digit entry numbers are listed too.
void set_up_net(NetFixture& f) {
  f.check_in(net_control());
  f.check_in(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  f.check_in(unknown_station("K9XYZ  "));
  f.check_in(member("W1CLS", "CLOSER", "OGDENVILLE", "QQ 11111", "* CLOSED STATION 221440Z "));
  for (int n = 5; n <= 11; ++n) {
    std::string digits = std::to_string(n);
    f.check_in(member("W" + digits + "XX", "NAME" + digits, "TOWN " + digits, "QQ 200" + digits));
  }
}

// A file or printer line with each text at its column, ending after the last text.
std::string line_of(std::initializer_list<std::pair<int, std::string>> items) {
  std::string line;
  for (const auto& [column, text] : items) {
    line.resize(column - 1, ' ');
    line += text;
  }
  return line + "\r\n";
}

// The number format of entry n, a blank before and after the digits.
std::string number_text(int n) { return std::string(" ").append(std::to_string(n)).append(" "); }

const std::string log_close_record = "* NET CLOSED  221437Z\r\n";
const std::string printed_close_record = "* NET CLOSED 221437Z\r\n \r\n";

// The log's list: " n . " then the callsign (column 6, or 7 from entry 10), the other fields
// at zones 15, 29 and 57 (43 for the short "???" location).
std::string logged_member_list(const netlog::NetRoster& roster) {
  std::string bytes = "   <NET MEMBERS>\r\n";
  for (int n = 1; n <= roster.count(); ++n) {
    const netlog::RosterEntry& e = roster.at(n);
    bytes += line_of({{1, number_text(n) + ". "},
                      {n < 10 ? 6 : 7, e.callsign},
                      {15, e.name},
                      {29, e.location},
                      {e.location == "???" ? 43 : 57, e.state_zip}});
  }
  return bytes;
}

// The printed list: tab stops 5, 15, 40 and 60 whatever the width of the number.
std::string printed_member_list(const netlog::NetRoster& roster) {
  std::string bytes = "           <NET MEMBERS> \r\n \r\n";
  for (int n = 1; n <= roster.count(); ++n) {
    const netlog::RosterEntry& e = roster.at(n);
    bytes += line_of(
        {{1, number_text(n)}, {5, e.callsign}, {15, e.name}, {40, e.location}, {60, e.state_zip}});
    bytes += " \r\n";
  }
  return bytes + " \r\n \r\n";
}

TEST(CloseNet, TheExpectedListsHoldTheirColumns) {
  // A few lines spelled out, so that the expectations above are pinned to plain text.
  NetFixture f;
  set_up_net(f);
  std::string logged = logged_member_list(f.program.roster);
  EXPECT_NE(logged.find("\r\n 3 . K9XYZ    ???           ???           ???\r\n"),
            std::string::npos);
  EXPECT_NE(logged.find("\r\n 10 . W10XX   NAME10        TOWN 10                     "
                        "QQ 20010      \r\n"),
            std::string::npos);
  std::string printed = printed_member_list(f.program.roster);
  EXPECT_NE(printed.find("\r\n 3  K9XYZ     ???                      ???                 "
                         "???\r\n \r\n"),
            std::string::npos);
  EXPECT_NE(printed.find("\r\n 10 W10XX     NAME10                   TOWN 10             "
                         "QQ 20010      \r\n \r\n"),
            std::string::npos);
}

TEST(CloseNet, WithThePrinterOffLineLogsTheCloseAndTheListWithoutAsking) {
  NetFixture f(0);
  set_up_net(f);

  // No key is scripted: a question would run out of keys.
  EXPECT_EQ(close_net(f.program), ScreenId::restart);

  EXPECT_EQ(f.trimmed_row(1), "* NET CLOSED 221437Z");
  EXPECT_EQ(f.row(2), std::string(80, ' '));
  EXPECT_EQ(f.console.screen.row(), 3);
  EXPECT_EQ(f.trimmed_row(3), "");
  // Closed, so the whole log is on disk without a sync.
  EXPECT_FALSE(f.console.log.is_open());
  EXPECT_EQ(f.file(log_name), log_close_record + logged_member_list(f.program.roster));
  EXPECT_EQ(f.printer_output(), "");
}

TEST(CloseNet, OnlyYAtTheHardCopyQuestionPrintsTheMemberList) {
  struct Case {
    char key;
    bool prints_list;
  } cases[] = {{'Y', true}, {'N', false}, {'y', false}, {'\r', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + std::to_string(c.key));
    NetFixture f(1);
    set_up_net(f);
    f.keys.type(std::string(1, c.key));

    EXPECT_EQ(close_net(f.program), ScreenId::restart);

    EXPECT_EQ(f.keys.remaining(), 0u);
    EXPECT_EQ(f.trimmed_row(1), "* NET CLOSED 221437Z");
    EXPECT_EQ(f.trimmed_row(3), "Do You Want Hard-Copy Of Net Members <Y/N>");
    // The answer is not echoed.
    EXPECT_EQ(f.console.screen.row(), 3);
    EXPECT_EQ(f.console.screen.column(), 44);
    EXPECT_FALSE(f.console.log.is_open());
    EXPECT_EQ(f.file(log_name), log_close_record + logged_member_list(f.program.roster));
    EXPECT_EQ(f.printer_output(),
              printed_close_record +
                  (c.prints_list ? printed_member_list(f.program.roster) : std::string()));
  }
}

TEST(CloseNet, ACommentFromTheCommentsScreenClosesTheNetAndRestartsTheProgram) {
  NetFixture f(1);
  f.check_in(net_control());
  f.check_in(member("W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"));
  f.net().roster.at(2).status_line = "   * IN 221430Z * Comments 221433Z";
  f.keys.type("W1ABC\rNET CLOSED 2215Z\rN");

  // The restart (and the main menu after it, which the whole-net test follows) is the
  // shell's; the station operations hand over to it.
  EXPECT_EQ(f.run_from(ScreenId::add_station_comment), ScreenId::restart);
  EXPECT_EQ(f.keys.remaining(), 0u);

  EXPECT_FALSE(f.console.log.is_open());
  EXPECT_EQ(f.file(log_name),
            log_close_record +
                "   <NET MEMBERS>\r\n"
                " 1 . N1CS     CONTROL       CENTRAL CITY                QQ 10001      \r\n"
                " 2 . W1ABC    JOHN          SPRINGFIELD                 QQ 12345      \r\n");
  EXPECT_EQ(f.printer_output(), printed_close_record);
}

}  // namespace
}  // namespace stations
