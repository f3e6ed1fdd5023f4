#include "netlog/resume.h"

#include <algorithm>
#include <variant>

#include "netlog/closed_logs.h"
#include "netlog/log_records.h"
#include "platform/fatal_error.h"

namespace netlog {
namespace {

// The log bytes each event writes, the events replayed from a fresh state.
struct Replay {
  NetState state;
  std::string bytes;
  size_t before_last = 0;  // the bytes written by every event but the last
  int check_ins = 0;
};

Replay replay(const JournalNet& net) {
  Replay r;
  r.state.net = net.header.net;
  console::StringChannel out;
  for (const Event& event : net.events) {
    // Taken before each event, so the loop leaves the size without the last event's lines. Events
    // writing 100, 40 and 30 bytes give before_last 140 and 170 bytes in all.
    r.before_last = out.bytes().size();
    if (std::holds_alternative<CheckIn>(event)) ++r.check_ins;
    apply_and_log(r.state, event, &out);
  }
  r.bytes = out.bytes();
  return r;
}

// Where the log's lines of the net and the replay's differ: `same` bytes from the first are
// alike, of the `expected` the replay wrote.
std::string mismatch_fault(std::string_view journal_name, std::string_view tail,
                           std::size_t expected, std::size_t same) {
  if (same == expected)
    return std::string(journal_name) +
           " does not match the log: the log holds lines the journal lacks";
  long line = 1;
  for (size_t i = 0; i < same; ++i)
    if (tail[i] == '\n') ++line;
  if (same == tail.size())
    return std::string(journal_name) + " does not match the log: the log lacks the lines of " +
           "more than the journal's last event, from the net's line " + std::to_string(line);
  return std::string(journal_name) + " does not match the log: the net's line " +
         std::to_string(line) + " differs";
}

}  // namespace

NetMatch match_net(const JournalNet& net, std::string_view log_lines,
                   std::string_view journal_file) {
  Replay r = replay(net);
  NetMatch match{std::move(r.state), {}, r.check_ins, {}};
  std::string_view expected = r.bytes;
  match.fault = log_mismatch(journal_file, log_lines, expected, r.before_last);
  if (match.fault.empty()) match.missing_log_lines = std::string(expected.substr(log_lines.size()));
  return match;
}

std::string log_mismatch(std::string_view journal_file, std::string_view log_lines,
                         std::string_view expected, std::size_t before_last) {
  std::size_t same = 0;
  while (same < log_lines.size() && same < expected.size() && log_lines[same] == expected[same])
    ++same;
  return log_mismatch(journal_file, log_lines, expected.size(), same, before_last);
}

std::string log_mismatch(std::string_view journal_file, std::string_view log_lines,
                         std::size_t expected, std::size_t same, std::size_t before_last) {
  same = std::min(same, log_lines.size());
  if (log_lines.size() > expected || same < log_lines.size() || log_lines.size() < before_last)
    return mismatch_fault(journal_file, log_lines, expected, same);
  return {};
}

ResumeCheck plan_resume(std::string_view log_name, std::string_view log_bytes,
                        std::optional<std::string_view> journal) {
  const std::string journal_file = journal_name(log_name);
  const std::string log(log_name);
  if (!journal)
    return {{}, log + " has no journal (" + journal_file + "): its net cannot be resumed"};
  JournalReading reading = read_journal(*journal);
  if (!reading.ok()) return {{}, journal_file + ": " + reading.fault};
  const JournalNet& net = reading.nets.back();
  if (net.header.net.log_file_name != log_name)
    return {{},
            journal_file + " is the journal of another net's log (" + net.header.net.log_file_name +
                ")"};
  if (net.header.log_offset > log_bytes.size())
    return {{}, journal_file + " does not match the log: the log is shorter than the journal says"};
  NetMatch match = match_net(net, log_bytes.substr(net.header.log_offset), journal_file);
  if (!match.fault.empty()) return {{}, match.fault};
  // A line torn inside the journal's write is an event the log never got; the one before it
  // reached the log before the torn one was begun.
  if (!reading.torn.empty() && !match.missing_log_lines.empty())
    return {{}, journal_file + ": line " + std::to_string(reading.torn_line) +
                    ": cut short (no line end), and the log lacks the lines of the event before it"};
  if (match.state.closed && match.missing_log_lines.empty()) return {{}, log + ": the net is closed"};
  bool closed = match.state.closed;
  std::string last_dtg;
  for (auto event = net.events.rbegin(); event != net.events.rend() && last_dtg.empty(); ++event)
    if (std::optional<std::string_view> dtg = dtg_of(*event)) last_dtg = *dtg;
  ResumePlan plan{log,
                  net.header,
                  std::move(match.state),
                  static_cast<long>(net.events.size()),
                  std::move(match.missing_log_lines),
                  match.check_ins,
                  closed,
                  std::move(reading.torn),
                  reading.whole_size,
                  log_bytes.size(),
                  journal->size(),
                  std::move(last_dtg)};
  return {std::move(plan), {}};
}

ResumeCheck check_resume(const console::Disk& disk, std::string_view log_name) {
  try {
    std::string log = disk.read_all(log_name, resume_read_limit);
    std::string journal_file = journal_name(log_name);
    if (!disk.exists(journal_file)) return plan_resume(log_name, log, std::nullopt);
    std::string journal = disk.read_all(journal_file, resume_read_limit);
    return plan_resume(log_name, log, journal);
  } catch (const console::PlatformFault& fault) {
    return {{}, fault.report()};
  }
}

bool last_net_open(std::string_view log) {
  constexpr std::string_view header_line = "NET DESIGNATOR - ";
  // The leading line feed ties the search to the start of a line. A header at the log's very first
  // byte has none before it, so it is tested apart.
  size_t header = log.rfind(std::string("\n") + std::string(header_line));
  if (header == std::string_view::npos) {
    if (!log.starts_with(header_line)) return false;
    header = 0;
  }
  return log.find("\n* NET CLOSED ", header) == std::string_view::npos;
}

long long setup_order(const ResumePlan& plan) {
  const console::ClockReading& t = plan.header.net.setup_time;
  return ((console::calendar_hour(t) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

namespace {

// True when the journal beside the log holds an open net of the log whose lines the log
// lacks (lost, the log emptied): the log is to be rebuilt, not taken for closed. A log that
// holds other lines after where the net begins is not the net's.
bool log_lacks_open_net(const std::optional<std::string>& journal, std::string_view log,
                        const std::string& log_name) {
  if (!journal) return false;
  JournalReading reading = read_journal(*journal);
  if (!reading.ok() || reading.nets.empty()) return false;
  const JournalNet& net = reading.nets.back();
  if (net.header.net.log_file_name != log_name ||
      std::any_of(net.events.begin(), net.events.end(),
                  [](const Event& e) { return std::holds_alternative<NetClosed>(e); }))
    return false;
  if (net.header.log_offset > log.size()) return true;
  std::string_view held = log.substr(net.header.log_offset);
  const std::string lines = replay(net).bytes;
  return held.size() < lines.size() && std::string_view(lines).starts_with(held);
}

// The log's net as its files show it; nothing when its last net is closed (closed is then
// set) or the log does not read (it is not a log the program wrote).
std::optional<OpenNet> open_net_of(const console::Disk& disk, const std::string& log_name,
                                   bool& closed) {
  closed = false;
  std::string log;
  try {
    log = disk.read_all(log_name, resume_read_limit);
  } catch (const console::PlatformFault&) {
    return std::nullopt;
  }
  OpenNet net;
  net.log_name = log_name;
  net.has_journal = disk.exists(journal_name(log_name));
  std::optional<std::string> journal;
  try {
    if (net.has_journal) journal = disk.read_all(journal_name(log_name), resume_read_limit);
    net.check = plan_resume(log_name, log, journal);
  } catch (const console::PlatformFault& fault) {
    net.check = {{}, fault.report()};
  }
  // A journal ahead of its log by a set-up shows the net open where the log does not yet.
  if (!net.check.plan && !last_net_open(log) && !log_lacks_open_net(journal, log, log_name)) {
    closed = true;
    return std::nullopt;
  }
  if (net.check.plan) {
    net.setup_order = setup_order(*net.check.plan);
  } else if (journal) {
    net.log_bytes = std::move(log);
    net.journal_bytes = std::move(journal);
  }
  return net;
}

}  // namespace

const OpenNet* OpenNets::damaged() const {
  for (const OpenNet& net : nets)
    if (!net.check.plan && net.has_journal) return &net;
  return nullptr;
}

const OpenNet* OpenNets::newest() const {
  const OpenNet* newest = nullptr;
  for (const OpenNet& net : nets) {
    if (net.check.plan && net.check.plan->closed) continue;
    if (!newest || net.setup_order > newest->setup_order) newest = &net;
  }
  return newest;
}

std::vector<const OpenNet*> OpenNets::closed_in_journal() const {
  std::vector<const OpenNet*> closed;
  for (const OpenNet& net : nets)
    if (net.check.plan && net.check.plan->closed) closed.push_back(&net);
  return closed;
}

OpenNets find_open_nets(const console::Disk& disk) {
  OpenNets found;
  found.closed_logs_read = read_closed_logs(disk);
  const std::optional<std::set<std::string>>& known = found.closed_logs_read;
  const std::set<std::string> none;
  const std::set<std::string>& names_known = known ? *known : none;
  auto next_known = names_known.begin(), known_end = names_known.end();
  // One listing for the logs and the journals: a year of nets is a long directory.
  for (const console::DirectoryEntry& entry : disk.list("*")) {
    if (entry.is_directory) continue;
    if (entry.name.ends_with(".JNL")) found.journals.push_back(entry.name);
    if (!entry.name.ends_with(".LOG")) continue;
    // A log known closed is not opened at all. The listing is sorted as the names are.
    while (next_known != known_end && *next_known < entry.name) ++next_known;
    if (next_known != known_end && *next_known == entry.name) {
      found.closed_logs.insert(found.closed_logs.end(), entry.name);
      continue;
    }
    // Taken before the log is read: a net set up in it after that is a change.
    std::optional<console::FileVersion> version = disk.version(entry.name);
    bool closed = false;
    if (std::optional<OpenNet> net = open_net_of(disk, entry.name, closed))
      found.nets.push_back(std::move(*net));
    if (closed) {
      found.closed_logs.insert(found.closed_logs.end(), entry.name);
      found.closed_logs_changed = true;
      if (version) found.closed_log_versions.emplace(entry.name, *version);
    }
  }
  if (known && known->size() != found.closed_logs.size()) found.closed_logs_changed = true;
  // A directory without closed logs gets no file naming none.
  if (!known && found.closed_logs.empty()) found.closed_logs_changed = false;
  return found;
}

void name_closed_logs(const console::Disk& disk, const OpenNets& found) {
  if (found.closed_logs_changed)
    write_closed_logs(disk, found.closed_logs, found.closed_logs_read, found.closed_log_versions);
}

std::optional<std::string> newest_open_log(const console::Disk& disk) {
  OpenNets nets = find_open_nets(disk);
  const OpenNet* newest = nets.newest();
  if (!newest) return std::nullopt;
  return newest->log_name;
}

}  // namespace netlog
