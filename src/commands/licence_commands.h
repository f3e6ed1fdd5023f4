// import-licences and lookup: the licence database built from the authorities' files, and
// a callsign's licence shown from it.
#pragma once
#include <string>
#include <vector>

#include "commands/subcommands.h"

namespace commands {

SubcommandResult import_licences(const std::vector<std::string>& arguments);
SubcommandResult lookup(const std::vector<std::string>& arguments);


}  // namespace commands
