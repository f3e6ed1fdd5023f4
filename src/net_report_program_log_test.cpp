// The report over logs the program itself writes: whole nets run through the real screens
// over the fakes, as the shell's whole-net test runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/report/ics309.h"
#include "commands/report/report_test_support.h"
#include "netlog/net_reading.h"
#include "shell/testing/whole_program_fixture.h"

namespace commands {
namespace {

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..

struct LoggedNets : shell::testing::ProgramFixture {
  LoggedNets() {
    write_member_file("31ABC", {{"W1ABC", "JOHN", "SPRINGFIELD", "QQ 12345"},
                                {"K5XYZ", "MARY", "SHELBYVILLE", "QQ 23456"},
                                {"N0QQQ", "CLARA", "NORTH HAVEN", "QS 34567"}});
  }
  void open_net() { keys.type("RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r"); }
  void check_in(const std::string& callsign, const std::string& traffic_lines) {
    keys.type("N" + callsign + "\r" + traffic_lines + "\r");
  }
  std::vector<NetTally> report() { return read_net_log(file(log_name), log_name); }
};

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

  std::vector<NetTally> nets = f.report();
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(report_text(nets, log_name),
            "Read from the log N1210086.LOG (no journal)\n"
            "\n"
            "Net 1 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: W1ABC JOHN 0800Z\n"
            "  Check-ins:           4 entries, 4 stations\n"
            "  QNI:                 4\n"
            "  QTC:                 0\n"
            "  Contacts made:       0\n"
            "  Priority traffic:    1 listed, 0 handled\n"
            // Nothing handled settles where R-2 and C-3 start: from the log alone, a guess.
            "  Routine traffic:     2 listed uncertain, 0 handled\n"
            "  Contacts:            1 listed uncertain, 0 handled\n"
            "  Stations closed:     0\n"
            "  Comments:            1\n"
            "  Closing DTG:         100837Z\n");
  EXPECT_EQ(report_csv(nets),
            "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,"
            "closed_dtg\r\n"
            "1,1,W1ABC,JOHN,SPRINGFIELD,QQ 12345,100800Z,,\r\n"
            "1,2,K5XYZ,MARY,SHELBYVILLE,QQ 23456,100837Z,"
            "\"P-1 AUSTIN, TX 78701  R-2 HOUSTON   C-3 W5ABC\",\r\n"
            "1,3,WA9XXX,???,???,???,100837Z,,\r\n"
            "1,4,W9Z,???,???,???,100837Z,R-7 DALLAS,\r\n");
}

TEST(NetReportOnProgramLogs, EntriesFromTenOnAndTheirMemberList) {
  LoggedNets f;
  f.open_net();
  for (int n = 2; n <= 12; ++n) f.check_in("W" + std::to_string(n) + "XX", "");
  f.keys.type("\r\r\r");  // the roger batch, with its pauses after entries 4 and 8
  f.keys.type("IW12XX\rON THE AIR\r");
  f.keys.type("IW1ABC\rNET CLOSED\rQ");
  ASSERT_EQ(f.run(), flow::ScreenId::quit);

  std::vector<NetTally> nets = f.report();
  ASSERT_EQ(nets.size(), 1u);
  ASSERT_EQ(nets[0].check_ins.size(), 12u);
  EXPECT_EQ(nets[0].check_ins[11].callsign, "W12XX");
  EXPECT_EQ(nets[0].check_ins[11].number, 12);
  EXPECT_EQ(nets[0].comments, 1);
  EXPECT_EQ(nets[0].closing_dtg, "100837Z");
}

TEST(NetReportOnProgramLogs, ASecondNetUnderTheSameNameLeftOpenIsNotClosed) {
  LoggedNets f;
  f.open_net();
  f.check_in("K5XYZ", "P-1 AUSTIN\r");
  f.keys.type("IW1ABC\rNET CLOSED\r");
  f.open_net();
  f.check_in("W3XX", "");
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);  // the keys end inside the second net

  std::vector<NetTally> nets = f.report();
  ASSERT_EQ(nets.size(), 2u);
  EXPECT_EQ(nets[0].closing_dtg, "100837Z");
  EXPECT_EQ(nets[0].check_ins.size(), 2u);
  EXPECT_EQ(nets[0].traffic[0].listed, 1);
  EXPECT_EQ(nets[1].closing_dtg, std::nullopt);
  EXPECT_EQ(nets[1].check_ins.size(), 2u);
  EXPECT_EQ(nets[1].check_ins[1].callsign, "W3XX");
}

// A busy net and a second one behind it in the same log, run in steps at the minute each
// step's events are stamped with.
struct Step {
  int minute;
  std::string keys;
};
const std::vector<Step> traffic_nets = {
    {37,
     "RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r"
     "NK5XYZ\rP-1 AUSTIN, TX 78701\rR-2 HOUSTON\rC-3 W5ZZZ\r\r"
     "NWA9XXX\r\r"
     "NW9Z\rR-7 DALLAS\r\r"
     "\r"               // the roger batch
     "P1\rW1ABC\r\r"},  // priority item 1
    {40,
     "AK5XYZ\rY\rP-4 DALLAS\rX-9 NO LIST\rC-5 W5YYY\r\r"  // priority 2, nothing, contact 2
     "P2\rWA9XXX\r\r"
     "P1\rN0QQQ\r\r"  // priority item 1 once more
     "R1\rW1ABC\r\r"
     "C1\rWA9XXX\r\r"},
    {43,
     "QWA9XXX\rY"
     "M3\rY\rN0QQQ\r"  // entry 3 was really N0QQQ
     "IN0QQQ\rLEAVING, 73\r"},
    {45, "IW1ABC\rNET CLOSED\r"},
    {50,
     "RN31ABC\rCALLX/1\r100800Z JAN 88\rK5XYZ\r"  // the same log name: appended
     "NW1ABC\rC-1 W5ABC\r\r"
     "C1\rK5XYZ\r\r"
     "IK5XYZ\rNET CLOSED\r"},
};

size_t key_count(const std::vector<Step>& steps) {
  size_t count = 0;
  for (const Step& step : steps) count += step.keys.size();
  return count;
}

// Runs the steps' first `keys` keys: where they run out, a kill would find the log as it is.
void run_steps(LoggedNets& f, const std::vector<Step>& steps, size_t keys) {
  flow::ScreenId at = flow::ScreenId::restart;
  for (const Step& step : steps) {
    if (keys == 0) return;
    f.clock.reading.minute = step.minute;
    size_t typed = std::min(keys, step.keys.size());
    f.keys.type(step.keys.substr(0, typed));
    keys -= typed;
    at = f.run_from(at);
  }
}

TEST(NetReportOnProgramLogs, TrafficHandledStationsClosedACorrectionAndASecondNet) {
  LoggedNets f;
  run_steps(f, traffic_nets, key_count(traffic_nets));
  ASSERT_EQ(f.keys.remaining(), 0u);

  std::vector<NetTally> nets = f.report();
  EXPECT_EQ(report_text(nets, log_name),
            "Read from the log N1210086.LOG (no journal)\n"
            "\n"
            "Net 1 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: W1ABC JOHN 0800Z\n"
            "  Check-ins:           4 entries, 4 stations\n"
            "  QNI:                 4\n"
            "  QTC:                 3\n"
            "  Contacts made:       1\n"
            "  Priority traffic:    2 listed, 2 handled\n"
            "  Routine traffic:     2 listed, 1 handled\n"
            "  Contacts:            2 listed, 1 handled\n"
            "  Stations closed:     1\n"
            "  Comments:            1\n"
            "  Closing DTG:         100845Z\n"
            "\n"
            "Net 2 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: K5XYZ MARY 0800Z\n"
            "  Check-ins:           2 entries, 2 stations\n"
            "  QNI:                 2\n"
            "  QTC:                 0\n"
            "  Contacts made:       1\n"
            "  Priority traffic:    0 listed, 0 handled\n"
            "  Routine traffic:     0 listed, 0 handled\n"
            "  Contacts:            1 listed, 1 handled\n"
            "  Stations closed:     0\n"
            "  Comments:            0\n"
            "  Closing DTG:         100850Z\n");
  EXPECT_EQ(report_csv(nets),
            "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,"
            "closed_dtg\r\n"
            "1,1,W1ABC,JOHN,SPRINGFIELD,QQ 12345,100800Z,,\r\n"
            "1,2,K5XYZ,MARY,SHELBYVILLE,QQ 23456,100837Z,"
            "\"P-1 AUSTIN, TX 78701  R-2 HOUSTON   C-3 W5ZZZ    P-4 DALLAS C-5 W5YYY\",\r\n"
            "1,3,N0QQQ,CLARA,NORTH HAVEN,QS 34567,100837Z,,100843Z\r\n"
            "1,4,W9Z,???,???,???,100837Z,R-7 DALLAS,\r\n"
            "2,1,K5XYZ,MARY,SHELBYVILLE,QQ 23456,100800Z,,\r\n"
            "2,2,W1ABC,JOHN,SPRINGFIELD,QQ 12345,100850Z,C-1 W5ABC,\r\n");
}

// Read from the journal the screens wrote, the correction has the DTG it was made at, and
// the ICS-309 gives its row that time.
TEST(NetReportOnProgramLogs, TheJournalTimesACorrectionOnTheForm) {
  LoggedNets f;
  run_steps(f, traffic_nets, key_count(traffic_nets));
  const std::string journal = f.file("N1210086.JNL");
  netlog::LineReader lines(netlog::read_from(journal), "N1210086.JNL", netlog::LineReader::Ends::lf);
  std::vector<netlog::NetReading> nets;
  netlog::read_journal_nets(lines, [&](netlog::NetReading&& net) { nets.push_back(std::move(net)); });
  ASSERT_EQ(nets.size(), 2u);
  NetTally tally = tally_net(nets[0], log_name, report_day);
  std::string form = ics309_form(nets[0], tally, {"", "", "", "", report_day, report_day});
  EXPECT_NE(form.find("| 0843Z | N0QQQ   |       | W1ABC   |       | CALLSIGN CORRECTED: ENTRY 3 WAS  |"),
            std::string::npos)
      << form;
}

// Killed while the correction is being typed: everything up to the station closing is on
// disk, the correction is not, and the net has no close record.
TEST(NetReportOnProgramLogs, ANetKilledDuringACorrectionIsReadUpToItsLastEvent) {
  LoggedNets f;
  std::vector<Step> killed(traffic_nets.begin(), traffic_nets.begin() + 3);
  killed.back().keys = "QWA9XXX\rYM3\rY\rN0Q";
  run_steps(f, killed, key_count(killed));

  std::vector<NetTally> nets = f.report();
  EXPECT_EQ(report_text(nets, log_name),
            "Read from the log N1210086.LOG (no journal)\n"
            "\n"
            "Net 1 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: W1ABC JOHN 0800Z\n"
            "  Check-ins:           4 entries, 4 stations\n"
            "  QNI:                 4\n"
            "  QTC:                 3\n"
            "  Contacts made:       1\n"
            "  Priority traffic:    2 listed, 2 handled\n"
            "  Routine traffic:     2 listed, 1 handled\n"
            "  Contacts:            2 listed, 1 handled\n"
            "  Stations closed:     1\n"
            "  Comments:            0\n"
            "  Closing DTG:         not closed\n");
  EXPECT_EQ(report_csv(nets),
            "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,"
            "closed_dtg\r\n"
            "1,1,W1ABC,JOHN,SPRINGFIELD,QQ 12345,100800Z,,\r\n"
            "1,2,K5XYZ,MARY,SHELBYVILLE,QQ 23456,100837Z,"
            "\"P-1 AUSTIN, TX 78701  R-2 HOUSTON   C-3 W5ZZZ    P-4 DALLAS C-5 W5YYY\",\r\n"
            "1,3,WA9XXX,???,???,???,100837Z,,100843Z\r\n"
            "1,4,W9Z,???,???,???,100837Z,R-7 DALLAS,\r\n");
}

// A kill may come at any key: the log it leaves is read, and a net reads as closed only
// once its close record is on disk.
TEST(NetReportOnProgramLogs, ALogLeftByAKillAtAnyKeyIsRead) {
  size_t total = key_count(traffic_nets);
  for (size_t keys = 0; keys <= total; ++keys) {
    LoggedNets f;
    run_steps(f, traffic_nets, keys);
    std::string log = f.file(log_name);
    std::vector<NetTally> nets;
    try {
      nets = read_net_log(log, log_name);
    } catch (const netlog::ReadFault& fault) {
      FAIL() << "after " << keys << " keys: " << fault.what();
    }
    size_t closes = 0;
    for (size_t at = log.find("* NET CLOSED "); at != std::string::npos;
         at = log.find("* NET CLOSED ", at + 1))
      ++closes;
    size_t closed = 0;
    for (const NetTally& net : nets) closed += net.closing_dtg.has_value();
    EXPECT_EQ(closed, closes) << "after " << keys << " keys";
  }
}

// A blank typed at the end of a traffic line stands in the summary before the next line's
// own blanks: each line is still read, and the handled one is the line listed.
TEST(NetReportOnProgramLogs, TrafficLinesTypedWithBlanksAtTheirEnd) {
  LoggedNets f;
  f.open_net();
  f.check_in("K5XYZ", "P-1 AUSTIN \rR-2 HOUSTON  \rC-3 W5ZZZ \r");
  f.keys.type("R1\rW1ABC\r\r");
  ASSERT_EQ(f.run(), flow::ScreenId::roster_prompt);

  EXPECT_EQ(report_text(f.report(), log_name),
            "Read from the log N1210086.LOG (no journal)\n"
            "\n"
            "Net 1 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: W1ABC JOHN 0800Z\n"
            "  Check-ins:           2 entries, 2 stations\n"
            "  QNI:                 2\n"
            "  QTC:                 1\n"
            "  Contacts made:       0\n"
            "  Priority traffic:    1 listed, 0 handled\n"
            "  Routine traffic:     1 listed, 1 handled\n"
            "  Contacts:            1 listed, 0 handled\n"
            "  Stations closed:     0\n"
            "  Comments:            0\n"
            "  Closing DTG:         not closed\n");
}

}  // namespace
}  // namespace commands
