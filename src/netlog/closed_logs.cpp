#include "netlog/closed_logs.h"

#include <charconv>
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

// The names with the stamps their logs have now (all 0 for a log that is not there).
std::string bytes_of(const console::Disk& disk, const std::set<std::string>& names) {
  std::vector<std::string> listed(names.begin(), names.end());
  std::vector<std::optional<console::FileVersion>> stamps = disk.versions(listed);
  std::string bytes(tag);
  bytes += '\n';
  for (std::size_t i = 0; i < listed.size(); ++i) {
    console::FileVersion stamp = stamps[i].value_or(console::FileVersion{});
    bytes.append(std::to_string(stamp.size)).append(1, ' ');
    bytes.append(std::to_string(stamp.changed)).append(1, ' ');
    bytes.append(std::to_string(stamp.file)).append(1, ' ');
    bytes.append(listed[i]).append(1, '\n');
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

}  // namespace

std::optional<std::set<std::string>> read_closed_logs(const console::Disk& disk) {
  std::string bytes;
  try {
    if (disk.kind(closed_logs_file) != console::FileKind::regular) return std::nullopt;
    bytes = disk.read_all(closed_logs_file);
  } catch (const console::PlatformFault&) {
    return std::nullopt;
  }
  if (bytes.compare(0, tag.size() + 1, std::string(tag) + "\n") != 0 || bytes.back() != '\n')
    return std::nullopt;
  std::vector<std::string> names;
  std::vector<console::FileVersion> stamps;
  for (std::size_t at = tag.size() + 1; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    std::string& name = names.emplace_back();
    console::FileVersion& stamp = stamps.emplace_back();
    if (!parse_line(std::string_view(bytes).substr(at, end - at), name, stamp)) return std::nullopt;
    at = end + 1;
  }
  // A log changed since it was found closed (a copy put in under its name, a net set up
  // by a program that did not know of this file) is not known closed: it is read again.
  // One that is gone stays known: no copy stands there.
  std::vector<std::optional<console::FileVersion>> now = disk.versions(names);
  std::set<std::string> known;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!now[i] || *now[i] == stamps[i]) known.insert(known.end(), std::move(names[i]));
  return known;
}

bool write_closed_logs(const console::Disk& disk, const std::set<std::string>& names,
                       const std::optional<std::set<std::string>>& as_read) {
  try {
    bool existed = disk.exists(closed_logs_file);
    std::unique_ptr<console::FileLock> lock = try_lock(disk);
    if (existed && !lock) return false;
    // Another copy changed it meanwhile (a name taken out for a net set up): that stands.
    if (read_closed_logs(disk) != as_read) return false;
    disk.replace_atomically(closed_logs_file, bytes_of(disk, names));
    return true;
  } catch (const console::PlatformFault&) {
    return false;
  }
}

void remember_closed_log(const console::Disk& disk, std::string_view log_name) {
  try {
    // Read under the lock: a name another copy took out meanwhile is not put back.
    std::unique_ptr<console::FileLock> lock = try_lock(disk);
    std::optional<std::set<std::string>> names = read_closed_logs(disk);
    // A missing file stays missing: the next start-up makes it from every log.
    if (!lock || !names || !names->insert(std::string(log_name)).second) return;
    disk.replace_atomically(closed_logs_file, bytes_of(disk, *names));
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
    std::optional<std::set<std::string>> names = read_closed_logs(disk);
    if (!names || names->erase(std::string(log_name)) == 0) return;
    disk.replace_atomically(closed_logs_file, bytes_of(disk, *names));
    return;
  }
  // Held all that time: the file cannot be trusted, so it is made empty (made anew later).
  disk.replace_atomically(closed_logs_file, "");
}

}  // namespace netlog
