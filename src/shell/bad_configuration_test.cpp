// Bad configuration files: each case gives the colours or a fault naming the file, never a
// crash, a hang or a spin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "platform/disk.h"
#include "platform/fatal_error.h"
#include "shell/configuration.h"

namespace {


// Folds both results into one string, so that a table row can expect either colours such as "14 on
// 1" or a fault's report. Only a PlatformFault is caught; any other exception leaves the helper
// and fails the test.
std::string configuration_outcome(const std::string& bytes) {
  console::testing::MemoryDisk directory;
  directory.write("TALLYNET.CFG", bytes);
  console::Disk& disk = directory;
  try {
    shell::Colours colours = shell::read_configuration(disk);
    return std::to_string(colours.foreground) + " on " + std::to_string(colours.background);
  } catch (const console::PlatformFault& fault) {
    return fault.report();
  }
}

TEST(BadConfigurationFiles, GiveTheColoursOrANamedFault) {
  struct Case {
    std::string what;
    std::string bytes;
    std::string expected;
  };
  // The first number colours nothing, yet it must fit 16 bits, so 99999999999 is refused even with
  // good colours behind it. The 5000 blanks outrun the 4096 bytes that are read, so the reader
  // meets its end before the 0. NUL bytes do not count as blanks: they give an illegal value, not
  // the end of input.
  const std::vector<Case> cases = {
      {"text", "BLUE,YELLOW,RED\r\n", "TALLYNET.CFG: illegal value"},
      {"a huge first number", "99999999999,14,1\r\n", "TALLYNET.CFG: illegal value"},
      {"a huge colour", "0,1E40,1\r\n", "TALLYNET.CFG: illegal value"},
      {"a number of 300 digits", std::string(300, '9') + ",14,1", "TALLYNET.CFG: illegal value"},
      {"tabs do not separate numbers", "0\t14\t1\r\n", "TALLYNET.CFG: input past end"},
      {"one number", "0\r\n", "TALLYNET.CFG: input past end"},
      {"two numbers", "0,14\r\n", "TALLYNET.CFG: input past end"},
      {"four numbers", "0,14,1,7\r\n", "14 on 1"},
      {"the numbers behind 4096 blanks", std::string(5000, ' ') + "0,14,1",
       "TALLYNET.CFG: input past end"},
      {"NUL bytes", std::string(100000, '\0'), "TALLYNET.CFG: illegal value"},
  };
  for (const auto& c : cases) EXPECT_EQ(configuration_outcome(c.bytes), c.expected) << c.what;
}

}  // namespace
