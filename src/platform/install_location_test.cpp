#include "platform/install_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/fakes.h"

namespace console {
namespace {

// The folders beside a program in a prefix of a temporary directory: found only for a
// program in the prefix's bin folder, and only when the folder is there.
TEST(InstalledDirectory, IsTheFolderBelowThePrefixOfTheProgramsBinFolder) {
  testing::TemporaryDirectory prefix;
  std::filesystem::create_directories(prefix.path() / "share/doc/tallynet/examples");
  prefix.write("share/doc/tallynet/README", "not a folder");
  const std::string examples = (prefix.path() / "share/doc/tallynet/examples").string();
  struct Case {
    std::string program;  // below the prefix
    std::string below_prefix;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {"bin/tallynet", "share/doc/tallynet/examples", examples},
      {"bin/tallynet", "share/doc/tallynet/missing", std::nullopt},
      {"bin/tallynet", "share/doc/tallynet/README", std::nullopt},
      {"libexec/tallynet", "share/doc/tallynet/examples", std::nullopt},
      {"tallynet", "share/doc/tallynet/examples", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(installed_directory(prefix.path() / c.program, "bin", c.below_prefix), c.found)
        << c.program << " " << c.below_prefix;
  }
}

}  // namespace
}  // namespace console
