// A net whose disk crashes as a power cut would: only what was made durable is kept, names
// of new files included, and the net is carried on from what the disk kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/example_files.h"
#include "console/testing/memory_disk.h"
#include "netlog/resume.h"
#include "shell/testing/whole_program_fixture.h"

namespace {

using console::testing::DiskCrashed;

const std::string log_name = "N1210086.LOG";  // December 2026, DTG 1008..
const std::string journal_name = "N1210086.JNL";
const std::string set_up_keys = "RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r";

struct Net : shell::testing::ProgramFixture {
  Net() {
    directory.write("TALLYNET.CFG", std::string(commands::example_configuration));
    directory.write("N31ABC.DAT", std::string(commands::example_member_file));
  }
  // Runs the keys typed so far; true when the disk crashed on the way.
  bool crashes() {
    try {
      run_from(next_);
    } catch (const DiskCrashed&) {
      return true;
    }
    return false;
  }
  // The files the crashed disk kept, on the disk of a machine started again.
  void hand_to(Net& other) const {
    for (const std::string& name : directory.names()) other.directory.write(name, file(name));
  }
  flow::ScreenId next_ = flow::ScreenId::restart;
};

// The log and the journal are made at set-up; a crash at the next call to the disk keeps
// both names and everything set-up wrote, and the net is resumed from them.
TEST(NetCrash, RightAfterSetUpKeepsTheNamesOfTheLogAndTheJournal) {
  Net first;
  first.keys.type(set_up_keys);
  ASSERT_FALSE(first.crashes());
  const std::string log_at_set_up = first.file(log_name);
  const std::string journal_at_set_up = first.file(journal_name);
  ASSERT_NE(journal_at_set_up, "");
  first.directory.crash_at(first.directory.crash_points() + 1);
  first.keys.type("NK5XYZ\r\r");
  first.next_ = flow::ScreenId::roster_prompt;
  ASSERT_TRUE(first.crashes());
  EXPECT_EQ(first.directory.names(),
            (std::vector<std::string>{journal_name, log_name, "N31ABC.DAT", "TALLYNET.CFG"}));
  EXPECT_EQ(first.file(log_name), log_at_set_up);
  EXPECT_EQ(first.file(journal_name), journal_at_set_up);

  Net second;
  first.hand_to(second);
  EXPECT_EQ(netlog::newest_open_log(second.directory), log_name);
}

}  // namespace
