// The logs of the directory whose nets are all closed, kept in one small file (CLOSED.NTS),
// so that the start-up's offer and resume need open no file of a closed net. The file is a
// cache: a log it does not name is read and, found closed, added; a name whose log is gone is
// dropped; a file that is missing or not of this form is made anew from the logs. Each name
// is kept with its log's size and time of change, looked up without opening the log: a log
// that has changed since (one copied in under the same name) counts as not named. A net set
// up in a log takes the log's name out before its first line is written, and a net's close
// puts it in after the close is on disk, so that a stop at any point leaves the file naming
// no log whose net is open. Every replacement is atomic and made under the file's lock.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace netlog {

inline constexpr std::string_view closed_logs_file = "CLOSED.NTS";

// The names the file holds whose logs are as they were; nothing when it is missing or not of
// its form.
std::optional<std::set<std::string>> read_closed_logs(const console::Disk& disk);

// Writes the names when the file's lock can be taken at once and the file still holds what
// the names were made from (`as_read`, read before); false (nothing written) when another
// copy holds it or changed it meanwhile, or the disk refuses: the file is only a cache. A
// log found closed by reading is named with the version it had before it was read
// (`read_versions`), so that a net set up in it meanwhile shows as a change; one the file
// held keeps its stamp; any other is named with its version now.
bool write_closed_logs(const console::Disk& disk, const std::set<std::string>& names,
                       const std::optional<std::set<std::string>>& as_read,
                       const std::map<std::string, console::FileVersion>& read_versions = {});

// The log's net is closed: its name goes in, when the lock can be had.
void remember_closed_log(const console::Disk& disk, std::string_view log_name);

// A net is set up in the log: its name comes out before anything of the net is written. The
// lock is tried until it is had (another copy holds it for one replacement at most); a disk
// that refuses throws its fault.
void forget_closed_log(const console::Disk& disk, std::string_view log_name);

}  // namespace netlog
