#include "netlog/closed_logs.h"

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/fatal_error.h"

namespace netlog {
namespace {

// Each line after the tag: the log's stamp when it was found closed (size, time of change,
// file), then its name ("12345 1767225600000000000 917 N1210086.LOG").
constexpr std::string_view tag = "tallynet-closed-logs 2";
constexpr std::string_view in_use = "in use by another copy of the program";

// The names the file holds, each with its log's stamp when it was found closed.
using Entries = std::map<std::string, console::FileVersion, std::less<>>;

std::string bytes_of(const Entries& entries) {
  std::string bytes(tag);
  bytes += '\n';
  for (const auto& [name, stamp] : entries) {
    bytes.append(std::to_string(stamp.size)).append(1, ' ');
    bytes.append(std::to_string(stamp.changed)).append(1, ' ');
    bytes.append(std::to_string(stamp.file)).append(1, ' ');
    bytes.append(name).append(1, '\n');
  }
  return bytes;
}

// Takes the number up to the next blank off the line; false when there is none.
template <typename Number>
bool take_number(std::string_view& line, Number& value) {
  size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string_view::npos) return false;
  auto [end, error] = std::from_chars(line.data(), line.data() + blank, value);
  if (error != std::errc() || end != line.data() + blank) return false;
  line.remove_prefix(blank + 1);
  return true;
}

// "SIZE CHANGED FILE NAME": the name and its stamp; false when the line is not of that form.
bool parse_line(std::string_view line, std::string& name, console::FileVersion& stamp) {
  if (!take_number(line, stamp.size) || !take_number(line, stamp.changed) ||
      !take_number(line, stamp.file))
    return false;
  name = line;
  return console::is_safe_file_name(name);
}

std::unique_ptr<console::FileLock> try_lock(const console::Disk& disk) {
  try {
    return disk.lock_for_edit(closed_logs_file);
  } catch (const console::PlatformFault&) {
    return nullptr;
  }
}

// The file's lines: each name with the stamp it was named by, and the version its log has
// now (nothing for one that is gone). Nothing when the file is missing or not of its form.
struct Listed {
  std::vector<std::string> names;
  std::vector<console::FileVersion> stamps;
  std::vector<std::optional<console::FileVersion>> now;
  // A log changed since it was found closed (a copy put in under its name, a net set up
  // by a program that did not know of this file) is not known closed: it is read again.
  // One that is gone stays known: no copy stands there.
  bool known(std::size_t i) const { return !now[i] || *now[i] == stamps[i]; }
};

std::optional<Listed> read_listed(const console::Disk& disk) {
  std::string bytes;
  try {
    if (disk.kind(closed_logs_file) != console::FileKind::regular) return std::nullopt;
    bytes = disk.read_all(closed_logs_file);
  } catch (const console::PlatformFault&) {
    return std::nullopt;
  }
  if (bytes.compare(0, tag.size() + 1, std::string(tag) + "\n") != 0 || bytes.back() != '\n')
    return std::nullopt;
  Listed listed;
  for (std::size_t at = tag.size() + 1; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    std::string& name = listed.names.emplace_back();
    console::FileVersion& stamp = listed.stamps.emplace_back();
    if (!parse_line(std::string_view(bytes).substr(at, end - at), name, stamp)) return std::nullopt;
    at = end + 1;
  }
  listed.now = disk.versions(listed.names);
  return listed;
}

// The entries whose logs are as they were found closed, or gone.
std::optional<Entries> read_entries(const console::Disk& disk) {
  std::optional<Listed> listed = read_listed(disk);
  if (!listed) return std::nullopt;
  Entries known;
  for (std::size_t i = 0; i < listed->names.size(); ++i)
    if (listed->known(i))
      known.emplace_hint(known.end(), std::move(listed->names[i]), listed->stamps[i]);
  return known;
}

std::set<std::string> names_of(const Entries& entries) {
  std::set<std::string> names;
  for (const auto& entry : entries) names.insert(names.end(), entry.first);
  return names;
}

}  // namespace

std::optional<std::set<std::string>> read_closed_logs(const console::Disk& disk) {
  std::optional<Listed> listed = read_listed(disk);
  if (!listed) return std::nullopt;
  std::set<std::string> names;
  for (std::size_t i = 0; i < listed->names.size(); ++i)
    if (listed->known(i)) names.insert(names.end(), std::move(listed->names[i]));
  return names;
}

bool write_closed_logs(const console::Disk& disk, const std::set<std::string>& names,
                       const std::optional<std::set<std::string>>& as_read,
                       const std::map<std::string, console::FileVersion>& read_versions) {
  try {
    bool existed = disk.exists(closed_logs_file);
    std::unique_ptr<console::FileLock> lock = try_lock(disk);
    if (existed && !lock) return false;
    // Another copy changed it meanwhile (a name taken out for a net set up): that stands.
    std::optional<Entries> held = read_entries(disk);
    if ((held ? std::optional(names_of(*held)) : std::nullopt) != as_read) return false;
    // A name the file holds keeps the stamp it was checked by; a log found closed by reading
    // takes the version it had before it was read, so that a net set up in it since (by a
    // copy that found no name to take out) shows as a change.
    Entries entries;
    std::vector<std::string> unstamped;
    for (const std::string& name : names) {
      auto read = read_versions.find(name);
      if (held && held->count(name))
        entries.emplace(name, held->find(name)->second);
      else if (read != read_versions.end())
        entries.emplace(name, read->second);
      else
        unstamped.push_back(name);
    }
    std::vector<std::optional<console::FileVersion>> now = disk.versions(unstamped);
    for (std::size_t i = 0; i < unstamped.size(); ++i)
      entries.emplace(unstamped[i], now[i].value_or(console::FileVersion{}));
    disk.replace_atomically(closed_logs_file, bytes_of(entries));
    return true;
  } catch (const console::PlatformFault&) {
    return false;
  }
}

void remember_closed_log(const console::Disk& disk, std::string_view log_name) {
  try {
    // Read under the lock: a name another copy took out meanwhile is not put back.
    std::unique_ptr<console::FileLock> lock = try_lock(disk);
    std::optional<Entries> entries = read_entries(disk);
    // A missing file stays missing: the next start-up makes it from every log.
    if (!lock || !entries || entries->count(log_name)) return;
    entries->emplace(std::string(log_name),
                     disk.version(log_name).value_or(console::FileVersion{}));
    disk.replace_atomically(closed_logs_file, bytes_of(*entries));
  } catch (const console::PlatformFault&) {
  }
}

void forget_closed_log(const console::Disk& disk, std::string_view log_name) {
  for (int attempt = 0; attempt < 100000; ++attempt) {
    std::unique_ptr<console::FileLock> lock;
    try {
      lock = disk.lock_for_edit(closed_logs_file);
    } catch (const console::PlatformFault& fault) {
      if (fault.fault() != in_use) throw;
      continue;
    }
    std::optional<Entries> entries = read_entries(disk);
    if (!entries || entries->erase(std::string(log_name)) == 0) return;
    disk.replace_atomically(closed_logs_file, bytes_of(*entries));
    return;
  }
  // Held all that time: the file cannot be trusted, so it is made empty (made anew later).
  disk.replace_atomically(closed_logs_file, "");
}

}  // namespace netlog
