#include "shell/configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/testing/fakes.h"
#include "platform/fatal_error.h"

namespace shell {
namespace {

// The colours read from a configuration file of these bytes, or the report of its fault.
std::string outcome(const std::string* bytes) {
  console::testing::MemoryDisk directory;
  // A null pointer leaves the disk without the file, while an empty string writes an empty file.
  // The two must stay apart: the first is "file not found", the second "input past end".
  if (bytes != nullptr) directory.write("TALLYNET.CFG", *bytes);
  console::Disk& disk = directory;
  try {
    Colours colours = read_configuration(disk);
    return std::to_string(colours.foreground) + " on " + std::to_string(colours.background);
  } catch (const console::PlatformFault& fault) {
    return fault.report();
  }
}

// Lets the tables pass their strings directly; the pointer is used only during the call.
std::string outcome(const std::string& bytes) { return outcome(&bytes); }

TEST(ReadConfiguration, TheSecondNumberIsTheForegroundAndTheThirdTheBackground) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // Commas, blanks and line ends all separate the numbers. Halves go to the even neighbour: 14.5
  // gives 14, 15.5 gives 16 and 0.5 gives 0. 1.4E1 is 14, &H1 is hexadecimal 1, and -32768 is the
  // lowest first number that fits 16 bits.
  const std::vector<Case> cases = {
      {"0,14,1\r\n", "14 on 1"},
      {"3,14,1\r\n", "14 on 1"},  // the first number makes no difference
      {"0,14,1", "14 on 1"},
      {"0\r\n14\r\n1\r\n", "14 on 1"},
      {"0\n14\n1\n", "14 on 1"},
      {"0 14 1\r\n", "14 on 1"},
      {"  0 , 14 , 1  \r\n", "14 on 1"},
      {"0,14,1,99,GARBAGE\r\n", "14 on 1"},  // nothing after the third number is read
      {"0,14,1\r\nANOTHER LINE\r\n", "14 on 1"},
      {"0,14.5,1\r\n", "14 on 1"},  // half to the even neighbour
      {"0,15.5,0.5\r\n", "16 on 0"},
      {"0,13.6,1.4\r\n", "14 on 1"},
      {"0,30,9\r\n", "30 on 9"},
      {"0,0,0\r\n", "0 on 0"},
      {"0,31,15\r\n", "31 on 15"},
      {"0,1.4E1,&H1\r\n", "14 on 1"},
      {"-32768,14,1\r\n", "14 on 1"},
      {"0,14,1\x1a", "14 on 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.bytes), c.expected) << "TALLYNET.CFG \"" << c.bytes << "\"";
  }
}

TEST(ReadConfiguration, FaultsNameTheFileAndTheFault) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // A comma at the end does not stand for an empty third number. Rounding comes before the range
  // check, so -0.6 becomes -1 and is refused, and a word is an illegal value, not a 0 that would
  // pass as black.
  const std::vector<Case> cases = {
      {"0,14\r\n", "TALLYNET.CFG: input past end"},
      {"0,14,", "TALLYNET.CFG: input past end"},
      {"0\r\n", "TALLYNET.CFG: input past end"},
      {"", "TALLYNET.CFG: input past end"},
      {"0,14\x1a,1\r\n", "TALLYNET.CFG: input past end"},  // Ctrl-Z ends the file
      {"0,32,1\r\n", "TALLYNET.CFG: illegal value"},
      {"0,-1,1\r\n", "TALLYNET.CFG: illegal value"},
      {"0,14,16\r\n", "TALLYNET.CFG: illegal value"},
      {"0,14,-1\r\n", "TALLYNET.CFG: illegal value"},
      {"0,31.5,1\r\n", "TALLYNET.CFG: illegal value"},  // rounds to 32
      {"0,-0.6,1\r\n", "TALLYNET.CFG: illegal value"},
      {"0,1E10,1\r\n", "TALLYNET.CFG: illegal value"},
      {"0,YELLOW,1\r\n", "TALLYNET.CFG: illegal value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.bytes), c.expected) << "TALLYNET.CFG \"" << c.bytes << "\"";
  }
}

TEST(ReadConfiguration, AMissingFileIsFileNotFound) {
  EXPECT_EQ(outcome(nullptr), "TALLYNET.CFG: file not found");
}

TEST(ReadConfiguration, OnlyAMissingFileGetsTheAdviceOnHowToStart) {
  const std::string examples = "/usr/share/doc/tallynet/examples";
  const console::PlatformFault missing("file not found", "TALLYNET.CFG");
  EXPECT_EQ(missing_configuration_advice(missing, examples),
            "tallynet init writes one here; examples: /usr/share/doc/tallynet/examples");
  EXPECT_EQ(missing_configuration_advice(missing, std::nullopt),
            "tallynet init writes one here, tallynet init --example a member file too");
  // Each of these differs from the missing configuration in one part: two have the right file with
  // another fault, the third the right fault with another file. Together they show that both parts
  // are compared.
  for (const console::PlatformFault& other :
       {console::PlatformFault("illegal value", "TALLYNET.CFG"),
        console::PlatformFault("permission denied", "TALLYNET.CFG"),
        console::PlatformFault("file not found", "N31ABC.DAT")}) {
    EXPECT_EQ(missing_configuration_advice(other, examples), "") << other.report();
  }
}

}  // namespace
}  // namespace shell
