// The report over logs the program itself writes: whole nets run through the real screens
// over the fakes, as the shell's whole-net test runs them.
#include <gtest/gtest.h>

#include "commands/net_report.h"
#include "shell/testing/program_fixture.h"

namespace commands {
namespace {

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..

struct LoggedNets : shell::testing::ProgramFixture {
  LoggedNets() {
    write_member_file("31ABC", {{"W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"},
                                {"K5XYZ", "MARY", "SHELBYVILLE", "QQ 23456"}});
  }
  // Gives the designator, the net call, the opening DTG and the control station. The keys only
  // wait here; they are used when run() is called.
  void open_net() { keys.type("RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r"); }
  // Each traffic line brings its own "\r" and the last one ends the list, so an empty string is a
  // station without traffic.
  void check_in(const std::string& callsign, const std::string& traffic_lines) {
    keys.type("N" + callsign + "\r" + traffic_lines + "\r");
  }
  // Reads the log the run has written, so it belongs after run().
  std::vector<NetSummary> report() { return read_net_log(file(log_name), log_name); }
};

// Four check-ins include the control station, and the two routine lines come from K5XYZ and W9Z.
// Listed traffic that is not passed on stays at 0 handled.
TEST(NetReportOnProgramLogs, AClosedNetWithTrafficCommentsAndStrangers) {
  LoggedNets f;
  f.open_net();
  f.check_in("K5XYZ", "P-1 AUSTIN, TX 78701\rR-2 HOUSTON\rC-3 W5ABC\r");
  f.check_in("WA9XXX", "");
  f.check_in("W9Z", "R-7 DALLAS\r");
  f.keys.type("\r");  // the roger batch
  f.keys.type("IK5XYZ\rRELAY TO DALLAS, TX\r");
  f.keys.type("IW1ABC\rNET CLOSED\rQ");
  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  std::vector<NetSummary> nets = f.report();
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(report_text(nets, log_name),
            "Net 1 of 1 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: W1ABC\n"
            "  Check-ins (QNI):     4\n"
            "  Priority traffic:    1 listed, 0 handled\n"
            "  Routine traffic:     2 listed, 0 handled\n"
            "  Contacts:            1 listed, 0 handled\n"
            "  Stations closed:     0\n"
            "  Comments:            1\n"
            "  Closing DTG:         100837Z\n");
  // The summary with a comma is quoted. Its outer blanks are gone, while the two before R and the
  // three before C remain.
  EXPECT_EQ(report_csv(nets),
            "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,"
            "closed_dtg\r\n"
            "1,1,W1ABC,JOHN,SPRINGFIELD,QQ 12345,100800Z,,\r\n"
            "1,2,K5XYZ,MARY,SHELBYVILLE,QQ 23456,100837Z,"
            "\"P-1 AUSTIN, TX 78701  R-2 HOUSTON   C-3 W5ABC\",\r\n"
            "1,3,WA9XXX,???,???,???,100837Z,,\r\n"
            "1,4,W9Z,???,???,???,100837Z,R-7 DALLAS,\r\n");
}

// From 10 on the entry number takes a second digit, which moves the identity after it, both at
// check-in and in the member list read after the closing.
TEST(NetReportOnProgramLogs, EntriesFromTenOnAndTheirMemberList) {
  LoggedNets f;
  f.open_net();
  for (int n = 2; n <= 12; ++n) f.check_in("W" + std::to_string(n) + "XX", "");
  f.keys.type("\r\r\r");  // the roger batch, with its pauses after entries 4 and 8
  f.keys.type("IW12XX\rON THE AIR\r");
  f.keys.type("IW1ABC\rNET CLOSED\rQ");
  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  std::vector<NetSummary> nets = f.report();
  ASSERT_EQ(nets.size(), 1u);
  // Eleven stations, W2XX to W12XX, and the control station.
  ASSERT_EQ(nets[0].check_ins.size(), 12u);
  EXPECT_EQ(nets[0].check_ins[11].callsign, "W12XX");
  EXPECT_EQ(nets[0].check_ins[11].number, 12);
  EXPECT_EQ(nets[0].comments, 1);
  EXPECT_EQ(nets[0].closing_dtg, "100837Z");
}

// Both nets go to one log. The second opens with entry 1 again and must start with fresh counts,
// while the first keeps its own closing DTG.
TEST(NetReportOnProgramLogs, ASecondNetUnderTheSameNameLeftOpenIsNotClosed) {
  LoggedNets f;
  f.open_net();
  f.check_in("K5XYZ", "P-1 AUSTIN\r");
  f.keys.type("IW1ABC\rNET CLOSED\r");
  f.open_net();
  f.check_in("W3XX", "");
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);  // the keys end inside the second net

  std::vector<NetSummary> nets = f.report();
  ASSERT_EQ(nets.size(), 2u);
  EXPECT_EQ(nets[0].closing_dtg, "100837Z");
  EXPECT_EQ(nets[0].check_ins.size(), 2u);
  EXPECT_EQ(nets[0].traffic[0].listed, 1);
  // The log ends inside the second net, which is no fault: its check-ins are reported and the
  // closing DTG stays empty.
  EXPECT_EQ(nets[1].closing_dtg, std::nullopt);
  EXPECT_EQ(nets[1].check_ins.size(), 2u);
  EXPECT_EQ(nets[1].check_ins[1].callsign, "W3XX");
}

}  // namespace
}  // namespace commands
