// A net's log rebuilt from its journal, when the log is missing or holds fewer of the net's
// lines than every event but the last wrote: a journal alone (a follower's mirror, a copy
// saved alone) is then enough to carry the net on. Only write_rebuilt_log writes a file, and
// only at the log's end.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "netlog/journal.h"
#include "netlog/resume.h"
#include "platform/disk.h"

namespace netlog {

struct LogRebuild {
  std::string log_name;
  std::string bytes;       // what the log is to hold
  std::uint64_t kept = 0;  // how many of them the log holds now: the rest is appended
  std::string journal;     // the journal's bytes it was made from
};

// The logs of the directory's journals that are to be rebuilt; the logs the file of closed
// logs names are not looked at. A log whose lines differ from what its journal wrote, or
// whose earlier nets are in no journal, is left for resume to report.
std::vector<LogRebuild> logs_to_rebuild(const console::Disk& disk);
// As above, the closed logs given (as the start-up has just read them).
std::vector<LogRebuild> logs_to_rebuild(const console::Disk& disk,
                                        const std::set<std::string>& closed);

// The logs to rebuild among the open nets just found, their journals as listed with the
// logs: a log read with its journal and found to match it is not read again. The nets'
// checks then stand for the logs as they will be once rebuilt: a rebuilt log's plan takes
// the place of the fault its log gave, or is added for a log that is gone.
std::vector<LogRebuild> plan_rebuilt_logs(const console::Disk& disk, OpenNets& found);

// The log's bytes from the nets of a journal read whole, from the first net of the log as
// it now stands (a log emptied and written again starts its nets at offset 0 again; the
// journal's nets before that are of a log that is gone), which begins at `offset`. A torn
// last line, an event the log never got, is not among them. Nothing when the nets' offsets
// leave room for lines the journal lacks.
struct JournalLog {
  std::uint64_t offset = 0;
  std::string bytes;
};
std::optional<JournalLog> log_of_journal(const JournalReading& reading);

// Appends what the log lacks under the log's lock and syncs it, so that a copy holding the
// log (a running net, a follower's mirror) refuses instead of losing its lines; a log that
// changed since it was read is not written ("changed while it was rebuilt"). Throws the fault.
void write_rebuilt_log(const console::Disk& disk, const LogRebuild& rebuild);

// What the operator is told of a log rebuilt: "N1210086.LOG: the log rebuilt from its journal".
std::string rebuilt_log_note(std::string_view log_name);

}  // namespace netlog
