// Showing and printing a net log file of 30000 items (the most one run shows) with the hard
// copy going to a file: the time per item, and the peak of heap memory in use during the run
// above what was in use before it, for a log of 3000 and one of 30000 items. The log is read
// as a stream, so the peak must not grow with the log.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "console/testing/fakes.h"
#include "flow/program.h"
#include "maintenance/maintenance.h"

namespace {

std::atomic<long> heap_in_use{0};
std::atomic<long> heap_peak{0};

void count_allocation(void* block) {
  long now = heap_in_use += static_cast<long>(malloc_usable_size(block));
  long peak = heap_peak.load();
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  count_allocation(block);
  return block;
}

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  heap_in_use -= static_cast<long>(malloc_usable_size(block));
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

// A log of check-in records as a net writes them, item after item, one item to a line.
std::string log_of(int items) {
  const std::string lines[] = {" 2 . K5XYZ    BARTHOLOME    LAKEVIEW                    QR 23456",
                               " P-1 AUSTIN  R-2 HOUSTON", "   * IN 100837Z "};
  std::string bytes;
  for (int i = 0; i < items; ++i) bytes.append(lines[i % 3]).append("\r\n");
  return bytes;
}

void BM_PrintLogFile(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  console::testing::FakeConsole fake;
  fake.directory.write("N1210086.LOG", log_of(items));
  flow::Program program(fake.console);
  long peak_above_start = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fake.directory.remove("PRN");
    fake.keys.type("N1210086\rY\r");
    // Enter for each pause after 21 items and for the pause at the end, which a run that
    // stops at 30000 items does not make.
    int pauses = items / 21 + (items < 30000 ? 1 : 0);
    fake.keys.type(std::string(static_cast<size_t>(pauses), '\r'));
    long start = heap_in_use.load();
    heap_peak = start;
    state.ResumeTiming();

    maintenance::print_log_file(program);
    fake.console.printer.close();

    state.PauseTiming();
    peak_above_start = std::max(peak_above_start, heap_peak.load() - start);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["heap_peak_bytes"] = static_cast<double>(peak_above_start);
  state.counters["log_bytes"] = static_cast<double>(log_of(items).size());
}
BENCHMARK(BM_PrintLogFile)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
