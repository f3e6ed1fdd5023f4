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

// The net control station's side: a net whose events are recorded as its screens record them.
struct SourceNet : NetFixture {
  SourceNet() {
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
  ASSERT_EQ(side.follower.take(lines[0], 1).fault, "");
  std::string member_line = netlog::stream_member_file_line("N22214.DAT", member_file);
  member_line.pop_back();
  ASSERT_EQ(side.follower.take(member_line, 1).fault, "");
  for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(side.follower.take(lines[i], 1).fault, "");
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
  for (const std::string& line : source.journal_lines()) ASSERT_EQ(side.follower.take(line, 1).fault, "");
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
  ASSERT_EQ(side.follower.take(lines[0], 1).fault, "");
  ASSERT_EQ(side.follower.take(lines[1], 1).fault, "");
  std::string fault = side.follower.take(lines[3], 1).fault;
  EXPECT_EQ(fault.substr(0, 49), "N1222214.JNL line 3: sequence 3 where 2 was due: ");
  EXPECT_EQ(fault.substr(49), lines[3]);
}

// Reconnected from the middle, the same net's header is passed over; another net's asks for
// its stream from the header on.
TEST(Follower, GoesOnFromTheNextSequenceNumberOrStartsANewNetFromItsHeader) {
  SourceNet source;
  FollowerSide side(false);
  std::vector<std::string> lines = source.journal_lines();
  for (size_t i = 0; i < 4; ++i) ASSERT_EQ(side.follower.take(lines[i], 1).fault, "");
  EXPECT_EQ(side.follower.next_seq(), 4);
  EXPECT_EQ(side.follower.take(lines[0], 4).outcome, LineOutcome::taken);
  ASSERT_EQ(side.follower.take(lines[4], 4).fault, "");
  std::string other = lines[0];
  other.replace(other.find("N1222214"), 8, "N1223214");
  EXPECT_EQ(side.follower.take(other, 5).outcome, LineOutcome::restart_from_start);
  ASSERT_EQ(side.follower.take(other, 1).fault, "");
  EXPECT_EQ(side.follower.next_seq(), 1);
  EXPECT_EQ(side.follower.log_name(), "N1223214.LOG");
}

TEST(Follower, AMirrorBeginsOnlyWhereTheNetsFilesAreNot) {
  SourceNet source;
  FollowerSide side(true);
  side.directory.write(netlog::journal_name(flow::testing::log_name), "x\n");
  EXPECT_EQ(side.follower.take(source.journal_lines()[0], 1).fault,
            "the mirror: N1222214.JNL: already there: a mirror begins without the net's files");
}

}  // namespace
}  // namespace follow
