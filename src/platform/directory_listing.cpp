#include "platform/directory_listing.h"

namespace console {
namespace {

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string listing_cell(const DirectoryEntry& entry) {
  size_t dot = entry.name.rfind('.');
  std::string base = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
  std::string cell =
      padded(base, 8) + "." + padded(extension, 3) + (entry.is_directory ? "<DIR> " : "      ");
  // A long name keeps the columns of the cells behind it in line.
  size_t cells = (cell.size() + listing_cell_width - 1) / listing_cell_width;
  return padded(cell, cells * listing_cell_width);
}

bool print_directory_listing(PrintChannel& out, const Disk& disk, std::string_view pattern) {
  auto entries = disk.list(pattern);
  if (entries.empty()) return false;
  if (out.column() != 1) out.end_line();
  for (const DirectoryEntry& entry : entries) out.text(listing_cell(entry));
  out.end_line();
  out.number(static_cast<long>(disk.free_bytes())).text("Bytes free").end_line();
  return true;
}

}  // namespace console
