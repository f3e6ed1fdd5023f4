// A whole net run through the real screens over the fakes, from "R" at the main menu to the
// "NET CLOSED" comment and back: the net log file and the printer output byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/testing/program_fixture.h"

namespace shell {
namespace {

using shell::testing::placed;
using shell::testing::ProgramFixture;

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..
const std::string dtg = "100837Z";            // the fake clock stands at minute 37
const std::string status = "   * IN " + dtg + " ";

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A station that is not a member: the callsign for entry n ("W3XX", "W10XX").
std::string visitor(int n) { return "W" + std::to_string(n) + "XX"; }

std::string padded(const std::string& callsign) {
  return callsign + std::string(7 - callsign.size(), ' ');
}

struct NetScript : ProgramFixture {
  explicit NetScript(char printer_answer) {
    write_member_file("31ABC", {{"W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"},
                                {"K5XYZ", "MARY", "SHELBYVILLE", "QQ 23456"}});
    keys.type("R");
    keys.type(std::string(1, printer_answer));
    keys.type("31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r");
  }
  void check_in(const std::string& callsign, const std::string& traffic_lines) {
    keys.type("N" + callsign + "\r" + traffic_lines + "\r");
  }
};

// The log's identity line of entry n, and the member list's, which has the same shape.
std::string logged_member(int n, const std::string& callsign, const std::string& name,
                          const std::string& location, const std::string& state_zip) {
  std::string number = " " + std::to_string(n) + " . ";
  return placed({{1, number + callsign}, {15, name}, {29, location}, {57, state_zip}});
}

std::string logged_visitor(int n) {
  std::string number = " " + std::to_string(n) + " . ";
  return placed({{1, number + padded(visitor(n))}, {15, "???"}, {29, "???"}, {43, "???"}});
}

const std::string ncs_line =
    logged_member(1, "W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      ");
const std::string k5xyz_line =
    logged_member(2, "K5XYZ  ", "MARY      ", "SHELBYVILLE         ", "QQ 23456      ");

TEST(WholeNet, LogFileHoldsEveryEventInOrder) {
  NetScript f('N');
  f.check_in("K5XYZ", "P-1 AUSTIN\rR-2\r");
  for (int n = 3; n <= 11; ++n) f.check_in(visitor(n), "");
  f.keys.type("\r\r\r");  // the roger batch of entries 2 to 11 pauses after 4 and 8
  f.keys.type("IK5XYZ\rRELAY TO DALLAS, TX\r");
  f.keys.type("IW1ABC\rNET CLOSED\r");
  f.keys.type("Q");

  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  std::vector<std::string> lines = {ncs_line,
                                    "",
                                    "NET DESIGNATOR - 31ABC",
                                    "NET CALL - CALLX/1",
                                    "NET OPEN DTG - 100800Z JAN 88",
                                    "NET CONTROL STATION - W1ABC",
                                    k5xyz_line,
                                    " P-1 AUSTIN  R-2   ",
                                    status};
  for (int n = 3; n <= 11; ++n) {
    lines.push_back(logged_visitor(n));
    lines.push_back("   ");
    lines.push_back(status);
  }
  lines.push_back("* ROGERED");
  lines.push_back(placed({{1, "K5XYZ  "}, {15, " Comments "}, {29, dtg}}));
  lines.push_back("RELAY TO DALLAS, TX");
  lines.push_back(placed({{1, "* NET CLOSED "}, {15, dtg}}));
  lines.push_back("   <NET MEMBERS>");
  lines.push_back(ncs_line);
  lines.push_back(k5xyz_line);
  for (int n = 3; n <= 11; ++n) lines.push_back(logged_visitor(n));
  EXPECT_EQ(f.file(log_name), crlf(lines));
  EXPECT_FALSE(f.directory.exists(ProgramFixture::printer_file));
}

TEST(WholeNet, PrinterGetsTitleHeaderEventsAndMemberList) {
  NetScript f('Y');
  f.check_in("K5XYZ", "P-1 AUSTIN\r");
  f.check_in(visitor(3), "");
  f.keys.type("\r");
  f.keys.type("IK5XYZ\rRELAY TO DALLAS, TX\r");
  f.keys.type("IW1ABC\rNET CLOSED\rY");
  f.keys.type("Q");

  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  auto printed_member = [](int n, const std::string& callsign, const std::string& name,
                           const std::string& location, const std::string& state_zip) {
    return placed({{1, " " + std::to_string(n) + " "},
                   {5, callsign},
                   {15, name},
                   {40, location},
                   {60, state_zip}});
  };
  std::string ncs =
      printed_member(1, "W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      ");
  std::string k5xyz =
      printed_member(2, "K5XYZ  ", "MARY      ", "SHELBYVILLE         ", "QQ 23456      ");
  std::string w3xx = printed_member(3, "W3XX   ", "???", "???", "???");
  EXPECT_EQ(f.printer_output(), crlf({"",
                                      "NET OPERATIONS LOG - TALLYNET",
                                      "",
                                      "NET DESIGNATOR - 31ABC",
                                      "NET CALL - CALLX/1",
                                      "NET OPEN DTG - 100800Z JAN 88",
                                      "NET CONTROL STATION - W1ABC",
                                      " ",
                                      ncs,
                                      "    ",
                                      " ",
                                      k5xyz,
                                      "     P-1 AUSTIN   ",
                                      "    " + status,
                                      " ",
                                      w3xx,
                                      "       ",
                                      "    " + status,
                                      " ",
                                      "* ROGERED",
                                      " ",
                                      "* K5XYZ   COMMENTS " + dtg,
                                      " ",
                                      "    RELAY TO DALLAS, TX",
                                      " ",
                                      "* NET CLOSED " + dtg,
                                      " ",
                                      "           <NET MEMBERS> ",
                                      " ",
                                      ncs,
                                      " ",
                                      k5xyz,
                                      " ",
                                      w3xx,
                                      " ",
                                      " ",
                                      " "}));
}

}  // namespace
}  // namespace shell
