#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/report/report_test_support.h"
#include "netlog/net_reading.h"
#include "text/print_channel.h"

namespace commands {
namespace {

// Widths are 7, 10, 20 and 14; the padding is part of the log and gone again in the expected CSV.
struct Station {
  std::string callsign, name, location, state_zip;
};
// A member's fields at their full widths, a stranger's callsign filled to 7 and "???".
const Station w1abc{"W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      "};
const Station k5xyz{"K5XYZ  ", "MARY      ", "SHELBYVILLE         ", "QQ 23456      "};
const Station n0qqq{"N0QQQ  ", "CLARA     ", "NORTH HAVEN         ", "QS 34567      "};
const Station w3xx{"W3XX   ", "???", "???", "???"};

std::string in_status(const std::string& dtg) { return "   * IN " + dtg + " "; }

// Net log records laid out as the program writes them, through the file print rules.
class LogBuilder {
 public:
  // Writes six lines: entry 1 without summary or status, a blank line and four of heading. With
  // the three lines of one check_in a log has 9, which the fault cases count on.
  LogBuilder& open_net(const Station& ncs, const std::string& opening_dtg = "100800Z JAN 88") {
    identity(log_.number(1).text(". "), ncs).end_line();
    log_.line("");
    log_.line("NET DESIGNATOR - 31ABC").line("NET CALL - CALLX/1");
    log_.line("NET OPEN DTG - " + opening_dtg).line("NET CONTROL STATION - " + ncs_of(ncs));
    return *this;
  }
  // `n` is written as given, so a test can break the numbering. The summary is passed with its
  // blanks: one before a line starting P, two before R, three before C.
  LogBuilder& check_in(int n, const Station& s, const std::string& summary,
                       const std::string& dtg) {
    identity(log_.number(n).text(". "), s).end_line();
    log_.line(summary).line(in_status(dtg));
    return *this;
  }
  LogBuilder& line(const std::string& text) {
    log_.line(text);
    return *this;
  }
  LogBuilder& handled(const std::string& heading, const std::string& detail) {
    return line(heading).line(detail);
  }
  LogBuilder& comment(const Station& s, const std::string& dtg, const std::string& text) {
    log_.text(s.callsign).zone().text(" Comments ").zone().text(dtg).end_line().line(text);
    return *this;
  }
  LogBuilder& station_closing(const Station& s, const std::string& dtg) {
    log_.line("* STATION CLOSING");
    identity(log_, s).end_line().line("* CLOSED STATION " + dtg + " ");
    return *this;
  }
  // `summary` is the station's whole summary after the addition: the earlier one, a blank and the
  // new line. For W3XX the earlier three blanks and one more make the four before PRIORITY FOR
  // PARIS.
  LogBuilder& added_traffic(const Station& s, const std::string& dtg, const std::string& summary,
                            const std::string& status) {
    log_.text("* ADDED TRAFFIC  ").zone().text(dtg).end_line();
    identity(log_, s).end_line().line(summary).line(status);
    return *this;
  }
  // Writes the corrected station under the entry number it already has. An empty summary leaves
  // its line out.
  LogBuilder& mistaken(int n, const Station& s, const std::string& summary,
                       const std::string& status) {
    log_.line("* MISTAKEN ENTRY ");
    identity(log_.number(n).zone(), s).end_line();
    if (!summary.empty()) log_.line(summary);
    log_.line(status);
    return *this;
  }
  // The members are numbered from 1 by their place in `roster`, so it must be given in entry
  // order.
  LogBuilder& close_net(const std::string& dtg, const std::vector<Station>& roster) {
    log_.text("* NET CLOSED ").zone().text(dtg).end_line().line("   <NET MEMBERS>");
    for (size_t i = 0; i < roster.size(); ++i)
      identity(log_.number(static_cast<long>(i) + 1).text(". "), roster[i]).end_line();
    return *this;
  }
  // A reference: the bytes of a temporary builder must be used or copied within the same
  // expression, as the fault cases do.
  const std::string& bytes() const { return log_.bytes(); }

 private:
  // Leaves the line open: callers put a number before it or nothing, and end the line themselves.
  static console::PrintChannel& identity(console::PrintChannel& out, const Station& s) {
    return out.text(s.callsign)
        .zone()
        .text(s.name)
        .zone()
        .text(s.location)
        .zone()
        .text(s.state_zip);
  }
  static std::string ncs_of(const Station& s) { return s.callsign.substr(0, s.callsign.find(' ')); }
  console::StringChannel log_;
};

// Only a ReadFault is caught; another exception fails the test that called.
std::string fault_of(const std::string& log) {
  try {
    read_net_log(log, "N1210086.LOG");
  } catch (const netlog::ReadFault& fault) {
    return fault.what();
  }
  return "no fault";
}

// A net with everything a log can record: traffic listed at check-in and added later,
// handled once and again, comments, a station closed twice, a corrected callsign.
std::string busy_net() {
  // The status line W3XX has after its comment: "   * IN 100838Z * Comments 100843Z". Later
  // records of the station repeat it.
  const std::string commented = in_status("100838Z") + "* Comments 100843Z";
  LogBuilder log;
  // Entry 3 checks in as W3XX and is corrected to N0QQQ, so the records behind the correction and
  // the closing roster use the new callsign.
  log.open_net(w1abc)
      .check_in(2, k5xyz, " P-1 AUSTIN  R-2 HOUSTON   C-3 W5ABC   ", "100837Z")
      .check_in(3, w3xx, "   ", "100838Z")
      .line("* ROGERED")
      .handled("* PRIORITY TRAFFIC HANDLED", "K5XYZ   P-1 AUSTIN PASSED TO W3XX 100840Z")
      // The same item again: its detail carries the first handling's clause.
      .handled("* PRIORITY TRAFFIC HANDLED",
               "K5XYZ   P-1 AUSTIN Passed To W3XX 100840Z PASSED TO N0QQQ 100841Z")
      .handled("* ROUTINE TRAFFIC HANDLED", "K5XYZ   R-2 HOUSTON PASSED TO W1ABC 100842Z ")
      .comment(k5xyz, "100843Z", "RELAY TO DALLAS, TX")
      .comment(w3xx, "100843Z", "* ROGERED")  // a comment may read like any record
      .added_traffic(w3xx, "100844Z", "    PRIORITY FOR PARIS", commented)
      .added_traffic(w3xx, "100844Z", "    PRIORITY FOR PARIS", commented)
      .handled("* PRIORITY TRAFFIC HANDLED", "W3XX   PRIORITY FOR PARIS PASSED TO K5XYZ 100845Z")
      .mistaken(3, n0qqq, "    PRIORITY FOR PARIS", commented)
      .station_closing(n0qqq, "100846Z")
      .station_closing(n0qqq, "100847Z")
      .station_closing(w1abc, "100848Z")
      .close_net("100850Z", {w1abc, k5xyz, n0qqq});
  return log.bytes();
}

TEST(NetReport, CountsEveryKindOfRecordOfANet) {
  std::vector<NetTally> nets = read_net_log(busy_net(), "N1210086.LOG");
  ASSERT_EQ(nets.size(), 1u);
  const NetTally& net = nets[0];
  EXPECT_EQ(net.net.net_designator, "31ABC");
  EXPECT_EQ(net.net.net_call, "CALLX/1");
  EXPECT_EQ(net.net.opening_dtg, "100800Z JAN 88");
  EXPECT_EQ(net.ncs, "W1ABC");
  // The correction replaces entry 3 and adds no fourth.
  EXPECT_EQ(net.check_ins.size(), 3u);
  EXPECT_EQ(net.traffic[0].listed, 2);  // P-1 AUSTIN, PRIORITY FOR PARIS
  // P-1 AUSTIN was handled twice and counts once; PARIS is the second.
  EXPECT_EQ(net.traffic[0].handled, 2);
  EXPECT_EQ(net.traffic[1].listed, 1);
  EXPECT_EQ(net.traffic[1].handled, 1);
  EXPECT_EQ(net.traffic[2].listed, 1);
  EXPECT_EQ(net.traffic[2].handled, 0);
  // N0QQQ closed twice and counts once; W1ABC makes 2.
  EXPECT_EQ(net.stations_closed, 2);
  EXPECT_EQ(net.comments, 2);
  EXPECT_EQ(net.closing_dtg, "100850Z");
}

TEST(NetReport, TextAndCsvShowTheNetAndEachCheckIn) {
  std::vector<NetTally> nets = read_net_log(busy_net(), "N1210086.LOG");
  EXPECT_EQ(report_text(nets, "N1210086.LOG"),
            "Read from the log N1210086.LOG (no journal)\n"
            "\n"
            "Net 1 in N1210086.LOG\n"
            "  Net designator:      31ABC\n"
            "  Net call:            CALLX/1\n"
            "  Opening DTG:         100800Z JAN 88\n"
            "  Net control station: W1ABC JOHN 0800Z\n"
            "  Check-ins:           3 entries, 3 stations\n"
            "  QNI:                 3\n"
            "  QTC:                 3\n"
            "  Contacts made:       0\n"
            "  Priority traffic:    2 listed, 2 handled\n"
            "  Routine traffic:     1 listed, 1 handled\n"
            "  Contacts:            1 listed, 0 handled\n"
            "  Stations closed:     2\n"
            "  Comments:            2\n"
            "  Closing DTG:         100850Z\n");
  EXPECT_EQ(report_csv(nets),
            "net,entry,callsign,name,location,state_zip,check_in_dtg,traffic_summary,"
            "closed_dtg\r\n"
            "1,1,W1ABC,JOHN,SPRINGFIELD,QQ 12345,100800Z,,100848Z\r\n"
            "1,2,K5XYZ,MARY,SHELBYVILLE,QQ 23456,100837Z,P-1 AUSTIN  R-2 HOUSTON   C-3 W5ABC,\r\n"
            "1,3,N0QQQ,CLARA,NORTH HAVEN,QS 34567,100838Z,PRIORITY FOR PARIS,100847Z\r\n");
}

// Each cell of a check-in's row in UTF-8, its blank fill taken off, quoted where it holds a
// comma or a quote and guarded where a spreadsheet would take it for a formula.
TEST(NetReport, CsvCellsInUtf8QuotedAndGuarded) {
  auto row = [](members::StationIdentity identity, std::string summary, std::string closed) {
    CheckInRow r;
    static_cast<members::StationIdentity&>(r) = std::move(identity);
    r.number = 12;
    r.check_in_dtg = "100837Z";
    r.summary = std::move(summary);
    r.closed_dtg = std::move(closed);
    return r;
  };
  NetTally net;
  net.check_ins = {
      row({"K5XYZ", "M\x81LLER    ", "S\xe1O PAULO, \"SP\"   ", "\x01 12345   "},
          "   P-1 AUSTIN  R-2 HOUSTON   ", "100850Z"),
      row({"W9ZZ", "          ", "=SUM(A1)            ", "-1            "}, "       ", ""),
  };
  EXPECT_EQ(report_csv_rows(net, 307),
            "307,12,K5XYZ,M\xc3\xbcLLER,\"S\xc3\x9fO PAULO, \"\"SP\"\"\",\xe2\x98\xba 12345,100837Z,"
            "P-1 AUSTIN  R-2 HOUSTON,100850Z\r\n"
            "307,12,W9ZZ,,'=SUM(A1),'-1,100837Z,,\r\n");
}

TEST(NetReport, ALogHoldsNetsOneBehindTheOtherAndAKilledNetIsNotClosed) {
  LogBuilder log;
  log.open_net(w1abc).check_in(2, w3xx, "   ", "100837Z");  // killed here
  // The killed net has no closing record; the next opening ends it.
  log.open_net(k5xyz, "1009Z")
      // A DTG as short as the opening one: the minutes reach only its fifth character.
      .check_in(2, w1abc, " P-9   ", "10093")
      .handled("* PRIORITY TRAFFIC HANDLED", "W1ABC   P-9 PASSED TO K5XYZ 10093")
      .close_net("10094", {k5xyz, w1abc});
  log.open_net(n0qqq);  // killed before any check-in
  std::vector<NetTally> nets = read_net_log(log.bytes(), "N1210086.LOG");
  ASSERT_EQ(nets.size(), 3u);
  EXPECT_EQ(nets[0].check_ins.size(), 2u);
  EXPECT_EQ(nets[0].closing_dtg, std::nullopt);
  EXPECT_EQ(nets[1].ncs, "K5XYZ");
  EXPECT_EQ(nets[1].traffic[0].handled, 1);
  EXPECT_EQ(nets[1].closing_dtg, "10094");
  // The control station is entry 1, so a net killed at once still has one check-in.
  EXPECT_EQ(nets[2].check_ins.size(), 1u);
  std::string text = report_text(nets, "N1210086.LOG");
  EXPECT_NE(text.find("\nNet 1 in N1210086.LOG\n"), std::string::npos);
  EXPECT_NE(text.find("  Closing DTG:         not closed\n\nNet 2 in"), std::string::npos);
  EXPECT_EQ(report_text({}, "EMPTY.LOG"),
            "Read from the log EMPTY.LOG (no journal)\nEMPTY.LOG holds no net\n");
}

// The summary runs the lines together: one blank before a word starting with P reads as
// a priority line, until a handling names the whole line.
TEST(NetReport, AHandledItemJoinsTheLinesItsSummaryWasReadAs) {
  LogBuilder log;
  log.open_net(w1abc)
      .check_in(2, k5xyz, "  R-1 TO PARIS  R-2 CARL   C-3 PORTLAND   ", "100837Z")
      .check_in(3, n0qqq, "  R-4 TO PARIS   ", "100837Z");
  std::vector<NetTally> before = read_net_log(log.bytes(), "N1210086.LOG");
  // PARIS and PORTLAND may each start a priority line: none is counted, each count is marked.
  EXPECT_EQ(before[0].traffic[0].listed, 0);
  EXPECT_TRUE(before[0].traffic[0].uncertain);
  EXPECT_EQ(before[0].traffic[1].listed, 3);
  EXPECT_TRUE(before[0].traffic[1].uncertain);
  EXPECT_EQ(before[0].traffic[2].listed, 1);
  EXPECT_TRUE(before[0].traffic[2].uncertain);

  // Each handling names its line in full, which settles that PARIS belongs to R-1 and PORTLAND to
  // C-3.
  log.handled("* ROUTINE TRAFFIC HANDLED", "K5XYZ   R-1 TO PARIS PASSED TO W3XX 100840Z ")
      .handled("* CONTACT", "K5XYZ   C-3 PORTLAND  CONTACTED W3XX 100840Z ")
      .handled("* ROUTINE TRAFFIC HANDLED", "K5XYZ   R-2 CARL PASSED TO W3XX 100840Z ");
  std::vector<NetTally> after = read_net_log(log.bytes(), "N1210086.LOG");
  EXPECT_EQ(after[0].traffic[0].listed, 0);
  EXPECT_TRUE(after[0].traffic[0].uncertain);  // N0QQQ's PARIS is not handled: still open
  EXPECT_EQ(after[0].traffic[1].listed, 3);
  EXPECT_EQ(after[0].traffic[1].handled, 2);
  // R-4 starts a routine line whether or not the PARIS behind it starts another, so this count is
  // settled while the priority one is not.
  EXPECT_FALSE(after[0].traffic[1].uncertain);
  EXPECT_EQ(after[0].traffic[2].listed, 1);
  EXPECT_EQ(after[0].traffic[2].handled, 1);
  EXPECT_FALSE(after[0].traffic[2].uncertain);
}

// A line that holds what could start a routine and a contacts line is one priority line by
// the guess, counted once, and the lists it could have added to are marked.
TEST(NetReport, ALineWithRunsOfBlanksIsCountedOnceAndMarked) {
  LogBuilder log;
  // Two blanks stand before ROUTE and three before CAMP, as they would before a routine and a
  // contacts line.
  log.open_net(w1abc).check_in(2, k5xyz, " P-1 MEET AT  ROUTE 66 EXIT   CAMP   ", "100837Z");
  std::vector<NetTally> nets = read_net_log(log.bytes(), "N1210086.LOG");
  EXPECT_EQ(nets[0].traffic[0].listed, 1);
  // No word behind a single blank starts with P here, so nothing could add to this list.
  EXPECT_FALSE(nets[0].traffic[0].uncertain);
  EXPECT_EQ(nets[0].traffic[1].listed, 0);
  EXPECT_TRUE(nets[0].traffic[1].uncertain);
  EXPECT_EQ(nets[0].traffic[2].listed, 0);
  EXPECT_TRUE(nets[0].traffic[2].uncertain);
}

// Where a start is settled one way or the other, a handling names a line that holds
// what reads like the start of another.
TEST(NetReport, AHandlingThatNamesALongerLineJoinsWhatItHolds) {
  LogBuilder log;
  // Without the handling, R-2 EXIT and C-3 CAMP would read as lines of their own.
  log.open_net(w1abc)
      .check_in(2, k5xyz, " P-1 MEET AT  R-2 EXIT   C-3 CAMP   ", "100837Z")
      .handled("* PRIORITY TRAFFIC HANDLED",
               "K5XYZ   P-1 MEET AT  R-2 EXIT   C-3 CAMP PASSED TO W3XX 100840Z");
  std::vector<NetTally> nets = read_net_log(log.bytes(), "N1210086.LOG");
  EXPECT_EQ(nets[0].traffic[0].listed, 1);
  EXPECT_EQ(nets[0].traffic[0].handled, 1);
  EXPECT_EQ(nets[0].traffic[1].listed, 0);
  EXPECT_EQ(nets[0].traffic[2].listed, 0);
  for (const ListTally& list : nets[0].traffic) EXPECT_FALSE(list.uncertain);
  // Event 0 is the control station's check-in, 1 is K5XYZ's and 2 the handling.
  std::vector<netlog::NetReading> events = read_log_bytes(log.bytes(), "N1210086.LOG");
  EXPECT_EQ(std::get<netlog::CheckIn>(events[0].events[1]).traffic,
            std::vector<std::string>{"P-1 MEET AT  R-2 EXIT   C-3 CAMP"});
  EXPECT_EQ(std::get<netlog::TrafficHandled>(events[0].events[2]),
            (netlog::TrafficHandled{netlog::TrafficKind::Priority, 1, "W3XX", "100840Z"}));
}

TEST(NetReport, ALineThatFitsNoRecordIsNamedAndNothingIsGuessed) {
  LogBuilder opened;
  opened.open_net(w1abc).check_in(2, k5xyz, " P-1   ", "100837Z");
  const std::string net = opened.bytes();  // 9 lines
  struct Case {
    std::string log;
    std::string fault;
  };
  const Case cases[] = {
      {"NET DESIGNATOR - 31ABC\r\n",
       "line 1: expected the check-in of entry 1, the net control station, that opens a net"},
      {net + "PASSED TO W3XX\r\n", "line 10: not a record of a net log"},
      {net + "* ROGERED", "line 10: the line has no line end: the file was cut inside it"},
      {net + "* ROGERED\n",
       "line 10: the line ends in LF alone, not in CR LF as a net log's lines do"},
      {net + "\n* ROGERED\r\n",
       "line 10: the line ends in LF alone, not in CR LF as a net log's lines do"},
      {net + "* ROG\x1a"
             "ERED\r\n",
       "line 10: the line has no line end: the file was cut inside it"},
      {net + LogBuilder().check_in(4, w3xx, "   ", "100837Z").bytes(),
       "line 10: a check-in numbered 4 where 3 was next"},
      {net + "* ROUTINE TRAFFIC HANDLED\r\n",
       "line 10: the log ends inside a handled-traffic record"},
      {net + "* ROUTINE TRAFFIC HANDLED\r\nK5XYZ   P-1 PASSED TO W3XX 100840Z\r\n",
       "line 11: expected an item of the list, \" PASSED TO \", the station and the DTG"},
      {net + LogBuilder().station_closing(w3xx, "100840Z").bytes(),
       "line 11: no station of the callsign W3XX has checked in"},
      {net + LogBuilder()
                 .added_traffic(k5xyz, "100840Z", " P-1     RX", in_status("100837Z"))
                 .bytes(),
       "line 13: expected the station's earlier summary, a blank and a line starting P, R or C"},
      {net + LogBuilder().mistaken(3, w3xx, "", in_status("100837Z")).bytes(),
       "line 11: entry 3 has not checked in"},
      {net + "* NET CLOSED  100850Z\r\nW1ABC\r\n", "line 11: expected \"   <NET MEMBERS>\""},
      {net + " 3 . W3XX\r\n",
       "line 10: expected the number, the callsign and the station's fields"},
  };
  for (const Case& c : cases) EXPECT_EQ(fault_of(c.log), "N1210086.LOG " + c.fault) << c.log;
  // A Ctrl-Z ends the log as showing it reads it: nothing behind it is read.
  EXPECT_EQ(fault_of(net + "\x1a"), "no fault");
  // Ctrl-Z right behind a finished line is a proper end, unlike the one inside ROGERED above; what
  // follows need not be a record. S is no hex digit, so this literal needs no split.
  EXPECT_EQ(fault_of(net + "\x1aSOMETHING ELSE\r\n"), "no fault");
}

}  // namespace
}  // namespace commands
