// The disk in memory crashing as a power cut would: at the chosen call it stops, and what was
// not yet durable is gone: bytes written since a file's last sync, and names made since the
// directory's last sync. A replacement leaves the old file or the new one at every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/testing/memory_disk.h"

namespace console {
namespace {

using testing::DiskCrashed;
using testing::MemoryDisk;

// Runs the action on a disk that crashes at the given call; false when it ran to its end.
bool crashes(MemoryDisk& disk, long call, const std::function<void()>& action,
             MemoryDisk::Crash crash = MemoryDisk::Crash::power_cut) {
  disk.crash_at(call, crash);
  try {
    action();
  } catch (const DiskCrashed&) {
    EXPECT_TRUE(disk.crashed());
    return true;
  }
  return false;
}

// Two pieces of a log, each written and synced: calls 1 (the file made), 2 (the directory
// synced), then a write and a sync for each piece.
void write_log(const Disk& disk) {
  SyncedAppendFile log;
  log.open(disk, "N1210086.LOG");
  log.append("FIRST\r\n");
  log.append("SECOND\r\n");
}

// A power cut keeps what was synced and no more; a program killed leaves all it wrote.
TEST(CrashingDisk, KeepsWhatWasSyncedAndNoMore) {
  using Crash = MemoryDisk::Crash;
  struct Case {
    long call;
    Crash crash;
    std::vector<std::string> names;
    std::string log;
  };
  const std::vector<Case> cases = {
      {1, Crash::power_cut, {"TALLYNET.CFG"}, ""},  // the file is not made
      {2, Crash::power_cut, {"TALLYNET.CFG"}, ""},  // made, but its name is not durable
      {3, Crash::power_cut, {"N1210086.LOG", "TALLYNET.CFG"}, ""},
      {4, Crash::power_cut, {"N1210086.LOG", "TALLYNET.CFG"}, ""},  // written, not synced
      {5, Crash::power_cut, {"N1210086.LOG", "TALLYNET.CFG"}, "FIRST\r\n"},
      {6, Crash::power_cut, {"N1210086.LOG", "TALLYNET.CFG"}, "FIRST\r\n"},
      {1, Crash::program_killed, {"TALLYNET.CFG"}, ""},
      {2, Crash::program_killed, {"N1210086.LOG", "TALLYNET.CFG"}, ""},
      {4, Crash::program_killed, {"N1210086.LOG", "TALLYNET.CFG"}, "FIRST\r\n"},
      {6, Crash::program_killed, {"N1210086.LOG", "TALLYNET.CFG"}, "FIRST\r\nSECOND\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("crash at call " + std::to_string(c.call) +
                 (c.crash == Crash::power_cut ? " by a power cut" : " by a kill"));
    MemoryDisk disk;
    disk.write("TALLYNET.CFG", "0,14,1\r\n");
    EXPECT_TRUE(crashes(
        disk, c.call, [&] { write_log(disk); }, c.crash));
    EXPECT_EQ(disk.names(), c.names);
    EXPECT_EQ(disk.read("N1210086.LOG"), c.log);
    EXPECT_EQ(disk.read("TALLYNET.CFG"), "0,14,1\r\n");
  }
  MemoryDisk whole;
  EXPECT_FALSE(crashes(whole, 99, [&] { write_log(whole); }));
  EXPECT_EQ(whole.crash_points(), 6);
  EXPECT_EQ(whole.read("N1210086.LOG"), "FIRST\r\nSECOND\r\n");
}

// A file made by the program without a sync of its directory is lost whole, however often
// its bytes were synced.
TEST(CrashingDisk, AFileWhoseDirectoryWasNeverSyncedIsLost) {
  MemoryDisk disk;
  std::unique_ptr<OpenFile> file = disk.open("N31ABC.DAT", OpenMode::update);
  file->write_at(0, "RECORD");
  file->sync();
  EXPECT_TRUE(crashes(disk, disk.crash_points() + 1, [&] { file->write_at(6, "MORE"); }));
  EXPECT_EQ(disk.names(), std::vector<std::string>{});
}

TEST(CrashingDisk, AReplacementLeavesTheOldFileOrTheNewAtEveryStep) {
  for (long call = 1;; ++call) {
    SCOPED_TRACE("crash at call " + std::to_string(call));
    MemoryDisk disk;
    disk.write("N31ABC.DAT", "OLD");
    if (!crashes(disk, call, [&] { disk.replace_atomically("N31ABC.DAT", "NEW"); })) {
      EXPECT_EQ(disk.read("N31ABC.DAT"), "NEW");
      EXPECT_EQ(call, 5);  // the copy written, synced, renamed, the directory synced
      break;
    }
    EXPECT_EQ(disk.read("N31ABC.DAT"), "OLD");
    ASSERT_LT(call, 5);
  }
  for (long call = 1; call <= 4; ++call) {
    MemoryDisk disk;
    EXPECT_TRUE(crashes(disk, call, [&] { disk.create_new("TALLYNET.CFG", "0,14,1\r\n"); }));
    EXPECT_EQ(disk.names(), std::vector<std::string>{}) << call;
  }
}

// Once crashed, the disk does nothing more: every call stops as the first did.
TEST(CrashingDisk, StopsAtTheCrash) {
  MemoryDisk disk;
  disk.write("TALLYNET.CFG", "0,14,1\r\n");
  std::unique_ptr<OpenFile> file = disk.open("TALLYNET.CFG", OpenMode::update);
  EXPECT_TRUE(crashes(disk, 1, [&] { file->write_at(0, "9"); }));
  EXPECT_THROW(file->sync(), DiskCrashed);
  EXPECT_THROW(file->size(), DiskCrashed);
  EXPECT_THROW(disk.kind("TALLYNET.CFG"), DiskCrashed);
  EXPECT_THROW(disk.read_all("TALLYNET.CFG"), DiskCrashed);
  EXPECT_EQ(disk.read("TALLYNET.CFG"), "0,14,1\r\n");
}

}  // namespace
}  // namespace console
