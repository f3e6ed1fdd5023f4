// The log reader on logs of its own: a check-in's traffic lines split by guess or settled by a
// later handling, nets one after another, a net closed by a cut member list, and the faults
// that name the line a log stops reading at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "members/member_directory.h"
#include "netlog/log_records.h"
#include "netlog/net_reading.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

const std::string log_name = "N0110086.LOG";

NetParameters net_values() {
  NetParameters net;
  net.net_designator = "31ABC";
  net.net_call = "CALLX/1";
  net.opening_dtg = "100800Z JAN 88";
  net.ncs_callsign = "W1NC";
  return net;
}

members::StationIdentity stranger(const std::string& callsign) {
  return {members::pad_callsign(callsign), "???", "???", "???"};
}
members::StationIdentity member(const std::string& callsign) {
  return {members::pad_callsign(callsign), "ANNA      ", "SPRINGFIELD         ", "IL 62701      "};
}

CheckIn ncs() { return {1, "W1NC   ", stranger("W1NC"), {}, "100800Z", true}; }
CheckIn check_in(int n, const members::StationIdentity& who, std::vector<std::string> traffic) {
  return {n, who.callsign, who, std::move(traffic), "100812Z", false};
}

std::string log_of(const std::vector<Event>& events) {
  NetState state;
  state.net = net_values();
  console::StringChannel out;
  for (const Event& event : events) apply_and_log(state, event, &out);
  return out.bytes();
}

std::vector<NetReading> read_log(const std::string& bytes) {
  LineReader lines(read_from(bytes), log_name, LineReader::Ends::crlf_to_ctrl_z);
  std::vector<NetReading> nets;
  read_log_nets(lines, [&](NetReading&& net) { nets.push_back(std::move(net)); });
  return nets;
}

std::string fault_of(const std::string& bytes) {
  try {
    read_log(bytes);
  } catch (const ReadFault& fault) {
    return fault.what();
  }
  return "no fault";
}

TEST(LogReader, GuessesAStartBehindItsIndentFollowedByADashAndMarksTheListUncertain) {
  std::vector<Event> events = {ncs(), check_in(2, member("W2AB"), {"P-1 ROME P-2 OSLO"})};
  std::vector<NetReading> nets = read_log(log_of(events));
  ASSERT_EQ(nets.size(), 1u);
  ASSERT_EQ(nets[0].events.size(), 2u);
  EXPECT_EQ(std::get<CheckIn>(nets[0].events[1]).traffic,
            (std::vector<std::string>{"P-1 ROME", "P-2 OSLO"}));
  EXPECT_EQ(nets[0].uncertain, (std::array<bool, 3>{true, false, false}));
}

TEST(LogReader, AHandlingThatNamesTheItemSettlesTheSplit) {
  std::vector<Event> events = {ncs(), check_in(2, member("W2AB"), {"P-1 ROME P-2 OSLO", "R-3 X"}),
                               TrafficHandled{TrafficKind::Priority, 1, "K9QQ", "100830Z"},
                               TrafficHandled{TrafficKind::Routine, 1, "K9QQ", "100831Z"}};
  std::vector<NetReading> nets = read_log(log_of(events));
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(nets[0].events, events);
  EXPECT_EQ(nets[0].uncertain, (std::array<bool, 3>{}));
}

// Beside the events the reader gives the state they leave, folded as it read them, where
// the check-ins' lines stand as it folded them: split by the guess until a handling settles
// them, and no more of them than the lists hold room for.
TEST(LogReader, GivesTheStateItsEventsLeaveWhereTheLinesStandAsFolded) {
  auto handled = [](int item) { return TrafficHandled{TrafficKind::Priority, item, "K9QQ", "100830Z"}; };
  // Each check-in's one line guessed as two: the guess has no room for the last of them.
  std::vector<Event> crowded = {ncs()};
  for (int n = 2; n <= 27; ++n)
    crowded.push_back(check_in(n, member("W" + std::to_string(n) + "AB"), {"P-1 ROME P-2 OSLO"}));
  for (int item = 1; item <= 26; ++item) crowded.push_back(handled(item));
  struct Case {
    const char* what;
    std::vector<Event> events;
    bool state_given;
  };
  const Case cases[] = {
      {"lines split as guessed, handled, added, corrected",
       {ncs(), check_in(2, member("W2AB"), {"P-1 ROME", "P-2 OSLO", "R-3 X"}), handled(2),
        TrafficAdded{2, "C-4 ANYONE", "100820Z"},
        TrafficHandled{TrafficKind::Contacts, 1, "K9QQ", "100821Z"}, CallsignCorrected{2, stranger("K7NEW")},
        Comment{2, "QSL", "100822Z"}, StationClosed{2, "100823Z"}, NetClosed{"100850Z"}},
       true},
      {"a handling that settles the lines otherwise",
       {ncs(), check_in(2, member("W2AB"), {"P-1 ROME P-2 OSLO", "R-3 X"}), handled(1)},
       false},
      {"lines the guess has no room for", crowded, false},
  };
  for (const Case& c : cases) {
    std::vector<NetReading> nets = read_log(log_of(c.events));
    ASSERT_EQ(nets.size(), 1u) << c.what;
    EXPECT_EQ(nets[0].events, c.events) << c.what;
    EXPECT_EQ(nets[0].state.has_value(), c.state_given) << c.what;
    NetState folded;
    folded.net = nets[0].net;
    for (const Event& event : nets[0].events) apply(folded, event);
    if (nets[0].state) {
      EXPECT_TRUE(*nets[0].state == folded) << c.what;
    }
  }
}

TEST(LogReader, ReadsTheNetsOfALogOneAfterAnother) {
  std::vector<Event> first = {ncs(), check_in(2, stranger("K5XYZ"), {"C-1 ANYONE"}),
                              Comment{2, "QSL VIA BURO", "100815Z"}, NetClosed{"100850Z"}};
  std::vector<Event> second = {ncs(), RogerBatch{1}, NetResumed{"100900Z"},
                               NcsHandedOver{"W9RELAY", "100900Z"}};
  std::vector<NetReading> nets = read_log(log_of(first) + log_of(second));
  ASSERT_EQ(nets.size(), 2u);
  EXPECT_EQ(nets[0].events, first);
  EXPECT_EQ(nets[1].events, second);
  EXPECT_EQ(nets[1].net.net_designator, "31ABC");
  EXPECT_EQ(nets[1].net.current_dtg, "100800Z");
}

TEST(LogReader, StationRecordsNameTheFirstEntryOfTheCallsign) {
  members::StationIdentity who = member("W2AB");
  std::vector<Event> events = {ncs(),
                               check_in(2, who, {}),
                               check_in(3, who, {"R-1 OMAHA"}),
                               TrafficAdded{2, "P-9 DENVER", "100820Z"},
                               StationClosed{2, "100821Z"},
                               CallsignCorrected{3, stranger("K7NEW")},
                               Comment{3, "NOW K7NEW", "100822Z"}};
  std::vector<NetReading> nets = read_log(log_of(events));
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(nets[0].events, events);
}

// The log keeps no text of an added line that names no list: its record reads as an empty
// line, which changes nothing and writes the same record again.
TEST(LogReader, AnAddedLineThatNamesNoListReadsAsAnEmptyLine) {
  std::vector<Event> events = {ncs(), check_in(2, member("W2AB"), {}),
                               TrafficAdded{2, "XYZZY", "100820Z"}};
  std::vector<NetReading> nets = read_log(log_of(events));
  ASSERT_EQ(nets.size(), 1u);
  ASSERT_EQ(nets[0].events.size(), 3u);
  EXPECT_EQ(nets[0].events[2], Event(TrafficAdded{2, "", "100820Z"}));
  events[2] = TrafficAdded{2, "", "100820Z"};
  EXPECT_EQ(log_of(nets[0].events), log_of(events));
}

TEST(LogReader, ALogCutInsideTheMemberListKeepsTheNetClosed) {
  std::vector<Event> events = {ncs(), check_in(2, member("W2AB"), {}), NetClosed{"100850Z"}};
  std::string bytes = log_of(events);
  bytes.resize(bytes.rfind("\r\n", bytes.size() - 3) + 2);  // the member list's last line gone
  std::vector<NetReading> nets = read_log(bytes);
  ASSERT_EQ(nets.size(), 1u);
  EXPECT_EQ(nets[0].events, events);
}

struct FaultCase {
  const char* what;
  std::string log;
  std::string fault;
};

TEST(LogReader, AFaultNamesTheLineAndWhatWasExpectedThere) {
  const std::string opening = log_of({ncs()});  // five lines: the check-in, the header
  const std::string sound = log_of({ncs(), check_in(2, member("W2AB"), {"P-1 ROME"})});
  const std::string line_end = "\r\n";
  const std::string closed = log_of({ncs(), check_in(2, member("W2AB"), {}), NetClosed{"100850Z"}});
  const FaultCase cases[] = {
      {"no net opens the log", "* ROGERED\r\n",
       log_name + " line 1: expected the check-in of entry 1, the net control station, that "
                  "opens a net"},
      {"a line of no record", opening + "HELLO\r\n",
       log_name + " line 7: not a record of a net log"},
      {"a check-in out of turn",
       log_of({ncs(), check_in(2, member("W2AB"), {})}).replace(opening.size(), 3, " 3 "),
       log_name + " line 7: a check-in numbered 3 where 2 was next"},
      {"a check-in cut short", sound.substr(0, sound.find(line_end, opening.size()) + 2),
       log_name + " line 7: the log ends inside a check-in record"},
      {"a summary without its closing blanks",
       std::string(sound).replace(sound.find(" P-1 ROME   "), 12, " P-1 ROME"),
       log_name + " line 7: the lines of a check-in record are not as the program writes them"},
      {"a station never checked in",
       sound + "* STATION CLOSING\r\nK9ZZZ         ???           ???           ???\r\n",
       log_name + " line 11: no station of the callsign K9ZZZ has checked in"},
      {"a member list line that is not the entry's",
       std::string(closed).replace(closed.rfind("ANNA"), 4, "ANNE"),
       log_name + " line 13: expected entry 2 of the member list"},
      {"a line ended by LF alone", opening + "* ROGERED\n",
       log_name + " line 7: the line ends in LF alone, not in CR LF as a net log's lines do"},
  };
  for (const FaultCase& c : cases) EXPECT_EQ(fault_of(c.log), c.fault) << c.what;
}

}  // namespace
}  // namespace netlog
