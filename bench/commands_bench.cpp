// The command-line tools over the largest inputs they meet: a 50-member file to CSV and
// back, and the net report over a log of 100 full nets (51 check-ins with traffic, every
// item handled, each net closed with its member list), about 1.6 MB.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/member_csv.h"
#include "commands/report/net_report.h"
#include "commands/report/net_tally.h"
#include "members/member_file.h"
#include "netlog/net_reading.h"
#include "platform/disk.h"

namespace {

std::string full_member_file() {
  console::RecordImage image{"", members::record_length};
  members::MemberFile records(image);
  for (int n = 1; n <= members::max_members; ++n) {
    std::string i = std::to_string(n);
    records.write_member_record(n, {"W" + i + "AB", "NAME \x82" + i, "TOWN, " + i, "QQ 12345"});
  }
  records.write_end_record(members::max_members + 1);
  return image.bytes();
}

void BM_MembersToCsvAndBack(benchmark::State& state) {
  std::string file = full_member_file();
  for (auto _ : state) {
    std::string csv = commands::members_to_csv(file, "N31ABC.DAT");
    benchmark::DoNotOptimize(commands::members_from_csv(csv, "roster.csv"));
  }
}
BENCHMARK(BM_MembersToCsvAndBack);

std::string identity(int n, const std::string& callsign) {
  std::string number = " " + std::to_string(n) + " . ";
  std::string line = number + callsign;
  line.resize(14, ' ');
  line += "NAME      ";
  line.resize(28, ' ');
  line += "TOWN                ";
  line.resize(56, ' ');
  return line + "QQ 12345      ";
}

std::string full_net() {
  std::string log = identity(1, "W1AB   ") + "\r\n\r\n";
  log += "NET DESIGNATOR - 31ABC\r\nNET CALL - CALLX/1\r\nNET OPEN DTG - 100800Z JAN 88\r\n";
  log += "NET CONTROL STATION - W1AB\r\n";
  for (int n = 2; n <= 51; ++n) {
    std::string callsign = "W" + std::to_string(n) + "AB";
    callsign.resize(7, ' ');
    log += identity(n, callsign) + "\r\n P-1 AUSTIN  R-2 HOUSTON   \r\n   * IN 100837Z \r\n";
    log += "* PRIORITY TRAFFIC HANDLED\r\n" + callsign + " P-1 AUSTIN PASSED TO W1AB 100840Z\r\n";
    log += "* ROUTINE TRAFFIC HANDLED\r\n" + callsign + " R-2 HOUSTON PASSED TO W1AB 100840Z \r\n";
  }
  log += "* NET CLOSED  100850Z\r\n   <NET MEMBERS>\r\n";
  log += identity(1, "W1AB   ") + "\r\n";
  for (int n = 2; n <= 51; ++n) {
    std::string callsign = "W" + std::to_string(n) + "AB";
    callsign.resize(7, ' ');
    log += identity(n, callsign) + "\r\n";
  }
  return log;
}

// The report as the subcommand makes it: the log read piece by piece, each net counted and
// its block written as soon as it ends.
size_t report_of(const std::string& log) {
  netlog::LineReader lines(netlog::read_from(log), "N1210086.LOG",
                           netlog::LineReader::Ends::crlf_to_ctrl_z);
  size_t bytes = 0;
  long n = 0;
  netlog::read_log_nets(lines, [&](netlog::NetReading&& net) {
    bytes += commands::report_block(commands::tally_net(net, "N1210086.LOG", {2026, 12}), ++n,
                                    "N1210086.LOG")
                 .size();
  });
  return bytes;
}

void BM_ReportOverHundredFullNets(benchmark::State& state) {
  std::string log;
  for (int i = 0; i < 100; ++i) log += full_net();
  for (auto _ : state) {
    benchmark::DoNotOptimize(report_of(log));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_ReportOverHundredFullNets)->Unit(benchmark::kMillisecond);

// One net whose second check-in is a stranger's with a callsign of the given length, the
// longest line a log can hold: the time must grow with the line, not with its square.
std::string net_with_long_line(size_t length) {
  std::string log = identity(1, "W1AB   ") + "\r\n\r\n";
  log += "NET DESIGNATOR - 31ABC\r\nNET CALL - CALLX/1\r\nNET OPEN DTG - 100800Z JAN 88\r\n";
  log += "NET CONTROL STATION - W1AB\r\n";
  std::string line = " 2 . " + std::string(length, 'W');
  line.resize(line.size() + 14 - (line.size() % 14), ' ');
  line += "???           ???           ???";
  return log + line + "\r\n   \r\n   * IN 100837Z \r\n";
}

void BM_ReportOverALongLine(benchmark::State& state) {
  std::string log = net_with_long_line(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(report_of(log));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(log.size()));
}
BENCHMARK(BM_ReportOverALongLine)
    ->Arg(400'000)
    ->Arg(800'000)
    ->Arg(4'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
