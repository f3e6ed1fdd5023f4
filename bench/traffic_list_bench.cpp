// The work behind the keys of a traffic list: a full list of 51 items shown page by page to
// its end (five "L" and an Enter, so six screens drawn and six keys of Enter read), and one
// item handled with its printer and log record, over the fakes.
#include <benchmark/benchmark.h>

#include <string>

#include "console/testing/fakes.h"
#include "flow/program.h"
#include "flow/testing/program_fixture.h"
#include "traffic/traffic.h"

namespace {

void fill(flow::Program& program) {
  netlog::TrafficList& list = flow::testing::writable_net_state(program).priority_list;
  list = {};
  for (int n = 1; n <= netlog::traffic_capacity; ++n)
    list.append("W" + std::to_string(n) + "ABC  P-" + std::to_string(n) + " AUSTIN, TX 78701");
}

void BM_FullListPageByPage(benchmark::State& state) {
  console::testing::FakeConsole fake;
  flow::Program program(fake.console);
  fill(program);
  for (auto _ : state) {
    fake.keys.type("L\rL\rL\rL\rL\r\r");
    benchmark::DoNotOptimize(traffic::show_traffic_list(program, netlog::TrafficKind::Priority));
  }
}
BENCHMARK(BM_FullListPageByPage);

// Each handling lengthens the item, so a fresh list every fourth round keeps the item at
// the length of a few handlings. The wall time includes making the log durable at the key.
void BM_HandleItemWithRecord(benchmark::State& state) {
  console::testing::FakeConsole fake;
  flow::Program program(fake.console);
  netlog::NetParameters& net = flow::testing::writable_net_state(program).net;
  net.printer_online = 1;
  net.current_dtg = "221437Z";
  fake.console.log.open(fake.console.disk, "BENCH.LOG");
  long rounds = 0;
  for (auto _ : state) {
    if (rounds++ % 4 == 0) {
      state.PauseTiming();
      fill(program);
      state.ResumeTiming();
    }
    fake.keys.type("K5XYZ\r");
    traffic::handle_traffic_item(program, netlog::TrafficKind::Priority, 1);
  }
}
BENCHMARK(BM_HandleItemWithRecord);

}  // namespace
