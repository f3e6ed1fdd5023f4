// A log read beside its journal: each net from the journal where replaying its events writes
// the log's bytes of the net, else from the log with the reason; every net of the log read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/net_reading.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

const std::string log_name = "N1210086.LOG";
const std::string jnl = "N1210086.JNL";

std::vector<Event> net_events(int stations, bool closed) {
  std::vector<Event> events{
      CheckIn{1, "W1ABC  ", {"W1ABC  ", "???", "???", "???"}, {}, "100800Z", true},
      CheckIn{2, "K5XYZ  ", {"K5XYZ  ", "???", "???", "???"}, {"P-1 AUSTIN"}, "100837Z", false},
      CheckIn{3, "N0QQQ  ", {"N0QQQ  ", "???", "???", "???"}, {}, "100837Z", false},
      CheckIn{4, "W9ZZ   ", {"W9ZZ   ", "???", "???", "???"}, {}, "100837Z", false},
      CheckIn{5, "KB2QRS ", {"KB2QRS ", "???", "???", "???"}, {}, "100837Z", false},
      CheckIn{6, "AC4DE  ", {"AC4DE  ", "???", "???", "???"}, {}, "100837Z", false}};
  events.resize(static_cast<std::size_t>(stations) + 1);
  events.push_back(RogerBatch{stations + 1});
  if (closed) events.push_back(NetClosed{"100850Z"});
  return events;
}

// The log and journal of nets written one after another into the same log.
struct Files final : LogAndJournal {
  std::string log, jnl_bytes;

  void add_net(const std::vector<Event>& events, bool journalled = true) {
    JournalHeader h;
    h.net = {"31ABC", "CALLX/1", "100800Z JAN 88", "", log_name, "W1ABC", 0,
             {2026, 12, 10, 8, 37, 12, 345}};
    h.member_file = "N31ABC.DAT";
    h.log_offset = log.size();
    NetState state;
    state.net = h.net;
    console::StringChannel out;
    for (const Event& e : events) apply_and_log(state, e, &out);
    log += out.bytes();
    if (!journalled) return;
    jnl_bytes += journal_header_line(h);
    long seq = 0;
    for (const Event& e : events) jnl_bytes += journal_event_line(++seq, e);
  }

  std::uint64_t log_size() override { return log.size(); }
  std::size_t most_read = SIZE_MAX;  // the bytes of the log one read gives at most

  std::size_t read_log_at(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= log.size()) return 0;
    std::size_t n = std::min({size, log.size() - offset, most_read});
    std::memcpy(buffer, log.data() + offset, n);
    return n;
  }
  ReadPiece journal() override { return read_from(jnl_bytes); }

  // Each net read: its source, its note and its count of events.
  struct Net {
    NetSource source;
    std::string note;
    std::size_t events;
    friend bool operator==(const Net&, const Net&) = default;
  };
  std::vector<Net> read() {
    std::vector<Net> nets;
    read_checked_nets(*this, {log_name, log_name, jnl}, [&](NetReading&& r) {
      nets.push_back({r.source, r.source_note, r.events.size()});
    });
    return nets;
  }
};

std::ostream& operator<<(std::ostream& out, const Files::Net& n) {
  return out << (n.source == NetSource::journal ? "journal" : "log") << " \"" << n.note << "\" "
             << n.events;
}

using Net = Files::Net;
constexpr NetSource from_journal = NetSource::journal;
constexpr NetSource from_log = NetSource::log;

TEST(CheckedNets, ASoundJournalGivesEveryNet) {
  Files f;
  f.add_net(net_events(2, true));
  f.add_net(net_events(1, false));
  EXPECT_EQ(f.read(), (std::vector<Net>{{from_journal, "", 5}, {from_journal, "", 3}}));
}

// A journal cut to its first events (or to its header) beside the log of the whole net: the
// log is read, and the journal's fault named.
TEST(CheckedNets, AJournalShortOfItsLogIsNotUsed) {
  Files f;
  f.add_net(net_events(5, false));
  std::string whole = f.jnl_bytes;
  const std::string lacks = jnl + " does not match the log: the log holds lines the journal lacks";
  for (int lines : {4, 1}) {
    SCOPED_TRACE(lines);
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) end = whole.find('\n', end) + 1;
    f.jnl_bytes = whole.substr(0, end);
    EXPECT_EQ(f.read(), (std::vector<Net>{{from_log, lacks, 7}}));
  }
}

TEST(CheckedNets, AJournalOfAnotherLogIsNotUsed) {
  Files f;
  f.add_net(net_events(2, true));
  f.jnl_bytes.replace(f.jnl_bytes.find("N1210086.LOG"), 12, "N1110086.LOG");
  EXPECT_EQ(f.read(), (std::vector<Net>{
                          {from_log, jnl + " is the journal of another net's log (N1110086.LOG)", 5}}));
}

// A log that is not a net's beside a sound journal is not a log that reads.
TEST(CheckedNets, AGarbageLogBesideASoundJournalIsRefused) {
  Files f;
  f.add_net(net_events(2, true));
  f.log = std::string(f.log.size(), 'X');
  try {
    f.read();
    FAIL() << "read";
  } catch (const ReadFault& fault) {
    EXPECT_EQ(std::string(fault.what()), jnl.substr(0, 8) + ".LOG line 1: the line has no line end: the file was cut inside it");
  }
}

// The log holds two nets, the journal the second only: the first is read from the log.
TEST(CheckedNets, ANetTheJournalLacksIsReadFromTheLog) {
  Files f;
  f.add_net(net_events(2, true), false);
  f.add_net(net_events(1, false));
  EXPECT_EQ(f.read(), (std::vector<Net>{{from_log, jnl + " does not hold this net", 5},
                                        {from_journal, "", 3}}));
}

// A last line torn inside its write: not read, said, where the log holds the whole lines.
TEST(CheckedNets, ATornLastLineIsLeftUnreadWhereTheLogEndsWithTheWholeLines) {
  Files f;
  f.add_net(net_events(2, false));
  f.jnl_bytes += "{\"dtg\":\"100850Z\",\"ki";
  EXPECT_EQ(f.read(), (std::vector<Net>{
                          {from_journal, "its last line, cut short inside its write, is not read", 4}}));
  // The log without the last event's lines: the journal ends short of a stop between them.
  f.log.resize(f.log.rfind("* ROGERED"));
  EXPECT_EQ(f.read(), (std::vector<Net>{{from_log,
                                         jnl + " ends inside a line, and the log lacks the lines "
                                               "of the event before it",
                                         3}}));
}

TEST(CheckedNets, AValueNoScreenCouldMakeIsNamedAndTheLogRead) {
  Files f;
  f.add_net(net_events(2, true));
  f.jnl_bytes.replace(f.jnl_bytes.find("\"through\":3"), 11, "\"through\":51");
  EXPECT_EQ(f.read(), (std::vector<Net>{{from_log,
                                         jnl + ": line 5: a roger_batch no screen could have made "
                                               "here: \"through\" is 51, not the roster's last "
                                               "entry (3)",
                                         5}}));
}

// A log emptied (or removed and made anew) while its journal stayed: the journal's nets before
// the one that starts the log again are of a log that is gone, and only what the log holds now
// is read: from the journal where it matches, else from the log, whatever the nets before were.
// A gone net whose lines the log holds again byte for byte where it began is those lines' net.
TEST(CheckedNets, OnlyTheNetsOfALogStartedAnewAreRead) {
  const std::string lacks = jnl + " does not hold this net";
  struct Case {
    const char* what;
    std::vector<int> gone;  // the stations of each net written before the log was emptied
    bool first_journalled;  // whether the log's first net since is in the journal
    std::vector<Net> read;
  };
  const std::vector<Case> cases = {
      {"one net gone", {1}, true, {{from_journal, "", 5}, {from_journal, "", 3}}},
      {"three nets gone", {4, 3, 5}, true, {{from_journal, "", 5}, {from_journal, "", 3}}},
      {"gone, then a net the journal lacks",
       {4, 3},
       false,
       {{from_log, lacks, 5}, {from_journal, "", 3}}},
      {"a gone net the log holds again",
       {2, 3},
       false,
       {{from_journal, "", 5}, {from_journal, "", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    for (int stations : c.gone) f.add_net(net_events(stations, true));
    f.log.clear();
    f.add_net(net_events(2, true), c.first_journalled);
    f.add_net(net_events(1, false));
    EXPECT_EQ(f.read(), c.read);
  }
}

// The same nets written again into the emptied log, byte for byte: each read once.
TEST(CheckedNets, NetsWrittenAgainIntoAnEmptiedLogAreReadOnce) {
  Files f;
  for (int time = 0; time < 2; ++time) {
    f.log.clear();
    f.add_net(net_events(2, true));
    f.add_net(net_events(1, true));
    f.add_net(net_events(3, false));
  }
  EXPECT_EQ(f.read(), (std::vector<Net>{
                          {from_journal, "", 5}, {from_journal, "", 4}, {from_journal, "", 5}}));
}

// A line of the log that fits no record, in a net read from the log after nets read from the
// journal, is named by its line in the whole log.
TEST(CheckedNets, ALogFaultAfterNetsFromTheJournalNamesItsLineInTheLog) {
  for (int stations : {1, 2, 5}) {
    SCOPED_TRACE(stations);
    Files f;
    f.add_net(net_events(stations, true));
    f.add_net(net_events(3, true));
    f.add_net(net_events(1, false));
    long before = static_cast<long>(std::count(f.log.begin(), f.log.end(), '\n'));
    f.log += "NOT A RECORD\r\n";
    try {
      f.read();
      FAIL() << "read";
    } catch (const ReadFault& fault) {
      std::string what = fault.what();
      EXPECT_EQ(what.substr(0, what.find(':')), log_name + " line " + std::to_string(before + 1));
    }
  }
}

// A journal whose last net begins past the log's end is not this log's: the log is read.
TEST(CheckedNets, AJournalReachingPastTheLogIsNotUsed) {
  Files f;
  f.add_net(net_events(4, true));
  f.add_net(net_events(2, true));
  Files other;
  other.add_net(net_events(1, true));
  f.log = other.log;
  EXPECT_EQ(f.read(),
            (std::vector<Net>{{from_log, "the journal " + jnl + " is not this log's", 4}}));
}

// A header that does not read: its net is not read from the journal, and the net before it
// holds, as far as the journal knows, the log's bytes up to the next header that reads.
TEST(CheckedNets, ANetWhoseHeaderDoesNotReadIsReadFromTheLog) {
  Files f;
  f.add_net(net_events(2, true));
  std::size_t second = f.jnl_bytes.size();
  f.add_net(net_events(3, true));
  f.add_net(net_events(1, false));
  f.jnl_bytes.replace(f.jnl_bytes.find("\"version\":1", second), 11, "\"version\":0");
  const std::string more = jnl + " does not match the log: the log holds lines the journal lacks";
  EXPECT_EQ(f.read(),
            (std::vector<Net>{{from_log, more, 5}, {from_log, more, 6}, {from_journal, "", 3}}));
}

}  // namespace
}  // namespace netlog

namespace netlog {
namespace {

// A net whose journal replays other lines than its log holds is read from the log, the fault
// naming the net's line where they part, however the log's bytes come in and however long the
// net: the lines are compared with the log's as they are written, not kept apart.
TEST(CheckedNets, ANetTheLogHoldsOtherwiseNamesTheLineWhereTheyPart) {
  auto comments = [](int count) {
    std::vector<Event> events = net_events(2, false);
    Comment comment{2, "", "100840Z"};
    for (int i = 0; i < count; ++i) {
      comment.text = "TRAFFIC NOTE " + std::to_string(i);
      events.emplace_back(comment);
    }
    return events;
  };
  const std::string mismatch = jnl + " does not match the log: ";
  struct Case {
    const char* what;
    int comments;  // in the second net
    void (*alter)(Files&);
    std::vector<Net> read;
  };
  const std::vector<Case> cases = {
      {"a traffic line",
       0,
       [](Files& f) {
         std::size_t second = f.jnl_bytes.find("{\"journal\"", 1);
         f.jnl_bytes.replace(f.jnl_bytes.find("AUSTIN", second), 6, "AUSTIM");
       },
       {{from_journal, "", 5}, {from_log, mismatch + "the net's line 8 differs", 4}}},
      {"the last comment of a long net",
       4000,
       [](Files& f) { f.jnl_bytes.replace(f.jnl_bytes.rfind("NOTE 3999"), 9, "NOTE 3990"); },
       {{from_journal, "", 5}, {from_log, mismatch + "the net's line 8013 differs", 4004}}},
      {"the lines of two events gone",
       0,
       [](Files& f) { f.log.resize(f.log.rfind(" 2 . K5XYZ")); },
       {{from_journal, "", 5},
        {from_log, mismatch + "the log lacks the lines of more than the journal's last event, "
                              "from the net's line 7", 1}}},
      {"the lines of the last event gone", 0, [](Files& f) { f.log.resize(f.log.rfind("* ROGERED")); },
       {{from_journal, "", 5}, {from_journal, "", 4}}},
      {"the last event's lines cut inside a line",
       0,
       [](Files& f) { f.log.resize(f.log.rfind("* ROGERED") + 4); },
       {{from_journal, "", 5}, {from_journal, "", 4}}},
      {"a long net whole", 4000, [](Files&) {}, {{from_journal, "", 5}, {from_journal, "", 4004}}},
  };
  for (const Case& c : cases) {
    for (std::size_t most_read : {std::size_t{1}, std::size_t{4093}, SIZE_MAX}) {
      SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(most_read));
      Files f;
      f.most_read = most_read;
      f.add_net(net_events(2, true));
      f.add_net(comments(c.comments));
      c.alter(f);
      EXPECT_EQ(f.read(), c.read);
    }
  }
}

}  // namespace
}  // namespace netlog
