// Resuming a full net: 51 check-ins (50 with a line in each list), 153 traffic items, every
// item handled, then roger batches and comments; the journal is read, replayed and checked
// against the log. Also the journal line of one check-in: its bytes and the time to make it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "text/print_channel.h"

namespace {

struct FullNet {
  std::string journal;
  std::string log;
  long events = 0;
};

// The full net, then comments on its stations until it holds `total` events.
FullNet full_net(long total = 0);

FullNet full_net(long total) {
  netlog::JournalHeader header;
  header.net = {"31ABC", "CALLX/1", "100800Z JAN 88",          "", "N1210086.LOG",
                "W1ABC", 0,         {2026, 12, 10, 8, 0, 0, 0}};
  header.member_file = "N31ABC.DAT";
  std::vector<netlog::Event> events;
  events.push_back(netlog::CheckIn{1, "W1ABC  ", "W1ABC  ", "JOHN      ",
                                   "SPRINGFIELD         ", "QQ 12345      ", {}, "100800Z", true});
  for (int n = 2; n <= 51; ++n) {
    std::string call = "W" + std::to_string(n) + "XX";
    call.resize(7, ' ');
    events.push_back(netlog::CheckIn{
        n,
        call,
        call,
        "???",
        "???",
        "???",
        {"P-" + std::to_string(n) + " TO AUSTIN", "R-" + std::to_string(n) + " TO PEORIA",
         "C-" + std::to_string(n) + " W5ZZZ RE PICNIC"},
        "1008" + std::to_string(10 + n % 50) + "Z"});
    if (n % 4 == 0) events.push_back(netlog::RogerBatch{n});
  }
  events.push_back(netlog::RogerBatch{51});
  for (const char* line : {"P-ADDED", "R-ADDED", "C-ADDED"})
    events.push_back(netlog::TrafficAdded{2, line, "100900Z"});
  for (auto kind : {netlog::TrafficKind::Priority, netlog::TrafficKind::Routine,
                    netlog::TrafficKind::Contacts}) {
    for (int i = 1; i <= netlog::traffic_capacity; ++i)
      events.push_back(netlog::TrafficHandled{kind, i, "W1ABC", "101000Z"});
  }
  for (int n = 2; n <= 51; n += 7) events.push_back(netlog::Comment{n, "QSL, THANKS", "101100Z"});
  for (long n = 0; static_cast<long>(events.size()) < total; ++n)
    events.push_back(netlog::Comment{static_cast<int>(2 + n % 50), "QSL, THANKS", "101100Z"});
  FullNet net;
  net.journal = netlog::journal_header_line(header);
  netlog::NetState state;
  state.net = header.net;
  console::StringChannel out;
  for (const netlog::Event& e : events) {
    net.journal += netlog::journal_event_line(++net.events, e);
    netlog::apply_and_log(state, e, &out);
  }
  net.log = out.bytes();
  return net;
}

void resume_full_net(benchmark::State& state) {
  // Built once outside the loop, so only the resume is timed.
  FullNet net = full_net();
  for (auto _ : state) {
    netlog::ResumeCheck check = netlog::plan_resume("N1210086.LOG", net.log, net.journal);
    // A refused resume is reported as an error with its fault text, so it can't pass for a fast
    // result.
    if (!check.plan) state.SkipWithError(check.fault.c_str());
    benchmark::DoNotOptimize(check);
  }
  state.counters["events"] = static_cast<double>(net.events);
  state.counters["journal_bytes"] = static_cast<double>(net.journal.size());
  state.counters["log_bytes"] = static_cast<double>(net.log.size());
}
BENCHMARK(resume_full_net)->Unit(benchmark::kMillisecond);

// Resume's plan as a net grows: the time should follow the events.
void resume_net_of_events(benchmark::State& state) {
  FullNet net = full_net(state.range(0));
  for (auto _ : state) {
    netlog::ResumeCheck check = netlog::plan_resume("N1210086.LOG", net.log, net.journal);
    if (!check.plan) state.SkipWithError(check.fault.c_str());
    benchmark::DoNotOptimize(check);
  }
  state.counters["events"] = static_cast<double>(net.events);
}
BENCHMARK(resume_net_of_events)->Arg(228)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);

void read_full_journal(benchmark::State& state) {
  FullNet net = full_net();
  // Parses the journal without the log, which shows how much of a resume is reading.
  for (auto _ : state) benchmark::DoNotOptimize(netlog::read_journal(net.journal));
}
BENCHMARK(read_full_journal)->Unit(benchmark::kMillisecond);

// The journal line the Enter that ends a check-in costs, before its write and sync.
void check_in_journal_line(benchmark::State& state) {
  netlog::Event e = netlog::CheckIn{12,
                                    "KB2QRS ",
                                    "KB2QRS ",
                                    "BERNARD   ",
                                    "LAKEVIEW            ",
                                    "QR 23456      ",
                                    {"P-7 TYLER", "R-8 ODESSA"},
                                    "100837Z"};
  size_t bytes = 0;
  for (auto _ : state) {
    std::string line = netlog::journal_event_line(12, e);
    // The event and its number never change, so the last line's size holds for every iteration.
    bytes = line.size();
    benchmark::DoNotOptimize(line);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(check_in_journal_line);

}  // namespace
