// The start-up's offer over a directory of many old nets: 1 and 1,000 closed logs (each a
// net of 20 check-ins with traffic, its journal beside it), and 1,000 with 10 open nets among
// them; once with the file of closed logs made (every start-up but the first) and once
// without it (the first, which reads every log and makes it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "netlog/closed_logs.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "platform/host_disk.h"
#include "shell/resume_offer.h"
#include "text/print_channel.h"

namespace {

namespace fs = std::filesystem;

// GCC takes the variant's moves in the vector for reads of members never set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::vector<netlog::Event> net_events(bool closed) {
  std::vector<netlog::Event> events;
  events.push_back(netlog::CheckIn{1, "W1ABC  ", "W1ABC  ", "???", "???", "???", {}, "100800Z", true});
  for (int n = 2; n <= 21; ++n) {
    std::string call = "W" + std::to_string(n) + "XX";
    call.resize(7, ' ');
    events.push_back(netlog::CheckIn{n, call, call, "???", "???", "???",
                                     {"P-" + std::to_string(n) + " TO AUSTIN", "R-2 TO PEORIA"},
                                     "100837Z", false});
    if (n % 4 == 0) events.push_back(netlog::RogerBatch{n});
  }
  if (closed) events.push_back(netlog::NetClosed{"100850Z"});
  return events;
}
#pragma GCC diagnostic pop

void write_net(const fs::path& dir, const std::string& log_name, bool closed) {
  netlog::JournalHeader h;
  h.net = {"31ABC", "CALLX/1", "100800Z JAN 88", "", log_name, "W1ABC", 0,
           {2026, 12, 10, 8, 0, 0, 0}};
  h.member_file = "N31ABC.DAT";
  std::string journal = netlog::journal_header_line(h);
  netlog::NetState state;
  state.net = h.net;
  console::StringChannel out;
  long seq = 0;
  for (const netlog::Event& e : net_events(closed)) {
    journal += netlog::journal_event_line(++seq, e);
    netlog::apply_and_log(state, e, &out);
  }
  console::HostDisk disk(dir);
  disk.replace_atomically(log_name, out.bytes());
  disk.replace_atomically(netlog::journal_name(log_name), journal);
}

// A directory of `logs` nets, the first `open` of them open.
fs::path directory_of(int logs, int open) {
  fs::path dir = fs::temp_directory_path() /
                 ("tallynet-open-nets-" + std::to_string(logs) + "-" + std::to_string(open));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (int i = 0; i < logs; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%07d.LOG", i);
    write_net(dir, name, i >= open);
  }
  return dir;
}

void offer(benchmark::State& state, bool keep_closed_logs) {
  fs::path dir = directory_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  console::HostDisk disk(dir);
  shell::net_to_offer(disk);  // makes the file of closed logs
  for (auto _ : state) {
    if (!keep_closed_logs) {
      state.PauseTiming();
      fs::remove(dir / std::string(netlog::closed_logs_file));
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(shell::net_to_offer(disk));
  }
  fs::remove_all(dir);
}

void offer_with_closed_logs_named(benchmark::State& state) { offer(state, true); }
void offer_reading_every_log(benchmark::State& state) { offer(state, false); }

BENCHMARK(offer_with_closed_logs_named)
    ->Args({1, 0})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(offer_reading_every_log)
    ->Args({1, 0})
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace
