// Loading a full member file (50 members and the end record) from the disk, rewriting it, and
// looking a callsign up in the loaded directory: the last member (the longest hit) and a miss.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "console/testing/fakes.h"
#include "members/member_directory.h"
#include "members/member_file.h"

namespace {

// "prefix" + n + "suffix", built up in place.
std::string numbered(const char* prefix, int n, const char* suffix = "") {
  std::string text = prefix;
  text.append(std::to_string(n)).append(suffix);
  return text;
}

// The 50-member file of net 31ABC in a temporary directory of the host's disk, with a
// console over the fakes: the load and the rewrite are timed on a real disk.
struct FullMemberFile {
  console::testing::TemporaryDirectory directory;
  console::testing::ScriptedKeyboard keys;
  console::testing::CountingTerminal terminal;
  console::testing::FakeClock clock;
  console::Console console{keys, terminal, clock, directory.path(), "PRN"};

  FullMemberFile() {
    std::string bytes;
    std::string last = members::encode_record({});
    for (int n = 1; n <= members::max_members; ++n) {
      last = members::encode_record(
          {numbered("W", n, "AB"), numbered("NAME", n), numbered("TOWN ", n), "QQ 12345"});
      bytes += last;
    }
    bytes += members::encode_end_record(last);
    directory.write("N31ABC.DAT", bytes);
  }
};

void BM_LoadFiftyMembers(benchmark::State& state) {
  FullMemberFile file;
  for (auto _ : state) {
    members::MemberTable table = *members::load_member_file(file.console.disk, "31ABC");
    benchmark::DoNotOptimize(table.record_count);
  }
}
BENCHMARK(BM_LoadFiftyMembers);

// The rewrite that ends an edit, an addition or a deletion: the whole file replaced in one
// step and made durable.
void BM_RewriteFiftyMembers(benchmark::State& state) {
  FullMemberFile file;
  members::MemberTable table = *members::load_member_file(file.console.disk, "31ABC");
  for (auto _ : state) {
    members::rewrite_member_file(file.console.disk, "31ABC", table, table.member_count());
  }
}
BENCHMARK(BM_RewriteFiftyMembers);

void lookup(benchmark::State& state, const std::string& typed) {
  FullMemberFile file;
  members::MemberDirectory directory = *members::load_member_directory(file.console.disk, "31ABC");
  std::string callsign = members::pad_callsign(typed);
  for (auto _ : state) {
    members::FoundMember found = members::lookup_member(directory, callsign);
    benchmark::DoNotOptimize(found.name.data());
  }
}

void BM_LookupLastMember(benchmark::State& state) { lookup(state, "W50AB"); }
BENCHMARK(BM_LookupLastMember);

void BM_LookupMiss(benchmark::State& state) { lookup(state, "K9ZZZ"); }
BENCHMARK(BM_LookupMiss);

}  // namespace
