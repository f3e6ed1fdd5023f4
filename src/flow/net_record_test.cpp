#include "flow/net_record.h"

#include <gtest/gtest.h>

#include "flow/testing/program_fixture.h"
#include "netlog/log_records.h"
#include "text/print_channel.h"

namespace flow {
namespace {

netlog::CheckIn stranger(int entry, const std::string& callsign, bool net_control) {
  return {entry, callsign, {callsign, "???", "???", "???"}, {"P-1 AUSTIN"}, "100812Z", net_control};
}

// A followed net's state starts from its header alone and takes each event as the recording
// machine did; the log's lines go only where asked, and nothing reaches the paper.
TEST(FollowedNet, StartsFromTheHeaderAndTakesEventsAsRecorded) {
  testing::ProgramFixture f;
  f.net().roster.append(netlog::RosterEntry{{"K9OLD  ", "OLD", "", ""}, "", "", ""});
  netlog::NetParameters net;
  net.net_designator = "31ABC";
  net.opening_dtg = "100800Z JAN 88";
  net.printer_online = 1;
  start_followed_net(f.program, net);
  netlog::NetState fresh;
  fresh.net = net;
  EXPECT_EQ(f.program.net_state(), fresh);

  apply_followed_event(f.program, stranger(1, "W1ABC  ", true), nullptr);
  netlog::NetState expected = f.program.net_state();
  console::StringChannel expected_log;
  netlog::apply_and_log(expected, stranger(2, "W2DEF  ", false), &expected_log);
  console::StringChannel log;
  apply_followed_event(f.program, stranger(2, "W2DEF  ", false), &log);

  EXPECT_EQ(f.program.net_state(), expected);
  EXPECT_EQ(f.program.roster.count(), 2);
  EXPECT_EQ(f.program.pending_roger, 1);
  EXPECT_EQ(log.bytes(), expected_log.bytes());
  EXPECT_NE(log.bytes(), "");
  EXPECT_EQ(f.printer_output(), "");
}

}  // namespace
}  // namespace flow
