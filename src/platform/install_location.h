// Where the running program was installed: the folders beside its own, found from the path
// of its executable, so that the same build finds them under /usr, /usr/local or any
// prefix it was installed or packaged to.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The directory at that path below the install prefix (say "share/doc/tallynet/examples"),
// when the program runs from the prefix's bin directory and the directory is there.
std::optional<std::string> installed_directory(std::string_view below_prefix);

// The same for a program at `program` whose prefix keeps its programs in the folder
// `bin_folder`: the host's answer for the running program is this with its own path.
std::optional<std::string> installed_directory(const std::filesystem::path& program,
                                               std::string_view bin_folder,
                                               std::string_view below_prefix);

}  // namespace console
