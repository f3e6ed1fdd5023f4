/*
 * Exercises whole-file reading and atomic replacement on real files in a temporary directory,
 * comparing fault texts made of the path, a colon and the fault.
 */
#include "console/host_file.h"

#include <gtest/gtest.h>

#include "console/fatal_error.h"
#include "console/testing/fakes.h"

namespace console {
namespace {

using testing::TemporaryDirectory;

std::string fault_reading(const std::string& path, size_t limit) {
  try {
    read_host_file(path, limit);
  } catch (const PlatformFault& fault) {
    return fault.report();
  }
  // A text no fault report equals, so a read that wrongly succeeds fails the comparison.
  return "no fault";
}

TEST(HostFile, ReadsUpToItsLimitAndNamesTheFaultBeyondIt) {
  TemporaryDirectory directory;
  directory.write("roster.csv", std::string(100, 'x'));
  std::string path = (directory.path() / "roster.csv").string();
  EXPECT_EQ(read_host_file(path, 100), std::string(100, 'x'));
  // One byte below the file's length is the nearest limit that must throw; the exact length above
  // must pass.
  EXPECT_EQ(fault_reading(path, 99), path + ": file too large");
  std::string missing = (directory.path() / "missing.csv").string();
  EXPECT_EQ(fault_reading(missing, 100), missing + ": file not found");
}

TEST(HostFile, AnAtomicWriteReplacesTheFileAndLeavesNoCopyBehind) {
  TemporaryDirectory directory;
  directory.write("out.csv", "old contents\n");
  std::string path = (directory.path() / "out.csv").string();
  write_host_file_atomically(path, "new\r\n");
  EXPECT_EQ(directory.read("out.csv"), "new\r\n");
  // The rename moved the temporary file away, so its name must be gone.
  EXPECT_FALSE(directory.exists("out.csv.new"));

  std::string nowhere = (directory.path() / "no" / "out.csv").string();
  try {
    write_host_file_atomically(nowhere, "x");
    FAIL() << "wrote into a missing directory";
  } catch (const PlatformFault& fault) {
    // Opening the temporary file is what fails, yet the report names the target, without the
    // ".new" ending.
    EXPECT_EQ(fault.report(), nowhere + ": file not found");
  }
}

}  // namespace
}  // namespace console
