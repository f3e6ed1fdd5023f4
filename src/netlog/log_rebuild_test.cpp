// A log rebuilt from its journal: missing, or cut short by more than its last event, it gets
// back every byte its net wrote; a log that lacks only the last event's lines, or that
// differs from its journal, is left for resume.
#include "netlog/log_rebuild.h"

#include <gtest/gtest.h>

#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "platform/testing/memory_disk.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

struct RebuildCase : testing::Test {
  RebuildCase() {
    JournalHeader header;
    header.net = {"31ABC", "CALLX/1", "100800Z JAN 88", "", "N1210086.LOG", "W1ABC", 0,
                  {2026, 12, 10, 8, 37, 12, 345}};
    header.member_file = "N31ABC.DAT";
    std::vector<Event> events = {
        CheckIn{1, "W1ABC  ", "W1ABC  ", "???", "???", "???", {}, "100800Z", true},
        CheckIn{2, "K5XYZ  ", "K5XYZ  ", "???", "???", "???", {"P-1 AUSTIN"}, "100837Z"},
        Comment{2, "RELAY", "100838Z"},
    };
    std::string journal = journal_header_line(header);
    NetState state;
    state.net = header.net;
    console::StringChannel out;
    long seq = 0;
    for (const Event& e : events) {
      journal += journal_event_line(++seq, e);
      before_last = out.bytes().size();
      apply_and_log(state, e, &out);
    }
    log = out.bytes();
    disk.write("N1210086.JNL", journal);
  }
  console::testing::MemoryDisk disk;
  std::string log;
  size_t before_last = 0;
};

TEST_F(RebuildCase, AJournalAloneGivesTheWholeLog) {
  std::vector<LogRebuild> rebuilds = logs_to_rebuild(disk);
  ASSERT_EQ(rebuilds.size(), 1u);
  EXPECT_EQ(rebuilds[0].log_name, "N1210086.LOG");
  EXPECT_EQ(rebuilds[0].bytes, log);
}

TEST_F(RebuildCase, ALogCutShortIsRebuilt) {
  disk.write("N1210086.LOG", log.substr(0, 20));
  std::vector<LogRebuild> rebuilds = logs_to_rebuild(disk);
  ASSERT_EQ(rebuilds.size(), 1u);
  EXPECT_EQ(rebuilds[0].bytes, log);
}

// A log that lacks the open net its journal holds (emptied) is rebuilt, never taken for
// closed; one that holds other lines where the net begins is not the net's and stays closed.
TEST_F(RebuildCase, ALogLackingItsJournalsOpenNetIsNotTakenForClosed) {
  const struct {
    const char* what;
    std::string log;
    bool open;
  } cases[] = {
      {"emptied", "", true},
      {"another net's lines", "NET DESIGNATOR - 31ABC\r\n* NET CLOSED  100850Z\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    disk.write("N1210086.LOG", c.log);
    OpenNets found = find_open_nets(disk);
    EXPECT_EQ(found.closed_logs.count("N1210086.LOG"), c.open ? 0u : 1u);
    std::vector<LogRebuild> rebuilds = plan_rebuilt_logs(disk, found);
    if (!c.open) {
      EXPECT_TRUE(rebuilds.empty());
      EXPECT_TRUE(found.nets.empty());
      continue;
    }
    ASSERT_EQ(rebuilds.size(), 1u);
    EXPECT_EQ(rebuilds[0].bytes, log);
    ASSERT_EQ(found.nets.size(), 1u);
    ASSERT_TRUE(found.nets[0].check.plan);
    EXPECT_EQ(found.nets[0].check.plan->log_bytes, log.size());
  }
}

TEST_F(RebuildCase, ALogLackingOnlyItsLastEventOrDifferingIsLeftAlone) {
  disk.write("N1210086.LOG", log.substr(0, before_last));
  EXPECT_TRUE(logs_to_rebuild(disk).empty());
  disk.write("N1210086.LOG", log);
  EXPECT_TRUE(logs_to_rebuild(disk).empty());
  disk.write("N1210086.LOG", "OTHER LINES\r\n");
  EXPECT_TRUE(logs_to_rebuild(disk).empty());
}

}  // namespace
}  // namespace netlog
