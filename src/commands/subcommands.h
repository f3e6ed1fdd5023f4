// The subcommands: init, export-members, import-members and report, each run over real files
// in the current directory and the paths given.
#pragma once
#include <string>
#include <vector>

namespace commands {

struct SubcommandResult {
  int status = 0;       // 0 done, 1 refused or failed, 2 called wrongly
  std::string message;  // for standard error, without the program's name
  bool reader_gone = false;  // standard output's reader went away before all was written
};

// Runs the subcommand named by the first argument with the ones behind it.
SubcommandResult run_subcommand(const std::vector<std::string>& arguments);

}  // namespace commands
