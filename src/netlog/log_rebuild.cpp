#include "netlog/log_rebuild.h"

#include <algorithm>
#include <optional>
#include <set>

#include "netlog/closed_logs.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "platform/fatal_error.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

// Every log line the net's events write, through the one fold and the log's writers.
std::string log_lines_of(const JournalNet& net) {
  NetState state;
  state.net = net.header.net;
  console::StringChannel out;
  for (const Event& event : net.events) apply_and_log(state, event, &out);
  return out.bytes();
}

// The first net of the log as it stands: after the last one whose offset does not lie
// beyond the one before it.
std::size_t first_kept_net(const std::vector<JournalNet>& nets) {
  std::size_t first = 0;
  for (std::size_t i = 1; i < nets.size(); ++i)
    if (nets[i].header.log_offset <= nets[i - 1].header.log_offset) first = i;
  return first;
}

bool lacks_part_of(std::string_view held, std::string_view lines) {
  return held.size() < lines.size() && lines.starts_with(held);
}

// The journal's log rebuilt from the journal's bytes and the log's: those given (as read
// already), or else read here (none for a log that is gone).
std::optional<LogRebuild> rebuild_from(const console::Disk& disk, const std::string& journal,
                                       std::string journal_bytes, const std::string* log_read) {
  JournalReading reading = read_journal(journal_bytes);
  if (!reading.ok()) return std::nullopt;
  const JournalNet& net = reading.nets.back();
  const std::string& log_name = net.header.net.log_file_name;
  if (!console::is_safe_file_name(log_name) || journal_name(log_name) != journal)
    return std::nullopt;
  std::string log = log_read                ? *log_read
                    : disk.exists(log_name) ? disk.read_all(log_name, resume_read_limit)
                                            : "";
  if (log.size() >= net.header.log_offset) {
    std::string_view tail = std::string_view(log).substr(net.header.log_offset);
    // A log that lacks at most its last event's lines is resume's to complete.
    if (match_net(net, tail, journal).fault.empty()) return std::nullopt;
    std::string lines = log_lines_of(net);
    if (!lacks_part_of(tail, lines)) return std::nullopt;
    return LogRebuild{log_name, log.substr(0, net.header.log_offset) + lines, log.size(),
                      std::move(journal_bytes)};
  }
  // The log lacks the last net whole: the journal's earlier nets give what stood before it.
  std::optional<JournalLog> whole = log_of_journal(reading);
  if (!whole || log.size() < whole->offset ||
      !lacks_part_of(std::string_view(log).substr(whole->offset), whole->bytes))
    return std::nullopt;
  return LogRebuild{log_name, log.substr(0, whole->offset) + whole->bytes, log.size(),
                    std::move(journal_bytes)};
}

}  // namespace

std::optional<JournalLog> log_of_journal(const JournalReading& reading) {
  if (!reading.ok() || reading.nets.empty()) return std::nullopt;
  const std::size_t first = first_kept_net(reading.nets);
  JournalLog log{reading.nets[first].header.log_offset, {}};
  for (std::size_t i = first; i < reading.nets.size(); ++i) {
    const std::uint64_t begins = reading.nets[i].header.log_offset - log.offset;
    if (begins > log.bytes.size()) return std::nullopt;
    // A net stopped before its last lines reached the log, the next set up behind what the
    // log held then: the log lacks those lines for good.
    log.bytes.resize(begins);
    log.bytes += log_lines_of(reading.nets[i]);
  }
  return log;
}

std::vector<LogRebuild> logs_to_rebuild(const console::Disk& disk) {
  return logs_to_rebuild(disk, read_closed_logs(disk).value_or(std::set<std::string>{}));
}

namespace {

// The log a journal's name stands beside: N1210086.JNL -> N1210086.LOG.
std::string log_beside(const std::string& journal) {
  return journal.substr(0, journal.rfind('.')) + ".LOG";
}

// The net's log and journal as read already when `read` is a net that kept them.
void add_rebuild(const console::Disk& disk, const std::string& journal,
                 std::vector<LogRebuild>& rebuilds, const OpenNet* read = nullptr) {
  try {
    std::optional<LogRebuild> rebuild =
        read && read->journal_bytes
            ? rebuild_from(disk, journal, *read->journal_bytes,
                           read->log_bytes ? &*read->log_bytes : nullptr)
            : rebuild_from(disk, journal, disk.read_all(journal, resume_read_limit), nullptr);
    if (rebuild) rebuilds.push_back(std::move(*rebuild));
  } catch (const console::PlatformFault&) {
    // A journal that cannot be read is resume's to report.
  }
}

}  // namespace

std::vector<LogRebuild> logs_to_rebuild(const console::Disk& disk,
                                        const std::set<std::string>& closed) {
  std::vector<LogRebuild> rebuilds;
  for (const console::DirectoryEntry& entry : disk.list("*.JNL")) {
    if (entry.is_directory || closed.count(log_beside(entry.name))) continue;
    add_rebuild(disk, entry.name, rebuilds);
  }
  return rebuilds;
}

std::vector<LogRebuild> plan_rebuilt_logs(const console::Disk& disk, OpenNets& found) {
  std::vector<LogRebuild> rebuilds;
  for (const std::string& journal : found.journals) {
    const std::string log_name = log_beside(journal);
    if (found.closed_logs.count(log_name)) continue;
    auto read = std::find_if(found.nets.begin(), found.nets.end(),
                             [&](const OpenNet& net) { return net.log_name == log_name; });
    if (read == found.nets.end()) {
      add_rebuild(disk, journal, rebuilds);
      continue;
    }
    // A net planned from its log and this journal lacks at most what resume adds.
    if (!read->check.plan) add_rebuild(disk, journal, rebuilds, &*read);
    read->log_bytes.reset();
    read->journal_bytes.reset();
  }
  for (const LogRebuild& rebuild : rebuilds) {
    ResumeCheck check = plan_resume(rebuild.log_name, rebuild.bytes, rebuild.journal);
    auto net = std::find_if(found.nets.begin(), found.nets.end(),
                            [&](const OpenNet& n) { return n.log_name == rebuild.log_name; });
    if (net == found.nets.end()) {
      net = found.nets.emplace(found.nets.end());
      net->log_name = rebuild.log_name;
      net->has_journal = true;
    }
    net->check = std::move(check);
    net->setup_order = net->check.plan ? setup_order(*net->check.plan) : 0;
  }
  return rebuilds;
}

void write_rebuilt_log(const console::Disk& disk, const LogRebuild& rebuild) {
  console::TextFileWriter log;
  log.open(disk, rebuild.log_name);
  if (log.size() != rebuild.kept) {
    log.close();
    throw console::PlatformFault("changed while it was rebuilt", rebuild.log_name);
  }
  log.append_durably(std::string_view(rebuild.bytes).substr(rebuild.kept));
  log.close();
}

std::string rebuilt_log_note(std::string_view log_name) {
  return std::string(log_name) + ": the log rebuilt from its journal";
}

}  // namespace netlog
