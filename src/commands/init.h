// tallynet init: a working directory made ready for the program, with the example's
// configuration file and, when asked, the example member file.
#pragma once
#include <string>
#include <vector>

namespace commands {

// Writes TALLYNET.CFG (and with_example N31ABC.DAT) into the directory, made when it is
// missing. When any of them exists already, nothing is written and a CommandFault names it.
// Gives the paths written, in order.
std::vector<std::string> init_directory(const std::string& directory, bool with_example);

}  // namespace commands
