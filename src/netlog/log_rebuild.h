// A net's log rebuilt from its journal, when the log is missing or holds fewer of the net's
// lines than every event but the last wrote: a journal alone (a follower's mirror, a copy
// saved alone) is then enough to carry the net on. Nothing here writes a file.
#pragma once
#include <string>
#include <vector>

#include "console/disk.h"

namespace netlog {

struct LogRebuild {
  std::string log_name;
  std::string bytes;  // what the log is to hold
};

// The logs of the directory's journals that are to be rebuilt. A log whose lines differ from
// what its journal wrote, or whose earlier nets are in no journal, is left for resume to
// report.
std::vector<LogRebuild> logs_to_rebuild(const console::Disk& disk);

}  // namespace netlog
