// Makes the files the report speed script reads: one log of many full nets (50 check-ins with
// traffic, every item handled, a comment each, closed with its member list) with its journal
// beside it, and a folder of many logs of one such net each, with their journals.
//   report_files DIR MEGABYTES LOGS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "platform/host_disk.h"
#include "text/print_channel.h"

namespace {

namespace fs = std::filesystem;

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

members::StationIdentity station(int n) {
  return {padded("W" + std::to_string(n) + "AB", 7), padded("NAME " + std::to_string(n), 10),
          padded("TOWN " + std::to_string(n), 20), padded("QQ 12345", 14)};
}

// GCC takes the variant's moves in the vector for reads of members never set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::vector<netlog::Event> full_net() {
  std::vector<netlog::Event> events;
  members::StationIdentity ncs = station(1);
  events.push_back(netlog::CheckIn{1, ncs.callsign, ncs, {}, "100800Z", true});
  for (int n = 2; n <= 51; ++n) {
    members::StationIdentity id = station(n);
    events.push_back(netlog::CheckIn{n, id.callsign, id, {"P-1 AUSTIN", "R-2 HOUSTON"},
                                     "100837Z", false});
    if (n % 5 == 1) events.push_back(netlog::RogerBatch{n});
  }
  events.push_back(netlog::RogerBatch{51});
  for (int item = 1; item <= 50; ++item) {
    events.push_back(netlog::TrafficHandled{netlog::TrafficKind::Priority, item, "W1AB", "100840Z"});
    events.push_back(netlog::TrafficHandled{netlog::TrafficKind::Routine, item, "W1AB", "100841Z"});
    events.push_back(netlog::Comment{item + 1, "WX CLEAR, ALL WELL HERE", "100842Z"});
  }
  events.push_back(netlog::NetClosed{"100850Z"});
  return events;
}
#pragma GCC diagnostic pop

struct Files {
  std::string log, journal;
  void add_net(const std::string& log_name, const std::vector<netlog::Event>& events) {
    netlog::JournalHeader h;
    h.net = {"31ABC", "CALLX/1", "100800Z JAN 88", "", log_name, "W1AB", 0,
             {2026, 12, 10, 8, 0, 0, 0}};
    h.member_file = "N31ABC.DAT";
    h.log_offset = log.size();
    netlog::NetState state;
    state.net = h.net;
    console::StringChannel out;
    journal += netlog::journal_header_line(h);
    long seq = 0;
    for (const netlog::Event& e : events) {
      journal += netlog::journal_event_line(++seq, e);
      netlog::apply_and_log(state, e, &out);
    }
    log += out.bytes();
  }
  void write(const fs::path& dir, const std::string& log_name) const {
    console::HostDisk disk(dir);
    disk.replace_atomically(log_name, log);
    disk.replace_atomically(netlog::journal_name(log_name), journal);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: report_files DIR MEGABYTES LOGS\n");
    return 2;
  }
  fs::path dir = argv[1];
  std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20;
  int logs = std::atoi(argv[3]);
  std::vector<netlog::Event> net = full_net();
  fs::create_directories(dir / "big");
  fs::create_directories(dir / "many");
  Files big;
  while (big.log.size() < bytes) big.add_net("N1000000.LOG", net);
  big.write(dir / "big", "N1000000.LOG");
  for (int i = 0; i < logs; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%07d.LOG", i);
    Files one;
    one.add_net(name, net);
    one.write(dir / "many", name);
  }
  return 0;
}
