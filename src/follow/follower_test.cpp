// A follower fed a running net's journal line by line: its state, view, mirrored journal and
// rebuilt log are the net control station's own; a line that does not fit stops it naming
// the line.
#include "follow/follower.h"

#include <gtest/gtest.h>

#include "flow/net_record.h"
#include "flow/testing/net_fixture.h"
#include "netlog/journal.h"
#include "netlog/journal_stream.h"
#include "netops/netops.h"
#include "traffic/traffic.h"

namespace follow {
namespace {

using flow::testing::NetFixture;
using flow::testing::ProgramFixture;

netlog::CheckIn check_in_event(int entry, const std::string& call, std::vector<std::string> traffic,
                         bool net_control = false) {
  return {entry, call, call, "???", "???", "???", std::move(traffic), "221437Z", net_control};
}

// The net control station's side: a net whose events are recorded as its screens record them;
// with `before`, a log that held those bytes before its journal began, and with `two_nets`,
// a second net set up in the same log after the first was closed.
struct SourceNet : NetFixture {
  explicit SourceNet(std::string before = "", bool two_nets = false) {
    if (!before.empty()) console.log.append_durably(before);
    netlog::NetParameters net = program.net;
    net.net_designator = "22214";
    net.log_file_name = flow::testing::log_name;
    net.opening_dtg = "221400Z DEC 26";
    net.ncs_callsign = "W1ABC";
    net.net_call = "CALLX/1";
    net.setup_time = {2026, 12, 22, 14, 37, 0, 0};
    flow::start_journal(program, net, check_in_event(1, "W1ABC  ", {}, true));
    flow::record(program, check_in_event(2, "K5XYZ  ", {"P-1 AUSTIN", "R-2 TO PEORIA"}));
    flow::record(program, netlog::RogerBatch{2});
    for (int n = 3; n <= 7; ++n)
      flow::record(program, check_in_event(n, "W" + std::to_string(n) + "ZZ   ", {"C-W1ABC RE PICNIC"}));
    flow::record(program, netlog::TrafficHandled{netlog::TrafficKind::Priority, 1, "W1ABC", "221439Z"});
    flow::record(program, netlog::Comment{3, "RELAY TO DALLAS", "221440Z"});
    if (two_nets) {
      flow::record(program, netlog::NetClosed{"221450Z"});
      console.journal.close();
      net.net_designator = "22215";
      net.opening_dtg = "221455Z DEC 26";
      flow::start_journal(program, net, check_in_event(1, "W1ABC  ", {}, true));
      flow::record(program, check_in_event(2, "N0QQQ  ", {"R-1 TO ELGIN"}));
    }
    console.log.sync();
  }
  std::vector<std::string> journal_lines() {
    std::vector<std::string> lines;
    std::string bytes = file(netlog::journal_name(flow::testing::log_name));
    for (size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(bytes.substr(start, end - start));
    return lines;
  }
};

// What the stream sends from the journal's start: each header followed by the log's bytes
// before its net.
std::vector<std::string> stream_lines(SourceNet& source) {
  std::string log = source.log_bytes();
  std::vector<std::string> lines;
  for (const std::string& line : source.journal_lines()) {
    lines.push_back(line);
    netlog::JournalReading header = netlog::read_journal(line + "\n");
    if (!header.ok()) continue;
    std::string before = netlog::stream_log_before_line(
        flow::testing::log_name, log.substr(0, header.nets.back().header.log_offset));
    before.pop_back();
    lines.push_back(before);
  }
  return lines;
}

struct FollowerSide : ProgramFixture {
  explicit FollowerSide(bool mirror) : follower(console, "ncs:/srv/net", mirror) {}
  Follower follower;
};

void expect_same_rows(const ProgramFixture& a, const ProgramFixture& b, int last_row) {
  for (int r = 1; r <= last_row; ++r) EXPECT_EQ(a.row(r), b.row(r)) << "row " << r;
}

TEST(Follower, MirrorsTheJournalAndRebuildsTheLogByteForByte) {
  SourceNet source;
  FollowerSide side(true);
  std::vector<std::string> lines = source.journal_lines();
  std::string member_file = std::string(53, 'M');
  ASSERT_EQ(side.follower.take(lines[0]).fault, "");
  std::string member_line = netlog::stream_member_file_line("N22214.DAT", member_file);
  member_line.pop_back();
  ASSERT_EQ(side.follower.take(member_line).fault, "");
  for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(side.follower.take(lines[i]).fault, "");
  side.console.log.sync();
  const std::string journal = netlog::journal_name(flow::testing::log_name);
  EXPECT_EQ(side.file(journal), source.file(journal));
  EXPECT_EQ(side.file(flow::testing::log_name), source.log_bytes());
  EXPECT_EQ(side.file("N22214.DAT"), member_file);
  EXPECT_TRUE(side.follower.program().net_state().roster == source.program.net_state().roster);
  EXPECT_EQ(side.follower.next_seq(), static_cast<long>(lines.size()));
  EXPECT_EQ(side.follower.last_dtg(), "221440Z");
}

// The view is the screens' own drawing of the follower's state: the pages and lists equal
// the net control station's, row for row, above the follower's own rows.
TEST(Follower, ShowsThePagesAndListsAsTheNetControlStationSeesThem) {
  SourceNet source;
  FollowerSide side(false);
  for (const std::string& line : source.journal_lines()) ASSERT_EQ(side.follower.take(line).fault, "");
  side.follower.draw(LinkState::up, 0);
  netops::draw_roster_page(source.program, 1);
  expect_same_rows(source, side, 23);
  EXPECT_EQ(side.row(25).substr(0, 40), " ncs:/srv/net  N1222214.LOG  221440Z    ");
  EXPECT_EQ(side.row(25).substr(72), "LINK UP ");
  side.follower.press(console::Key::extended(81));
  side.follower.draw(LinkState::lost, 8);
  netops::draw_roster_page(source.program, 5);
  expect_same_rows(source, side, 23);
  EXPECT_EQ(side.row(25).substr(55), "LINK LOST - RETRY IN 8 S ");
  for (auto [key, kind] : {std::pair{'P', netlog::TrafficKind::Priority},
                           std::pair{'R', netlog::TrafficKind::Routine},
                           std::pair{'C', netlog::TrafficKind::Contacts}}) {
    side.follower.press(console::Key::byte(static_cast<std::uint8_t>(key)));
    side.follower.draw(LinkState::closed, 0);
    traffic::draw_traffic_page(source.program, kind, 1);
    expect_same_rows(source, side, 24);
    EXPECT_EQ(side.row(25).substr(69), "NET CLOSED ");
  }
  EXPECT_FALSE(side.follower.press(console::Key::byte('Q')));
}

TEST(Follower, StopsAtALineOutOfSequenceNamingIt) {
  SourceNet source;
  FollowerSide side(false);
  std::vector<std::string> lines = source.journal_lines();
  ASSERT_EQ(side.follower.take(lines[0]).fault, "");
  ASSERT_EQ(side.follower.take(lines[1]).fault, "");
  std::string fault = side.follower.take(lines[3]).fault;
  EXPECT_EQ(fault.substr(0, 49), "N1222214.JNL line 3: sequence 3 where 2 was due: ");
  EXPECT_EQ(fault.substr(49), lines[3]);
}

// Reconnected from the middle, the same net's header is passed over; another net's asks for
// its stream from the header on.
TEST(Follower, GoesOnFromTheNextSequenceNumberOrStartsANewNetFromItsHeader) {
  SourceNet source;
  FollowerSide side(false);
  std::vector<std::string> lines = source.journal_lines();
  for (size_t i = 0; i < 4; ++i) ASSERT_EQ(side.follower.take(lines[i]).fault, "");
  EXPECT_EQ(side.follower.next_seq(), 4);
  side.follower.connected(4);
  EXPECT_EQ(side.follower.take(lines[0]).outcome, LineOutcome::taken);
  ASSERT_EQ(side.follower.take(lines[4]).fault, "");
  std::string other = lines[0];
  other.replace(other.find("N1222214"), 8, "N1223214");
  side.follower.connected(5);
  EXPECT_EQ(side.follower.take(other).outcome, LineOutcome::restart_from_start);
  side.follower.connected(1);
  ASSERT_EQ(side.follower.take(other).fault, "");
  EXPECT_EQ(side.follower.next_seq(), 1);
  EXPECT_EQ(side.follower.log_name(), "N1223214.LOG");
}

// Another follower over the same directory, as a second run of the program would be.
struct SecondFollower {
  explicit SecondFollower(FollowerSide& side)
      : console(side.keys, side.terminal, side.clock, side.directory, "PRINTER.OUT"),
        follower(console, "ncs:/srv/net", true) {}
  console::Console console;
  Follower follower;
};

std::string take_all(Follower& follower, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (std::string fault = follower.take(line).fault; !fault.empty()) return fault;
  return {};
}

const std::string journal_file = netlog::journal_name(flow::testing::log_name);

// Whatever the log held before the journal began, and a net before the last in the same log:
// the mirror's journal and log are the source's, byte for byte.
TEST(Follower, MirrorsEarlierNetsAndWhatTheLogHeldBefore) {
  for (auto [before, two_nets] : {std::pair{"", true}, std::pair{"OLD LOG LINE\r\n", false},
                                  std::pair{"OLD LOG LINE\r\n", true}}) {
    SourceNet source(before, two_nets);
    FollowerSide side(true);
    ASSERT_EQ(take_all(side.follower, stream_lines(source)), "") << before << two_nets;
    EXPECT_EQ(side.file(journal_file), source.file(journal_file)) << before << two_nets;
    EXPECT_EQ(side.file(flow::testing::log_name), source.log_bytes()) << before << two_nets;
    EXPECT_TRUE(side.follower.program().net_state().roster == source.program.net_state().roster);
  }
}

// A follower stopped at any line and started again on its mirror, with the mirror as a kill
// may leave it: the journal's last line torn, the log short of the last event's lines, or the
// log gone. The mirror is checked against the source, completed, and goes on from there.
TEST(Follower, RestartedOnItsMirrorChecksItAndGoesOn) {
  enum class Damage { none, torn_journal_line, log_short, log_gone };
  SourceNet source("", true);
  const std::vector<std::string> lines = stream_lines(source);
  for (size_t stop = 1; stop <= lines.size(); ++stop) {
    for (Damage damage : {Damage::none, Damage::torn_journal_line, Damage::log_short, Damage::log_gone}) {
      SCOPED_TRACE("stop " + std::to_string(stop) + " damage " + std::to_string(int(damage)));
      FollowerSide side(true);
      ASSERT_EQ(take_all(side.follower, {lines.begin(), lines.begin() + stop}), "");
      side.console.journal.close();
      side.console.log.close();
      std::string log = side.file(flow::testing::log_name);
      if (damage == Damage::torn_journal_line)
        side.directory.write(journal_file, side.file(journal_file) + "{\"kind\":\"check_in\",\"se");
      if (damage == Damage::log_short && !log.empty())
        side.directory.write(flow::testing::log_name, log.substr(0, log.rfind('\n', log.size() - 2) + 1));
      if (damage == Damage::log_gone) side.directory.remove(flow::testing::log_name);
      SecondFollower again(side);
      ASSERT_EQ(take_all(again.follower, lines), "");
      EXPECT_EQ(side.file(journal_file), source.file(journal_file));
      EXPECT_EQ(side.file(flow::testing::log_name), source.log_bytes());
      EXPECT_EQ(side.file(journal_file + ".torn"),
                damage == Damage::torn_journal_line ? "{\"kind\":\"check_in\",\"se" : "");
      EXPECT_TRUE(again.follower.program().net_state().roster == source.program.net_state().roster);
      EXPECT_EQ(again.follower.next_seq(), 3);
    }
  }
}

// Reconnected from its start, a follower passes over the lines it holds and takes the new.
TEST(Follower, ReconnectedFromTheStartPassesOverWhatItHolds) {
  SourceNet source("", true);
  const std::vector<std::string> lines = stream_lines(source);
  FollowerSide side(true);
  ASSERT_EQ(take_all(side.follower, {lines.begin(), lines.begin() + 9}), "");
  side.follower.connected(1);
  ASSERT_EQ(take_all(side.follower, lines), "");
  EXPECT_EQ(side.file(journal_file), source.file(journal_file));
  EXPECT_EQ(side.file(flow::testing::log_name), source.log_bytes());
}

TEST(Follower, RefusesAMirrorThatDiffersFromTheSourceOrThatAnotherFollowerHolds) {
  SourceNet source;
  const std::vector<std::string> lines = stream_lines(source);
  {
    FollowerSide side(true);
    std::string edited = source.file(journal_file);
    edited.replace(edited.find("K5XYZ"), 5, "K5XYQ");
    side.directory.write(journal_file, edited);
    EXPECT_EQ(take_all(side.follower, lines).substr(0, 60),
              "the mirror's N1222214.JNL line 3 differs from the source's: ");
  }
  {
    FollowerSide side(true);
    side.directory.write(journal_file, source.file(journal_file));
    side.directory.write(flow::testing::log_name, "SOME OTHER LOG\r\n");
    EXPECT_EQ(take_all(side.follower, lines),
              "the mirror's N1222214.LOG differs from the source's log and journal");
  }
  {
    FollowerSide side(true);
    ASSERT_EQ(take_all(side.follower, {lines[0]}), "");
    SecondFollower other(side);
    EXPECT_EQ(other.follower.take(lines[0]).fault,
              "the mirror: N1222214.LOG: in use by another copy of the program");
  }
}

}  // namespace
}  // namespace follow
