// tallynet init: a working directory made ready for the program, with the example's
// configuration file and, when asked, the example member file.
#pragma once
#include <string>
#include <vector>

namespace commands {

// The paths written and the paths kept because a file was there, each in order.
struct InitResult {
  std::vector<std::string> written;
  std::vector<std::string> kept;
};

// Writes TALLYNET.CFG (and with_example N31ABC.DAT) into the directory, made when it is
// missing, each unless a file of its name exists already: that one is kept as it is. When
// every one exists, nothing is written and a CommandFault names the first.
InitResult init_directory(const std::string& directory, bool with_example);

}  // namespace commands
