// The pieces of the forms that are rules of their own: the radiogram's check, the wrapping of
// the ICS-309's columns, the minutes of a net over midnight and a month's end, and a journal
// read net by net that names the faulty line of the whole file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/report/ics309.h"
#include "commands/report/net_tally.h"
#include "commands/report/radiogram.h"
#include "netlog/journal.h"
#include "netlog/net_reading.h"

namespace commands {
namespace {

TEST(Radiogram, TheCheckCountsTheGroupsBetweenBlanks) {
  struct Case {
    std::string text;
    int check;
  };
  const Case cases[] = {
      {"NET CALLX/1 QNI 4 QTC 2 QTR 35 NCS W1ABC", 10},  // a call with a stroke is one word
      {"NET W9ZZ/M QNI 12 QTC 0 QTR 120 NCS KD9ABC/AE", 10},
      {"  NET   X  ", 2},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(radiogram_check(c.text), c.check) << c.text;
}

TEST(Ics309, AMessageIsWrappedAtItsBlanksAndNeverCut) {
  struct Case {
    std::string text;
    size_t width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CHECKED IN WITH TRAFFIC: P-1 AUSTIN", 12, {"CHECKED IN", "WITH", "TRAFFIC: P-1", "AUSTIN"}},
      {"ABCDEFGHIJKLMNO PQ", 5, {"ABCDE", "FGHIJ", "KLMNO", "PQ"}},  // a word longer than a line
      {"  TWO   BLANKS  ", 9, {"TWO", "BLANKS"}},
      {"", 4, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.lines) << c.text;
}

TEST(NetTally, MinutesFromOpeningToCloseOverMidnightAndTheMonthsEnd) {
  struct Case {
    std::string opening, closing;
    int year, month;
    long minutes;
  };
  const Case cases[] = {
      {"102330Z", "110015Z", 2026, 12, 45},   // over midnight
      {"312000Z", "010015Z", 2026, 12, 255},  // into January of the next year
      {"282300Z", "010030Z", 2028, 2, 1530},  // February of a leap year has a 29th
      {"282300Z", "010030Z", 2027, 2, 90},    // and of another year none
      {"100800Z", "100800Z", 2026, 12, 0},
  };
  for (const Case& c : cases) {
    netlog::NetReading net;
    net.source = netlog::NetSource::journal;
    net.net.opening_dtg = c.opening + " DEC 26";
    net.net.setup_time = {c.year, c.month, 1, 0, 0, 0, 0};
    net.events = {
        netlog::CheckIn{1, "W1ABC  ", "W1ABC  ", "???", "???", "???", {}, c.opening, true},
        netlog::NetClosed{c.closing}};
    NetTally tally = tally_net(net, "N1210086.LOG", {2026, 12, 24, 17, 6});
    EXPECT_EQ(tally.qtr(), c.minutes) << c.opening << " to " << c.closing;
  }
}

TEST(JournalNets, ANetAtATimeAndAFaultNamedByTheFilesLine) {
  netlog::JournalHeader header;
  header.net.net_call = "CALLX/1";
  header.net.opening_dtg = "100800Z JAN 88";
  header.net.setup_time = {2026, 12, 10, 8, 0, 0, 0};
  std::string net =
      netlog::journal_header_line(header) +
      netlog::journal_event_line(
          1, netlog::CheckIn{1, "W1ABC  ", "W1ABC  ", "???", "???", "???", {}, "100800Z", true});
  std::string journal = net + net;
  std::vector<std::string> calls;
  netlog::LineReader lines(netlog::read_from(journal), "N1210086.JNL",
                           netlog::LineReader::Ends::lf);
  netlog::read_journal_nets(lines, [&](netlog::NetReading&& reading) {
    EXPECT_EQ(reading.source, netlog::NetSource::journal);
    calls.push_back(reading.net.net_call);
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"CALLX/1", "CALLX/1"}));

  std::string bad = journal + netlog::journal_header_line(header) + "{\"seq\":5}\n";
  netlog::LineReader bad_lines(netlog::read_from(bad), "N1210086.JNL",
                               netlog::LineReader::Ends::lf);
  try {
    netlog::read_journal_nets(bad_lines, [](netlog::NetReading&&) {});
    ADD_FAILURE() << "a bad journal was read";
  } catch (const netlog::ReadFault& fault) {
    EXPECT_EQ(std::string(fault.what()), "N1210086.JNL line 6: no \"kind\"");
  }
}

}  // namespace
}  // namespace commands
