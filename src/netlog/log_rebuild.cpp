#include "netlog/log_rebuild.h"

#include <optional>

#include "console/fatal_error.h"
#include "console/print_channel.h"
#include "netlog/journal.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"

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

std::optional<LogRebuild> rebuild_for(const console::Disk& disk, const std::string& journal) {
  JournalReading reading = read_journal(disk.read_all(journal, resume_read_limit));
  if (!reading.ok()) return std::nullopt;
  const JournalNet& net = reading.nets.back();
  const std::string& log_name = net.header.net.log_file_name;
  if (!console::is_safe_file_name(log_name) || journal_name(log_name) != journal)
    return std::nullopt;
  std::string log = disk.exists(log_name) ? disk.read_all(log_name, resume_read_limit) : "";
  if (log.size() < net.header.log_offset) return std::nullopt;
  std::string_view tail = std::string_view(log).substr(net.header.log_offset);
  // A log that lacks at most its last event's lines is resume's to complete.
  if (match_net(net, tail, journal).fault.empty()) return std::nullopt;
  std::string lines = log_lines_of(net);
  if (tail.size() >= lines.size() || std::string_view(lines).substr(0, tail.size()) != tail)
    return std::nullopt;
  return LogRebuild{log_name, log.substr(0, net.header.log_offset) + lines};
}

}  // namespace

std::vector<LogRebuild> logs_to_rebuild(const console::Disk& disk) {
  std::vector<LogRebuild> rebuilds;
  for (const console::DirectoryEntry& entry : disk.list("*.JNL")) {
    if (entry.is_directory) continue;
    try {
      if (std::optional<LogRebuild> rebuild = rebuild_for(disk, entry.name))
        rebuilds.push_back(std::move(*rebuild));
    } catch (const console::PlatformFault&) {
      // A journal that cannot be read is resume's to report.
    }
  }
  return rebuilds;
}

}  // namespace netlog
