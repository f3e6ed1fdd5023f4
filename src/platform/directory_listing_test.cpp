#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/memory_disk.h"

namespace console {
namespace {

// The free-space line: the number format (a blank, digits, a blank), then "Bytes free".
bool is_free_bytes_line(std::string_view line) {
  constexpr std::string_view tail = " Bytes free";
  if (line.size() < 2 + tail.size() || line.front() != ' ' || !line.ends_with(tail)) return false;
  std::string_view digits = line.substr(1, line.size() - 1 - tail.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(ListingCell, NameAndExtensionFilledToTheirColumnsInCellsOf18) {
  struct Case {
    std::string name;
    bool is_directory;
    std::string cell;
  };
  const std::vector<Case> cases = {
      {"N31ABC.DAT", false, "N31ABC  .DAT      "},
      {"N.DAT", false, "N       .DAT      "},
      {"N1234567.LOG", false, "N1234567.LOG      "},
      {"OLD.DAT", true, "OLD     .DAT<DIR> "},
      {"README", false, "README  .         "},
      {".DAT", false, "        .DAT      "},
      // Longer than 8.3: shown whole, in as many cells as it needs.
      {"N31ABCDEF.DAT", false, "N31ABCDEF.DAT      " + std::string(17, ' ')},
      {"N31ABCDEFGHIJKLMNOPQRSTUVWXYZ.DAT", true,
       "N31ABCDEFGHIJKLMNOPQRSTUVWXYZ.DAT<DIR> " + std::string(15, ' ')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listing_cell({c.name, c.is_directory}), c.cell) << c.name;
  }
}

TEST(DirectoryListing, FourCellsToALineThenTheFreeBytes) {
  testing::MemoryDisk directory;
  for (std::string name :
       {"N1.DAT", "N2.DAT", "N3.DAT", "N4.DAT", "N5LONGNAME.DAT", "N6.DAT", "N7.LOG"}) {
    directory.write(name, "x");
  }
  Disk& disk = directory;
  StringChannel out(80);
  out.text("AFTER SOMETHING");
  ASSERT_TRUE(print_directory_listing(out, disk, "*.DAT"));
  const std::string cell_of_n = "      .DAT      ";
  const std::string cells =
      "AFTER SOMETHING\r\n"
      "N1" +
      cell_of_n + "N2" + cell_of_n + "N3" + cell_of_n + "N4" + cell_of_n + "\r\nN5LONGNAME.DAT" +
      std::string(22, ' ') + "N6" + cell_of_n + "\r\n";
  ASSERT_EQ(out.bytes().substr(0, cells.size()), cells);
  // The free space changes while other programs write, so only its form is fixed here.
  std::string last_line = out.bytes().substr(cells.size());
  ASSERT_TRUE(last_line.ends_with("\r\n")) << last_line;
  EXPECT_TRUE(is_free_bytes_line(last_line.substr(0, last_line.size() - 2))) << last_line;
}

TEST(DirectoryListing, NoMatchingNamePrintsNothing) {
  testing::MemoryDisk directory;
  directory.write("n31abc.dat", "x");
  Disk& disk = directory;
  StringChannel out(80);
  EXPECT_FALSE(print_directory_listing(out, disk, "*.DAT"));
  EXPECT_EQ(out.bytes(), "");
}

}  // namespace
}  // namespace console
