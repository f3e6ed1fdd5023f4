#include "console/directory_listing.h"

namespace console {
namespace {

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string listing_cell(const DirectoryEntry& entry) {
  size_t dot = entry.name.rfind('.');
  std::string base = dot == std::string::npos || dot == 0 ? entry.name : entry.name.substr(0, dot);
  std::string extension = base.size() == entry.name.size() ? "" : entry.name.substr(dot + 1);
  return padded(base, 8) + "." + padded(extension, 3) + (entry.is_directory ? "<DIR> " : "      ");
}

bool print_directory_listing(PrintChannel& out, const Disk& disk, std::string_view pattern) {
  auto entries = disk.list(pattern);
  if (entries.empty()) return false;
  // Column 1 means nothing stands on the line yet; ending it then would print a blank line.
  if (out.column() != 1) out.end_line();
  for (const DirectoryEntry& entry : entries) out.text(listing_cell(entry));
  out.end_line();
  out.number(static_cast<long>(disk.free_bytes())).text("Bytes free").end_line();
  return true;
}

}  // namespace console
