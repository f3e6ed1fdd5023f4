// The file of closed logs while two copies of the program work in one directory: a name that
// one copy takes out (a net set up in that log) is never put back by the other.
#include "netlog/closed_logs.h"

#include <gtest/gtest.h>

#include <functional>

#include "netlog/resume.h"
#include "platform/testing/memory_disk.h"

namespace netlog {
namespace {

// The memory disk, with another copy's work done once, just before this copy takes the
// file's lock: the moment between this copy's reading of the file and its lock.
class InterleavedDisk final : public console::Disk {
 public:
  explicit InterleavedDisk(console::testing::MemoryDisk& inner) : inner_(inner) {}
  mutable std::function<void()> before_lock;

  console::FileKind kind(std::string_view name) const override { return inner_.kind(name); }
  std::optional<console::FileVersion> version(std::string_view name) const override {
    return inner_.version(name);
  }
  std::unique_ptr<console::OpenFile> open(std::string_view name,
                                          console::OpenMode mode) const override {
    return inner_.open(name, mode);
  }
  using Disk::replace_atomically;
  void replace_atomically(std::string_view name, std::string_view bytes,
                          std::string_view mode_from) const override {
    inner_.replace_atomically(name, bytes, mode_from);
  }
  std::unique_ptr<console::FileLock> lock_for_edit(std::string_view name) const override {
    if (before_lock) std::exchange(before_lock, nullptr)();
    return inner_.lock_for_edit(name);
  }
  std::vector<console::DirectoryEntry> list(std::string_view pattern) const override {
    return inner_.list(pattern);
  }
  std::uint64_t free_bytes() const override { return inner_.free_bytes(); }
  void sync_directory() const override { inner_.sync_directory(); }
  void create_new(std::string_view name, std::string_view bytes) const override {
    inner_.create_new(name, bytes);
  }
  void create_directory(std::string_view name) const override { inner_.create_directory(name); }
  std::unique_ptr<console::PrinterPort> open_printer(
      const std::string& destination, std::chrono::milliseconds timeout) const override {
    return inner_.open_printer(destination, timeout);
  }

 private:
  console::testing::MemoryDisk& inner_;
};

struct TwoCopies : testing::Test {
  TwoCopies() {
    memory.write("N1010086.LOG", "not a log");
    EXPECT_TRUE(write_closed_logs(memory, {"N1010086.LOG"}, read_closed_logs(memory)));
  }
  console::testing::MemoryDisk memory;
  InterleavedDisk disk{memory};
};

// This copy closes its net in one log while the other sets up a net in a log named closed.
TEST_F(TwoCopies, ANetClosedElsewhereLeavesOutTheLogSetUpMeanwhile) {
  disk.before_lock = [&] { forget_closed_log(memory, "N1010086.LOG"); };
  memory.write("N1110086.LOG", "not a log");
  remember_closed_log(disk, "N1110086.LOG");
  EXPECT_EQ(read_closed_logs(memory), std::set<std::string>{"N1110086.LOG"});
}

// This copy's start-up names the closed logs it found while the other sets up a net in a log
// the file named closed.
TEST_F(TwoCopies, AStartUpLeavesOutTheLogSetUpMeanwhile) {
  memory.write("N1110086.LOG", "not a log");
  OpenNets found = find_open_nets(disk);
  ASSERT_TRUE(found.closed_logs_changed);
  disk.before_lock = [&] { forget_closed_log(memory, "N1010086.LOG"); };
  name_closed_logs(disk, found);
  EXPECT_EQ(read_closed_logs(memory), std::set<std::string>{});

  // Unchanged meanwhile, the file takes what the start-up found.
  found = find_open_nets(disk);
  name_closed_logs(disk, found);
  EXPECT_EQ(read_closed_logs(memory), (std::set<std::string>{"N1010086.LOG", "N1110086.LOG"}));
}

// This copy's start-up finds a log closed by reading it, and the other sets up a net in it
// before the file is written: the other found no name to take out, so the log, changed
// since it was read, must not be named closed as it now stands.
TEST_F(TwoCopies, AStartUpDoesNotNameClosedALogSetUpAfterItWasRead) {
  memory.write("N1110086.LOG", "not a log");
  OpenNets found = find_open_nets(disk);
  ASSERT_EQ(found.closed_logs, (std::set<std::string>{"N1010086.LOG", "N1110086.LOG"}));
  disk.before_lock = [&] {
    forget_closed_log(memory, "N1110086.LOG");
    memory.append("N1110086.LOG", "\r\nNET DESIGNATOR - 31ABC\r\n");
  };
  name_closed_logs(disk, found);
  EXPECT_EQ(read_closed_logs(memory), std::set<std::string>{"N1010086.LOG"});
  found = find_open_nets(memory);
  ASSERT_EQ(found.nets.size(), 1u);
  EXPECT_EQ(found.nets[0].log_name, "N1110086.LOG");
}

}  // namespace
}  // namespace netlog
