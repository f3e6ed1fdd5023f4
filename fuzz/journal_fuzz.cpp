// The journal reader over any bytes, and resume's check of a journal against a log: a journal
// read whole writes back to the same events; a plan made completes the log to what the events
// write. The input is the journal, then after a zero byte the log.
#include "fuzz/fuzz_support.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "text/print_channel.h"

namespace {

// What the writers give for a journal read, read again, must be what was read.
void require_round_trip(const netlog::JournalReading& reading) {
  std::string again;
  for (const netlog::JournalNet& net : reading.nets) {
    again += netlog::journal_header_line(net.header);
    long seq = 0;
    for (const netlog::Event& event : net.events) again += netlog::journal_event_line(++seq, event);
  }
  netlog::JournalReading second = netlog::read_journal(again);
  fuzz::require(second.ok(), "a journal written from a reading reads again");
  fuzz::require(second.nets.size() == reading.nets.size(), "the same nets");
  for (size_t i = 0; i < second.nets.size(); ++i) {
    fuzz::require(second.nets[i].header == reading.nets[i].header, "the same header");
    fuzz::require(second.nets[i].events == reading.nets[i].events, "the same events");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view input = fuzz::as_text(data, size);
  size_t split = input.find('\0');
  std::string_view journal = input.substr(0, split);
  std::string_view log = split == std::string_view::npos ? "" : input.substr(split + 1);
  netlog::JournalReading reading = netlog::read_journal(journal);
  if (!reading.ok()) return 0;
  require_round_trip(reading);
  const std::string& log_name = reading.nets.back().header.net.log_file_name;
  netlog::ResumeCheck check = netlog::plan_resume(log_name, log, journal);
  fuzz::require(check.plan.has_value() != !check.fault.empty(), "a plan or a fault");
  if (!check.plan) return 0;
  netlog::NetState state;
  state.net = reading.nets.back().header.net;
  console::StringChannel out;
  for (const netlog::Event& event : reading.nets.back().events)
    netlog::apply_and_log(state, event, &out);
  std::string whole(log.substr(reading.nets.back().header.log_offset));
  whole += check.plan->missing_log_lines;
  fuzz::require(whole == out.bytes(), "the plan completes the log");
  fuzz::require(state == check.plan->state, "the plan's state is the replay's");
  return 0;
}
