#include "platform/new_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/testing/fakes.h"

namespace console {
namespace {

using testing::TemporaryDirectory;

std::string fault_creating(const std::string& path, std::string_view bytes) {
  try {
    create_new_file(path, bytes);
  } catch (const PlatformFault& fault) {
    return fault.report();
  }
  return "no fault";
}

// Only the file itself is left in the directory: no temporary copy of a write.
std::vector<std::string> names_in(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NewFiles, ANewFileIsWrittenWholeAndNeverOverAnExistingOne) {
  TemporaryDirectory directory;
  std::string path = (directory.path() / "TALLYNET.CFG").string();
  EXPECT_EQ(fault_creating(path, "0,14,1\r\n"), "no fault");
  EXPECT_EQ(directory.read("TALLYNET.CFG"), "0,14,1\r\n");

  EXPECT_EQ(fault_creating(path, "1,2,3\r\n"), path + ": file exists");
  EXPECT_EQ(directory.read("TALLYNET.CFG"), "0,14,1\r\n");
  std::filesystem::create_directory(directory.path() / "sub");
  std::string over_directory = (directory.path() / "sub").string();
  EXPECT_EQ(fault_creating(over_directory, "x"), over_directory + ": file exists");
  std::string nowhere = (directory.path() / "missing" / "N31ABC.DAT").string();
  EXPECT_EQ(fault_creating(nowhere, "x"), nowhere + ": file not found");
  EXPECT_EQ(names_in(directory.path()), (std::vector<std::string>{"TALLYNET.CFG", "sub"}));
}

TEST(NewFiles, ADirectoryIsMadeOnceAndAFileInItsPlaceIsNamed) {
  TemporaryDirectory directory;
  std::string net = (directory.path() / "net").string();
  make_directory(net);
  make_directory(net);
  EXPECT_TRUE(std::filesystem::is_directory(net));
  directory.write("plain", "x");
  std::string plain = (directory.path() / "plain").string();
  std::string below_plain = plain + "/net";
  for (const std::string& path : {plain, below_plain}) {
    try {
      make_directory(path);
      ADD_FAILURE() << path << " was made";
    } catch (const PlatformFault& fault) {
      EXPECT_EQ(fault.report(), path + ": not a directory");
    }
  }
}

}  // namespace
}  // namespace console
