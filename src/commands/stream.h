// tallynet stream [DIR] [--from SEQ]: the journal of the directory's newest open net on
// standard output, its header line first, then its events from SEQ on, each whole line as
// soon as the net has written it; it ends after the net's close, or when a newer net is set
// up there. It writes no file and takes no lock: the net runs on as if it were not there.
#pragma once
#include <string>
#include <vector>

#include "commands/subcommands.h"

namespace commands {

SubcommandResult stream_journal(const std::vector<std::string>& arguments);

}  // namespace commands
