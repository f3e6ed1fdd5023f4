// The check-in aids' cost at the callsign prompt, with a full member file (50 members) and a
// full roster (51 entries): the aid line alone for typed calls that reach each kind of line,
// and whole keys of the prompt with the aids off and on (the line entry, the aid, and the
// screen painted for an ANSI terminal). Per key: the CPU time (seconds_per_key), the bytes
// sent to the terminal and the cells that changed on the screen.
#include <benchmark/benchmark.h>

#include <string>

#include "console/line_entry.h"
#include "console/testing/fakes.h"
#include "flow/program.h"
#include "flow/testing/program_fixture.h"
#include "netops/check_in_aids.h"
#include "terminal/terminal_painter.h"

namespace {

// Callsigns of many shapes, as a real member file holds them.
std::string member_callsign(int n) {
  static const char* prefixes[] = {"K", "N", "W", "AA", "KB", "WA", "KD", "N"};
  static const char* suffixes[] = {"ABC", "XYZ", "QRS", "DE", "MNO", "TUV", "ZZ", "JPL"};
  return prefixes[n % 8] + std::to_string(n % 10) + suffixes[(n / 8) % 8];
}

members::MemberDirectory full_directory() {
  members::MemberDirectory directory;
  for (int n = 1; n <= members::max_members; ++n)
    directory.at(++directory.record_count) = {
        members::fit_to_width(member_callsign(n), 7), "NAME", "TOWN", "QQ 12345"};
  directory.at(++directory.record_count) = {"ZZZZEND", "\x1a", "", ""};
  return directory;
}

netlog::RosterEntry roster_entry(int n) {
  return {members::fit_to_width("WB" + std::to_string(n) + "RR", 7), "NAME", "TOWN", "QQ",
          "   ", "   * IN 100837Z ", "100837Z"};
}

console::TerminalCodes ansi_codes() {
  console::TerminalCodes codes;
  codes.move_to = [](int r, int c) {
    return "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
  };
  codes.column_to = [](int c) { return "\x1b[" + std::to_string(c) + "G"; };
  codes.carriage_return = "\r";
  codes.line_down = "\n";
  codes.set_attribute = [](std::uint8_t a) { return "\x1b[" + std::to_string(a) + "m"; };
  return codes;
}

// Paints every screen shown, counting the bytes and the cells that changed since the last.
class PaintingTerminal final : public console::Terminal {
 public:
  void present(const console::Screen& screen) override {
    std::string painted = painter_.paint(screen);
    if (counting) {
      bytes += static_cast<long>(painted.size());
      for (int r = 1; r <= console::screen_rows; ++r)
        for (int c = 1; c <= console::screen_columns; ++c)
          cells += !(screen.cell(r, c) == last_.cell(r, c));
    }
    last_ = screen;
  }
  bool counting = false;
  long bytes = 0;
  long cells = 0;

 private:
  console::TerminalPainter painter_{ansi_codes()};
  console::Screen last_;
};

struct AidsConsole {
  console::testing::TemporaryDirectory directory;
  console::testing::ScriptedKeyboard keys;
  PaintingTerminal terminal;
  console::testing::FakeClock clock;
  console::Console console{keys, terminal, clock, directory.path(),
                           (directory.path() / "PRN").string()};
  flow::Program program{console};
  AidsConsole() {
    program.directory = full_directory();
    netlog::NetRoster& roster = flow::testing::writable_net_state(program).roster;
    for (int n = 1; n <= netlog::roster_capacity; ++n) roster.append(roster_entry(n));
  }
};

// The line alone: a roster hit, members containing it, a ranking of all 50, nothing.
void BM_CallsignAidLine(benchmark::State& state) {
  static const char* typed[] = {"WB51RR", "XYZ", "M5XYZ", "QQQQQQ"};
  AidsConsole fixture;
  std::string text = typed[state.range(0)];
  state.SetLabel(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        netops::callsign_aid_line(text, fixture.program.roster, fixture.program.directory));
  }
}
BENCHMARK(BM_CallsignAidLine)->DenseRange(0, 3);

// Whole keys at the callsign prompt: a misheard call typed and deleted, a member's partial
// call, Enter. With the aids on every key from the third on ranks the 50 members.
void BM_CallsignPromptKeys(benchmark::State& state) {
  const std::string keys = "M5XYQ\b\b\b\b\bN5XY\r";
  AidsConsole fixture;
  fixture.program.check_in_aids = state.range(0) == 1;
  state.SetLabel(fixture.program.check_in_aids ? "aids on" : "aids off");
  for (auto _ : state) {
    state.PauseTiming();
    fixture.console.screen.clear();
    fixture.console.screen.locate(4, 1);
    fixture.terminal.counting = false;
    fixture.terminal.present(fixture.console.screen);
    fixture.terminal.counting = true;
    fixture.keys.type(keys);
    state.ResumeTiming();
    benchmark::DoNotOptimize(console::enter_item(fixture.console, "     CALLSIGN:  ",
                                                 netops::callsign_aid(fixture.program)));
  }
  double all_keys = static_cast<double>(state.iterations() * keys.size());
  state.counters["seconds_per_key"] = benchmark::Counter(
      static_cast<double>(keys.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_key"] = static_cast<double>(fixture.terminal.bytes) / all_keys;
  state.counters["cells_per_key"] = static_cast<double>(fixture.terminal.cells) / all_keys;
}
BENCHMARK(BM_CallsignPromptKeys)->Arg(0)->Arg(1);

}  // namespace
