// Files and directories made anew on the operator's behalf (tallynet init): never over
// anything that is already there. Every failure is a PlatformFault naming the fault and the
// path; a file that exists already is "file exists".
#pragma once
#include <string>
#include <string_view>

namespace console {

// Makes the directory unless it is one already; its parent must exist.
void make_directory(const std::string& path);

// Writes a new file with the bytes: whole or not at all, even across a crash, and never in
// place of an existing file, however late that file appeared.
void create_new_file(const std::string& path, std::string_view bytes);

}  // namespace console
