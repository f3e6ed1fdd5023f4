// The pieces of the forms that are rules of their own: the radiogram's check, the wrapping of
// the ICS-309's columns, the minutes of a net over midnight and a month's end, and a journal
// read net by net that names the faulty line of the whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/report/form_text.h"
#include "commands/report/ics214.h"
#include "commands/report/ics309.h"
#include "commands/report/net_tally.h"
#include "commands/report/net_report.h"
#include "commands/report/radiogram.h"
#include "commands/report/totals.h"
#include "commands/report/utf8_text.h"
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

TEST(Utf8Text, CharactersNotBytesAndARadiogramsWords) {
  EXPECT_EQ(utf8_length("\xC3\x89" "COLE"), 5u);
  EXPECT_EQ(utf8_length("\xE6\x9D\xB1\xE4\xBA\xAC"), 2u);  // Tokyo in Japanese
  EXPECT_EQ(pad_utf8("\xC3\x89T\xC3\x89", 5), "\xC3\x89T\xC3\x89  ");
  EXPECT_TRUE(is_utf8("\xCE\xB1\xCE\xB2"));
  EXPECT_FALSE(is_utf8("\xC3"));
  EXPECT_FALSE(is_utf8("\xC0\x80"));  // an overlong NUL
  EXPECT_FALSE(is_utf8("\xED\xA0\x80"));  // a surrogate
  struct Case {
    std::string typed, words;
  };
  const Case cases[] = {
      {"St. Louis, Mo", "ST LOUIS MO"},
      {"O'Brien", "OBRIEN"},
      {"Winston-Salem", "WINSTON SALEM"},
      {"  kd9abc/ae ", "KD9ABC/AE"},
      {"z\xC3\xBCrich", "Z\xC3\x9CRICH"},                  // u-umlaut
      {"\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\xCE\x91\xCE\x98\xCE\x89\xCE\x9D\xCE\x91"},  // Greek
      {"\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x82", "\xE6\x9D\xB1\xE4\xBA\xAC"},  // the ideographic stop
      {"...", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(radiogram_words(c.typed), c.words) << c.typed;
}

// Rules and bars meet in "+", a wide letter takes two columns, a page ends at its last line
// that holds anything, and a form feed stands between pages.
TEST(FormPages, DrawnAsText) {
  FormPage page;
  page.rules = {{1, 1, 10}, {3, 1, 10}};
  page.bars = {{1, 1, 3}, {5, 1, 3}, {10, 1, 3}};
  page.texts = {{2, 3, "AB"}, {2, 7, "\xE6\x9D\xB1X"}, {5, 2, "END", true}};
  EXPECT_EQ(draw_pages_as_text({page, FormPage{}}),
            "+---+----+\n"
            "| AB| \xE6\x9D\xB1X|\n"
            "+---+----+\n"
            "\n"
            " END\n"
            "\f");
  EXPECT_EQ(text_columns("\xE6\x9D\xB1X"), 3);
  EXPECT_EQ(wrap_text("\xE6\x9D\xB1\xE4\xBA\xAC\xE6\x9D\xB1 AB", 4),
            (std::vector<std::string>{"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1", "AB"}));
}

// A page of ASCII texts is drawn on a grid of bytes, any other on one of characters: a page
// drawn both ways (a text outside the page makes it the second) gives the same lines.
TEST(FormPages, AnAsciiPageDrawsAsAPageOfCharacters) {
  FormPage page;
  page.rules = {{1, 1, 80}, {4, 1, 80}, {9, 3, 40}};
  page.bars = {{1, 1, 9}, {20, 2, 8}, {80, 1, 4}};
  page.texts = {{2, 3, "LEFT  "}, {2, 18, "OVER THE BAR"}, {3, 70, "PAST THE EDGE OF THE PAGE"},
                {6, 1, std::string("NUL\0BYTE", 8)}, {7, 5, "   "}, {66, 1, "LAST"}};
  FormPage wide = page;
  wide.texts.push_back({70, 1, "\xC3\x89"});
  EXPECT_EQ(draw_pages_as_text({page, page}), draw_pages_as_text({wide, wide}));
  // A page without a NUL byte has its lines copied whole.
  std::erase_if(page.texts,
                [](const PageText& t) { return t.text.find('\0') != std::string::npos; });
  wide = page;
  wide.texts.push_back({70, 1, "\xC3\x89"});
  EXPECT_EQ(draw_pages_as_text({page, page}), draw_pages_as_text({wide, wide}));
}

// Pages drawn on a copy of what they share are the shared page with their own rules, bars
// and texts added: rules that cross shared bars, rules over rules, texts over rules, a NUL
// byte, letters of other scripts, and rules or bars on lines that hold shared texts or
// rules (drawn whole); one page after another from the same drawing.
TEST(FormPages, APageDrawnOnItsSharedPartIsThePageWithItsOwnAdded) {
  struct Own {
    std::vector<PageRule> rules;
    std::vector<PageBar> bars;
    std::vector<PageText> texts;
  };
  const Own pages[] = {
      {{{5, 1, 80}}, {{20, 5, 6}}, {{5, 10, "OVER THE RULE"}, {6, 3, "BELOW"}}},
      {{{7, 1, 50}, {7, 30, 80}}, {}, {}},  // the later rule ends on the bar at 40
      {{{2, 1, 30}}, {}, {{3, 1, "A"}}},    // a rule over the shared text
      {{}, {{60, 1, 4}}, {}},               // a bar across the shared text
      {{{10, 20, 60}}, {}, {}},             // a rule over the shared rule
      {{}, {}, {{8, 2, std::string("NUL\0BYTE", 8)}, {9, 75, "PAST THE EDGE"}}},
      {{}, {{30, 12, 14}}, {{12, 5, "\xE6\x9D\xB1\xE4\xBA\xAC \xC3\x89T\xC3\x89"}}},
      {},
  };
  for (const char* shared_text : {"HEAD", "HEAD \xE2\x98\xBA"}) {
    FormPage shared;
    shared.rules = {{1, 1, 80}, {10, 1, 80}};
    shared.bars = {{1, 1, 20}, {40, 1, 20}, {80, 1, 20}};
    shared.texts = {{2, 3, shared_text}, {11, 3, "FOOT"}};
    SharedPageDrawing drawing(shared);
    for (size_t p = 0; p < std::size(pages); ++p) {
      FormPage whole = shared;
      for (const PageRule& r : pages[p].rules) {
        drawing.rule(r);
        whole.rules.push_back(r);
      }
      for (const PageBar& b : pages[p].bars) {
        drawing.bar(b);
        whole.bars.push_back(b);
      }
      for (const PageText& t : pages[p].texts) {
        drawing.text(t.line, t.column, t.text);
        whole.texts.push_back(t);
      }
      std::string drawn;
      drawing.draw(drawn);
      EXPECT_EQ(drawn, draw_pages_as_text({whole})) << shared_text << ", page " << p;
    }
  }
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

// ASCII texts are wrapped over their bytes, others over their characters: the same text with
// each "E" written as "\u00C9" (two bytes, one column) wraps to the same lines.
TEST(Ics309, AnAsciiTextWrapsAsItsCharactersDo) {
  auto accented = [](std::string_view text) {
    std::string out;
    for (char c : text) out += c == 'E' ? std::string("\xC3\x89") : std::string(1, c);
    return out;
  };
  unsigned seed = 12345;
  auto next = [&seed](unsigned below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (unsigned n = next(60); n > 0; --n) text += " EEAB"[next(5)];
    size_t width = 1 + next(12);
    std::vector<std::string> expected;
    for (const std::string& line : wrap_text(text, width)) expected.push_back(accented(line));
    ASSERT_EQ(wrap_text(accented(text), width), expected) << '"' << text << "\" at " << width;
  }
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
    net.net.opening_dtg = c.opening;  // no month: the set-up clock's
    net.net.setup_time = {c.year, c.month, std::stoi(c.opening.substr(0, 2)), 0, 0, 0, 0};
    net.events = {
        netlog::CheckIn{1, "W1ABC  ", {"W1ABC  ", "???", "???", "???"}, {}, c.opening, true},
        netlog::NetClosed{c.closing}};
    NetTally tally = tally_net(net, "N1210086.LOG", {2026, 12, 24, 17, 6});
    EXPECT_EQ(tally.qtr(), c.minutes) << c.opening << " to " << c.closing;
  }
}

// A net opened a minute before the time typed (111900Z at 18:59) stamps what comes before 19:00
// 111859Z: its minutes count from there, also when it closes before 19:00.
TEST(NetTally, MinutesOfANetOpenedBeforeTheTimeTyped) {
  struct Case {
    std::string check_in, closing;
    long minutes;
  };
  const Case cases[] = {
      {"111900Z", "111900Z", 0},  // nothing stamped before the time typed
      {"111859Z", "111900Z", 1},
      {"111859Z", "111859Z", 0},  // closed before the hour: not in the next month
      {"111859Z", "112000Z", 61},
      {"111845Z", "111930Z", 45},
  };
  for (const Case& c : cases) {
    netlog::NetReading net;
    net.net.opening_dtg = "111900Z JAN 27";
    net.events = {
        netlog::CheckIn{1, "W1ABC  ", {"W1ABC  ", "???", "???", "???"}, {}, "111900Z", true},
        netlog::CheckIn{2, "K5XYZ  ", {"K5XYZ  ", "???", "???", "???"}, {}, c.check_in, false},
        netlog::NetClosed{c.closing}};
    NetTally tally = tally_net(net, "N0111197.LOG", {2027, 1, 12, 8, 0});
    EXPECT_EQ(tally.qtr(), c.minutes) << c.check_in << " to " << c.closing;
  }
}

netlog::CheckIn check_in(int entry, const std::string& call, std::vector<std::string> traffic = {}) {
  std::string filled = call + std::string(call.size() < 7 ? 7 - call.size() : 0, ' ');
  return {entry,       filled, {filled, "???", "???", "???"}, std::move(traffic),
          entry == 1 ? "102330Z" : "102335Z", entry == 1};
}
netlog::TrafficHandled handled(netlog::TrafficKind list, int item) {
  return {list, item, "W1ABC", "102340Z"};
}

// A closed net from its journal: W1ABC opens it at 23:30 and closes it at 00:15.
netlog::NetReading journal_net(std::vector<netlog::Event> events) {
  netlog::NetReading net;
  net.source = netlog::NetSource::journal;
  net.net.net_call = "CALLX/1";
  net.net.opening_dtg = "102330Z DEC 26";
  net.net.ncs_callsign = "W1ABC";
  net.net.setup_time = {2026, 12, 10, 23, 30, 0, 0};
  net.events.push_back(check_in(1, "W1ABC"));
  for (netlog::Event& event : events) net.events.push_back(std::move(event));
  net.events.push_back(netlog::NetClosed{"110015Z"});
  return net;
}

// The CSV row of the session in the totals of it alone.
std::string totals_row(const NetTally& tally, const std::string& log) {
  Totals totals(true);
  totals.add(tally, log);
  std::string text = totals.text();
  size_t start = text.find("\r\n") + 2;
  return text.substr(start, text.find("\r\n", start) - start);
}

// QNI counts stations, not entries; QTC counts the messages handled, not the contacts made.
TEST(NetCounts, StationsAndMessagesInTheReportTheRadiogramAndTheTotals) {
  using netlog::TrafficKind;
  struct Case {
    const char* what;
    std::vector<netlog::Event> events;
    std::string check_ins;  // the report's line
    int qni, qtc, contacts;
  };
  const Case cases[] = {
      {"a station checked in twice",
       {check_in(2, "K5XYZ"), check_in(3, "W9ZZ"), check_in(4, "K5XYZ")},
       "4 entries, 3 stations", 3, 0, 0},
      {"the net control station checked in again", {check_in(2, "W1ABC")},
       "2 entries, 1 station", 1, 0, 0},
      {"a correction to a station already in",
       {check_in(2, "K5XYZ"), check_in(3, "W9ZZ"),
        netlog::CallsignCorrected{3, {"K5XYZ  ", "???", "???", "???"}}},
       "3 entries, 2 stations", 2, 0, 0},
      {"a correction that parts a second entry from the first",
       {check_in(2, "K5XYZ"), check_in(3, "K5XYZ"),
        netlog::CallsignCorrected{3, {"N0QQQ  ", "???", "???", "???"}}},
       "3 entries, 3 stations", 3, 0, 0},
      {"contacts beside messages, one item handled twice",
       {check_in(2, "K5XYZ", {"P-1 AUSTIN", "R-2 HOUSTON", "R-3 OMAHA", "C-4 W5ABC"}),
        handled(TrafficKind::Priority, 1), handled(TrafficKind::Routine, 1),
        handled(TrafficKind::Routine, 2), handled(TrafficKind::Routine, 2),
        handled(TrafficKind::Contacts, 1)},
       "2 entries, 2 stations", 2, 3, 1},
      {"a hand-off to a station that checked in",
       {check_in(2, "K5XYZ"), netlog::NcsHandedOver{"K5XYZ", "110000Z"}},
       "2 entries, 2 stations", 2, 0, 0},
      {"a hand-off to a relief station that never checked in",
       {check_in(2, "K5XYZ"), netlog::NcsHandedOver{"K2REL", "110000Z"}},
       "2 entries, 3 stations", 3, 0, 0},
  };
  for (const Case& c : cases) {
    NetTally tally = tally_net(journal_net(c.events), "N1210238.LOG", {2026, 12, 24, 17, 6});
    EXPECT_EQ(tally.qni(), c.qni) << c.what;
    EXPECT_EQ(tally.qtc(), c.qtc) << c.what;
    EXPECT_EQ(tally.contacts_made(), c.contacts) << c.what;
    std::string report = report_block(tally, 1, "N1210238.LOG");
    for (const std::string& line :
         {"  Check-ins:           " + c.check_ins, "  QNI:                 " + std::to_string(c.qni),
          "  QTC:                 " + std::to_string(c.qtc),
          "  Contacts made:       " + std::to_string(c.contacts)})
      EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << c.what << ": " << report;
    std::string radiogram = radiogram_text(tally, {"", "SPRINGFIELD", 1});
    std::string counts = "QNI " + std::to_string(c.qni) + " QTC " + std::to_string(c.qtc) + " ";
    std::string text = radiogram.substr(radiogram.find("BT\n") + 3);
    for (char& ch : text) ch = ch == '\n' ? ' ' : ch;
    EXPECT_NE(text.find(counts), std::string::npos) << c.what << ": " << radiogram;
    std::string row = totals_row(tally, "N1210238.LOG");
    std::string expected = "CALLX/1,2026-12-10," + std::to_string(c.qni) + "," +
                           std::to_string(tally.listed()) + "," + std::to_string(c.qtc) + "," +
                           std::to_string(c.contacts) + ",45,";
    EXPECT_EQ(row.substr(0, expected.size()), expected) << c.what;

    // A journal's reader gives the state its fold left; the numbers are those of the events
    // folded here.
    netlog::NetReading given = journal_net(c.events);
    given.state.emplace();
    given.state->net = given.net;
    for (const netlog::Event& event : given.events) netlog::apply(*given.state, event);
    NetTally from_state = tally_net(given, "N1210238.LOG", {2026, 12, 24, 17, 6}, true);
    NetTally folded = tally_net(journal_net(c.events), "N1210238.LOG", {2026, 12, 24, 17, 6}, true);
    EXPECT_EQ(report_block(from_state, 1, "N1210238.LOG"), report_block(folded, 1, "N1210238.LOG"))
        << c.what;
    EXPECT_EQ(report_csv_rows(from_state, 1), report_csv_rows(folded, 1)) << c.what;
    EXPECT_EQ(totals_row(from_state, "N1210238.LOG"), totals_row(folded, "N1210238.LOG")) << c.what;
  }
}

// Each station once by its callsign in UTF-8, the sessions it was in and those it ran: one
// that took the net back, or whose two entries differ only in a byte shown alike, ran it once.
TEST(Totals, EachStationsSessionsAndThoseItRan) {
  auto net = [](std::vector<std::string> stations, std::vector<std::string> controls) {
    NetTally tally;
    tally.net.net_call = "CALLX/1";
    tally.stations = std::move(stations);
    for (std::string& call : controls) tally.net_controls.push_back({std::move(call), "", ""});
    return tally;
  };
  Totals totals(true);
  totals.add(net({"W1ABC", "K\x81Z", "N0QQQ"}, {"W1ABC", "K\x81Z", "W1ABC"}), "N1210086.LOG");
  totals.add(net({"K\x81Z", "W1ABC", "W9 ZZ"}, {"K\x81Z", "W9 ZZ", std::string("W9\0ZZ", 5)}),
             "N1210086.LOG");
  std::string text = totals.text();
  EXPECT_EQ(text.substr(text.find("station,")),
            "station,sessions,sessions_as_ncs\r\n"
            "K\xc3\xbcZ,2,2\r\n"
            "N0QQQ,1,0\r\n"
            "W1ABC,2,1\r\n"
            "W9 ZZ,1,1\r\n");
}

// The month and year come from the DTG as typed, then from the set-up clock, then from the
// log's name; the totals, the radiogram and the form's operational period all show them.
TEST(NetDates, FromTheTypedDtgThenTheSetUpClockThenTheLogsName) {
  struct Case {
    const char* what;
    netlog::NetSource source;
    std::string opening, closing, log;
    console::ClockReading setup;
    std::string date, filed, period;
  };
  const console::ClockReading evening{2026, 12, 31, 19, 5, 0, 0};  // local, five hours behind
  const Case cases[] = {
      {"a log whose name's year digit is 8", netlog::NetSource::log, "102330Z DEC 26", "102345Z",
       "N1210238.LOG", {}, "2026-12-10", "2345Z DEC 10",
       "From 102330Z DEC 2026 To 102345Z DEC 2026"},
      {"a January net opened on the 31st of December's clock", netlog::NetSource::journal,
       "010005Z JAN 27", "010120Z", "N1201006.LOG", evening, "2027-01-01", "0120Z JAN 1",
       "From 010005Z JAN 2027 To 010120Z JAN 2027"},
      {"the same without the month typed", netlog::NetSource::journal, "010005Z", "010120Z",
       "N1201006.LOG", evening, "2027-01-01", "0120Z JAN 1",
       "From 010005Z JAN 2027 To 010120Z JAN 2027"},
      {"a year of four digits, closed in the next month", netlog::NetSource::log,
       "312330Z DEC 2026", "010030Z", "N1231236.LOG", {}, "2026-12-31", "0030Z JAN 1",
       "From 312330Z DEC 2026 To 010030Z JAN 2027"},
      {"a log's name alone", netlog::NetSource::log, "102330Z", "110010Z", "N1110235.LOG", {},
       "2025-11-10", "0010Z NOV 11", "From 102330Z NOV 2025 To 110010Z NOV 2025"},
  };
  for (const Case& c : cases) {
    netlog::NetReading net = journal_net({});
    net.source = c.source;
    net.net.opening_dtg = c.opening;
    net.net.setup_time = c.source == netlog::NetSource::journal ? c.setup : console::ClockReading{};
    net.events.back() = netlog::NetClosed{c.closing};
    NetTally tally = tally_net(net, c.log, {2026, 12, 24, 17, 6});
    std::string row = totals_row(tally, c.log);
    EXPECT_EQ(row.substr(0, row.find(',', 8)), "CALLX/1," + c.date) << c.what;
    std::string radiogram = radiogram_text(tally, {"", "SPRINGFIELD", 1});
    EXPECT_NE(radiogram.find(" " + c.filed + "\n"), std::string::npos) << c.what << radiogram;
    std::string form = ics309_form(net, tally, {"", "", "", "", {2027, 1, 1, 2, 0}, {}});
    EXPECT_NE(form.find("| 2. Operational Period: " + c.period + " "), std::string::npos)
        << c.what << "\n" << form.substr(0, 400);
  }
}

// Block 7 is stamped in the net's zone, from the clock in UTC.
TEST(FormTimes, TheClockInTheNetsZone) {
  struct Case {
    char zone;
    console::ClockReading utc;
    std::string shown;
  };
  const console::ClockReading local{2026, 12, 31, 19, 5, 0, 0};
  const Case cases[] = {
      {'Z', {2027, 1, 1, 0, 5, 0, 0}, "01 JAN 2027 0005Z"},
      {'R', {2027, 1, 1, 0, 5, 0, 0}, "31 DEC 2026 1905R"},  // five hours behind
      {'A', {2026, 2, 28, 23, 30, 0, 0}, "01 MAR 2026 0030A"},
      {'M', {2028, 2, 28, 13, 0, 0, 0}, "29 FEB 2028 0100M"},
      {'Y', {2027, 1, 1, 3, 0, 0, 0}, "31 DEC 2026 1500Y"},
      {'J', {2027, 1, 1, 0, 5, 0, 0}, "31 DEC 2026 1905J"},  // the observer's own clock
      {0, {2027, 1, 1, 0, 5, 0, 0}, "31 DEC 2026 1905"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(date_and_time(time_in_zone(c.zone, c.utc, local), c.zone), c.shown) << c.zone;
  EXPECT_EQ(time_with_zone("102330Z"), "2330Z");
  EXPECT_EQ(time_with_zone("10233"), "233");
}

std::vector<std::string> pages_of(const std::string& form) {
  std::vector<std::string> pages;
  for (size_t start = 0;;) {
    size_t end = form.find('\f', start);
    pages.push_back(form.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return pages;
    start = end + 1;
  }
}

// Fifty check-ins of two lines each fill three pages, and every page has blocks 1 to 4.
TEST(Ics309, ALongNetTakesThreePagesEachWithTheBlocksAboveTheLog) {
  std::vector<netlog::Event> events(50);
  for (int n = 2; n <= 51; ++n)
    events[static_cast<size_t>(n - 2)]
        .emplace<netlog::CheckIn>(check_in(n, "W" + std::to_string(n) + "XX", {"R-1 TO SPRINGFIELD"}));
  netlog::NetReading net = journal_net(std::move(events));
  NetTally tally = tally_net(net, "N1210238.LOG", {2026, 12, 24, 17, 6});
  std::vector<std::string> pages =
      pages_of(ics309_form(net, tally, {"WINTER STORM", "", "", "", {2027, 1, 1, 2, 0}, {}}));
  ASSERT_EQ(pages.size(), 3u);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_EQ(std::count(pages[p].begin(), pages[p].end(), '\n'), 66) << p;
    for (const std::string& line : std::vector<std::string>{
             "| 1. Incident Name: WINTER STORM ", "| 2. Operational Period: From 102330Z DEC 2026",
          "| 3. Radio Net Name: CALLX/1 ", "| 4. Radio Operator: W1ABC 2330Z ",
          "| 8. Page " + std::to_string(p + 1) + " of 3 "})
      EXPECT_NE(pages[p].find(line), std::string::npos) << p << ": " << line;
  }
  EXPECT_NE(pages[2].find("| 0015Z | W1ABC   |       | ALL     |       | NET CLOSED "),
            std::string::npos);
}

// Block 4 names every station that ran the net with the time it took it; a correction made
// in a journal has its time.
TEST(Ics309, EveryNetControlStationAndTheTimeOfACorrection) {
  netlog::CheckIn bob = check_in(2, "K2REL");
  bob.identity.name = "BOB       ";
  netlog::NetReading net =
      journal_net({bob, check_in(3, "W9ZZ"),
                   netlog::CallsignCorrected{3, {"N0QQQ  ", "???", "???", "???"}, "102350Z"},
                   netlog::NcsHandedOver{"K2REL", "110000Z"}});
  std::get<netlog::CheckIn>(net.events[0]).identity.name = "ALICE     ";
  NetTally tally = tally_net(net, "N1210238.LOG", {2026, 12, 24, 17, 6});
  std::string form = ics309_form(net, tally, {"", "", "", "", {2027, 1, 1, 2, 0}, {}});
  EXPECT_NE(form.find("| 4. Radio Operator: W1ABC ALICE 2330Z; K2REL BOB 0000Z "),
            std::string::npos)
      << form;
  EXPECT_NE(form.find("| 2350Z | N0QQQ   |       | W1ABC   |       | CALLSIGN CORRECTED: ENTRY 3 WAS  |"),
            std::string::npos)
      << form;
  EXPECT_NE(form.find("| 6. Prepared By: BOB K2REL "), std::string::npos);
  EXPECT_NE(report_block(tally, 1, "N1210238.LOG")
                .find("  Net control station: W1ABC ALICE 2330Z; K2REL BOB 0000Z\n"),
            std::string::npos);
}

// A net handed on many times names its first stations in block 4 and leaves the rest to
// block 5, so that the page keeps its room for the log.
TEST(Ics309, ManyHandOversFitBlockFour) {
  std::vector<netlog::Event> events(20);
  for (int n = 0; n < 20; ++n)
    events[static_cast<size_t>(n)].emplace<netlog::NcsHandedOver>(
        netlog::NcsHandedOver{"K" + std::to_string(n) + "REL", "110000Z"});
  netlog::NetReading net = journal_net(std::move(events));
  NetTally tally = tally_net(net, "N1210238.LOG", {2026, 12, 24, 17, 6});
  std::string form = ics309_form(net, tally, {"", "", "", "", {2027, 1, 1, 2, 0}, {}});
  EXPECT_NE(form.find("| 4. Radio Operator: W1ABC 2330Z; K0REL 0000Z; K1REL 0000Z; "),
            std::string::npos);
  EXPECT_NE(form.find(" MORE IN BLOCK 5"), std::string::npos) << form.substr(0, 800);
  EXPECT_NE(form.find("|                    0000Z; K12REL 0000Z; K13REL 0000Z; AND 6 MORE IN BLOCK 5"),
            std::string::npos)
      << form.substr(0, 800);
}

// Nets for the forms drawn as text beside their pages laid out for paper: across page
// ends, with PC characters in what every page shows or in a row alone, wide letters, long
// words and runs of blanks.
struct FormCase {
  std::string what;
  netlog::NetReading net;
  Ics309Options options;
};
std::vector<FormCase> form_cases() {
  std::vector<FormCase> cases;
  // One-line and two-line rows in turn, so that a page ends at every place a row can; every
  // item handled, so that the activities run on too.
  for (int n = 0; n <= 45; n += (n < 25 ? 5 : 1)) {
    std::vector<netlog::Event> events;
    int items = 0;
    for (int i = 0; i < n; ++i) {
      bool traffic = i % 2;
      events.push_back(check_in(i + 2, "W" + std::to_string(i) + "XX",
                                traffic ? std::vector<std::string>{"R-1 TO SPRINGFIELD"}
                                        : std::vector<std::string>{}));
      if (traffic) events.push_back(handled(netlog::TrafficKind::Routine, ++items));
    }
    cases.push_back({std::to_string(n) + " check-ins", journal_net(std::move(events)), {}});
  }
  netlog::CheckIn accented = check_in(2, "K2REL");
  accented.identity.name = "JOS\x90     ";  // a PC letter (E acute) in a name
  netlog::NetReading named = journal_net(
      {accented, netlog::Comment{2, "\x82T\xE1 \x01 \xB0\xB0", "102340Z"},
       netlog::Comment{2, "  A  COMMENT   WITH    RUNS OF BLANKS  ", "102341Z"},
       netlog::Comment{2, std::string(75, 'X') + " " + std::string(40, '\xB0'), "102342Z"},
       netlog::NcsHandedOver{"K2REL", "110000Z"}});
  std::get<netlog::CheckIn>(named.events[0]).identity.name = "\x80LAN     ";
  cases.push_back({"PC characters on every page", named, {}});
  netlog::NetReading plain = named;
  std::get<netlog::CheckIn>(plain.events[1]).identity.name = "JOSE      ";
  std::get<netlog::CheckIn>(plain.events[0]).identity.name = "ALAN      ";
  cases.push_back({"PC characters in rows alone", plain, {}});
  cases.push_back({"wide letters", plain,
                   {"\xE6\x9D\xB1\xE4\xBA\xAC STORM", "7", "JOS\xC3\x89 K1ABC", "\xE2\x98\xBA",
                    {2027, 1, 1, 2, 0}, {}}});
  return cases;
}

// The form as text is drawn page by page on a copy of what its pages share; it is the text
// of the pages laid out for paper.
TEST(Ics309, TheTextIsThePagesDrawn) {
  for (const FormCase& c : form_cases()) {
    NetTally tally = tally_net(c.net, "N1210238.LOG", {2026, 12, 24, 17, 6});
    EXPECT_EQ(ics309_form(c.net, tally, c.options),
              draw_pages_as_text(ics309_pages(c.net, tally, c.options)))
        << c.what;
  }
}

TEST(Ics214, TheTextIsThePagesDrawn) {
  for (const FormCase& c : form_cases()) {
    NetTally tally = tally_net(c.net, "N1210238.LOG", {2026, 12, 24, 17, 6});
    Ics214Options options{c.options.incident, c.options.prepared_by, c.options.position,
                          c.options.activation, c.options.prepared_utc, c.options.prepared_local};
    EXPECT_EQ(ics214_form(c.net, tally, options),
              draw_pages_as_text(ics214_pages(c.net, tally, options)))
        << c.what;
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
          1, netlog::CheckIn{1, "W1ABC  ", {"W1ABC  ", "???", "???", "???"}, {}, "100800Z", true});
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
