// The directory listing of the working directory: each matching name in an 18-column cell
// (name blank-filled to 8, a dot, extension blank-filled to 3, "<DIR> " or six blanks), four
// cells to an 80-column line, then the free space as "<number>Bytes free". A name longer
// than 8.3 is shown whole, in as many cells as it needs.
#pragma once
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "text/print_channel.h"

namespace console {

inline constexpr size_t listing_cell_width = 18;

// The cell of one directory entry: 18 columns, or a multiple of 18 for a long name.
std::string listing_cell(const DirectoryEntry& entry);

// Prints the listing of the names matching the pattern, starting on a new line; false (and
// nothing printed) when no name matches, which the caller handles. A directory that cannot
// be read throws its fault before anything is printed.
bool print_directory_listing(PrintChannel& out, const Disk& disk, std::string_view pattern);

}  // namespace console
