#include "flow/net_record.h"

#include "members/member_file.h"
#include "netlog/closed_logs.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"

namespace flow {
namespace {

netlog::JournalHeader header_of(const Program& program, std::uint64_t log_offset) {
  netlog::JournalHeader header;
  header.net = program.net;
  header.net.current_dtg.clear();
  header.net.printer_online = 0;
  header.member_file = members::member_file_name(program.net.net_designator);
  header.log_offset = log_offset;
  return header;
}

// The paper takes the event's lines once it is on disk, so that a printer that stalls or fails
// holds up nothing logged.
void print_event(Program& program, const netlog::Event& event) {
  if (program.printing())
    netlog::write_event(program.printer(), netlog::Layout::paper, program.net_state(), event);
}

}  // namespace

void start_journal(Program& program, const netlog::NetParameters& net,
                   const netlog::Event& first_event) {
  console::Console& c = program.console;
  const std::string name = netlog::journal_name(c.log.name());
  // The log is no longer one whose nets are all closed before anything of this net is written.
  netlog::forget_closed_log(c.disk, c.log.name());
  c.journal.open(c.disk, name);
  program.net_state_ = {};
  program.net_state_.net = net;
  program.journal_seq_ = 1;
  c.journal.append(journal_header_line(header_of(program, c.log.size())) +
                   netlog::journal_event_line(1, first_event));
  netlog::apply_and_log(program.net_state_, first_event, &program.log());
  c.log.sync();
  print_event(program, first_event);
}

void resume_journal(Program& program, netlog::NetState state, long last_seq) {
  console::Console& c = program.console;
  c.journal.open(c.disk, netlog::journal_name(c.log.name()));
  program.net_state_ = std::move(state);
  program.journal_seq_ = last_seq;
}

void record(Program& program, const netlog::Event& event) {
  console::SyncedAppendFile& journal = program.console.journal;
  if (journal.is_open()) journal.append(netlog::journal_event_line(++program.journal_seq_, event));
  netlog::apply_and_log(program.net_state_, event, &program.log());
  // The log holds the event before the next one reaches the journal: the journal is never
  // more than one event ahead of it.
  program.console.log.sync();
  if (std::holds_alternative<netlog::NetClosed>(event))
    netlog::remember_closed_log(program.console.disk, program.console.log.name());
  print_event(program, event);
}

void start_followed_net(Program& program, const netlog::NetParameters& net) {
  program.net_state_ = {};
  program.net_state_.net = net;
  program.journal_seq_ = 0;
}

void apply_followed_event(Program& program, const netlog::Event& event,
                          console::PrintChannel* log) {
  netlog::apply_and_log(program.net_state_, event, log);
}

void set_current_dtg(Program& program, std::string dtg) {
  program.net_state_.net.current_dtg = std::move(dtg);
}

}  // namespace flow
