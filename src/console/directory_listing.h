// The directory listing of the working directory: each matching name in an 18-column cell
// (name blank-filled to 8, a dot, extension blank-filled to 3, "<DIR> " or six blanks), four
// cells to an 80-column line, then the free space as "<number>Bytes free".
#pragma once
#include <string>
#include <string_view>

#include "console/disk.h"
#include "console/print_channel.h"

namespace console {

// The 18-column cell of one directory entry.
std::string listing_cell(const DirectoryEntry& entry);

// Prints the listing of the names matching the pattern, starting on a new line; false (and
// nothing printed) when no name matches, which the caller handles.
bool print_directory_listing(PrintChannel& out, const Disk& disk, std::string_view pattern);

}  // namespace console
