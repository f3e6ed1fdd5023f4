// The cost of one roster-like line (number, callsign, then name, location and state/ZIP at
// the next zones) through the file channel and through the screen channel.
#include <benchmark/benchmark.h>

#include <string>

#include "terminal/screen.h"
#include "text/print_channel.h"

namespace {

const std::string callsign = "W1ABC  ";
const std::string name = "JOHN      ";
const std::string location = "SPRINGFIELD         ";
const std::string state_zip = "QQ 12345      ";

void print_roster_line(console::PrintChannel& out, long n) {
  out.number(n).text(callsign).zone().text(name).zone().text(location).zone().text(state_zip);
  out.end_line();
}

// A fresh file channel per line, as a line is built and then written.
void BM_FileChannelRosterLine(benchmark::State& state) {
  long n = 0;
  for (auto _ : state) {
    console::StringChannel line(0);
    print_roster_line(line, ++n % 51);
    benchmark::DoNotOptimize(line.bytes().data());
  }
}
BENCHMARK(BM_FileChannelRosterLine);

// Lines drawn at a fixed row of the screen, as the roster page draws them.
void BM_ScreenChannelRosterLine(benchmark::State& state) {
  console::Screen screen;
  console::ScreenChannel display(screen);
  long n = 0;
  for (auto _ : state) {
    screen.locate(4, 1);
    print_roster_line(display, ++n % 51);
    benchmark::DoNotOptimize(screen.version());
  }
}
BENCHMARK(BM_ScreenChannelRosterLine);

// Lines printed at the bottom row, so that every line end scrolls the screen.
void BM_ScreenChannelRosterLineScrolling(benchmark::State& state) {
  console::Screen screen;
  console::ScreenChannel display(screen);
  screen.locate(25, 1);
  long n = 0;
  for (auto _ : state) {
    print_roster_line(display, ++n % 51);
    benchmark::DoNotOptimize(screen.version());
  }
}
BENCHMARK(BM_ScreenChannelRosterLineScrolling);

}  // namespace
