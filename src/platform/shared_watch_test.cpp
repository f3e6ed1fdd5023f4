// The one watcher that every reader of a file shares: the readers of one file join one hub,
// which alone holds a watch on the file and tells them once it has synced what was written;
// no write goes unnoticed, whether a hub tells it or a reader's own watch; a hub's end leaves
// the readers reading and another takes its place; a hubs' directory that is not this
// user's alone is never used.
#include "platform/shared_watch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/fakes.h"

namespace console {
namespace {

using testing::TemporaryDirectory;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The processes holding a kernel watch on the file (read from each one's descriptors), once
// the last write's short spell unwatched is over.
std::set<int> watchers_of(const fs::path& file) {
  std::this_thread::sleep_for(milliseconds(150));
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0);
  std::ostringstream inode;
  inode << " ino:" << std::hex << status.st_ino << " ";
  std::set<int> pids;
  std::error_code error;
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    std::string name = process.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    for (const auto& info : fs::directory_iterator(process.path() / "fdinfo", error)) {
      std::ifstream lines(info.path());
      for (std::string line; std::getline(lines, line);)
        if (line.starts_with("inotify") && (line + " ").find(inode.str()) != std::string::npos)
          pids.insert(std::stoi(name));
    }
  }
  return pids;
}

void append(const fs::path& file, const std::string& bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::uint64_t size_of(const fs::path& file) { return fs::file_size(file); }

// Waits (a bounded number of wakes) until the reader knows the file synced as it stands.
bool told_synced(SharedWatch& reader, const fs::path& file) {
  for (int wakes = 0; wakes < 20; ++wakes) {
    if (reader.synced_through(size_of(file))) return true;
    reader.wait_for_change(milliseconds(500));
  }
  return reader.synced_through(size_of(file));
}

class SharedWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    net_.write("N.JNL", "{\"journal\":1}\n");
  }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
  fs::path file() const { return net_.path() / "N.JNL"; }

  TemporaryDirectory runtime_;
  TemporaryDirectory net_;
};

TEST_F(SharedWatchTest, ReadersOfOneFileShareOneWatcherThatSyncsForThem) {
  SharedWatch first(net_.path(), "N.JNL");
  SharedWatch second(net_.path(), "N.JNL");
  // Joining is a wake: what was written meanwhile is read.
  EXPECT_TRUE(first.wait_for_change(milliseconds(2000)));
  EXPECT_TRUE(second.wait_for_change(milliseconds(2000)));
  ASSERT_TRUE(first.through_hub());
  ASSERT_TRUE(second.through_hub());
  // The hub tells each reader how the file stood synced once its watch is up.
  EXPECT_TRUE(told_synced(first, file()));
  EXPECT_TRUE(told_synced(second, file()));
  std::set<int> watchers = watchers_of(file());
  ASSERT_EQ(watchers.size(), 1u);
  EXPECT_FALSE(watchers.contains(::getpid()));
  fs::path hubs = runtime_.path() / ("tallynet-" + std::to_string(::geteuid()));
  EXPECT_EQ(fs::status(hubs).permissions() & fs::perms::all, fs::perms::owner_all);

  append(file(), "{\"seq\":1}\n");
  EXPECT_TRUE(told_synced(first, file()));
  EXPECT_TRUE(told_synced(second, file()));
  // Only the bytes the hub synced count: a reader that has read past them syncs itself.
  EXPECT_FALSE(first.synced_through(size_of(file()) + 1));
  append(file(), "{\"seq\":2,");
  EXPECT_FALSE(first.synced_through(size_of(file())));
}

// Each write, however soon after the last, is followed by a wake: a hub's or the reader's own.
TEST_F(SharedWatchTest, NoWriteGoesUnnoticed) {
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "own watch" : "through the hub");
    if (own) {
      fs::path hubs = runtime_.path() / ("tallynet-" + std::to_string(::geteuid()));
      fs::remove_all(hubs);
      fs::create_directory(hubs);
      fs::permissions(hubs, fs::perms::owner_all | fs::perms::group_read);
    }
    SharedWatch reader(net_.path(), "N.JNL");
    // Joining a hub is a wake (what was written meanwhile is to be read); a reader alone
    // waits for a write.
    EXPECT_EQ(reader.wait_for_change(milliseconds(300)), !own);
    EXPECT_EQ(reader.through_hub(), !own);
    for (int i = 0; i < 12; ++i) {
      append(file(), "{\"seq\":" + std::to_string(i) + "}\n");
      if (i % 3 == 0) std::this_thread::sleep_for(milliseconds(30));
      EXPECT_TRUE(reader.wait_for_change(milliseconds(3000))) << "write " << i;
    }
    // Quiet: no write, no wake.
    for (int wakes = 0; wakes < 5 && reader.wait_for_change(milliseconds(200)); ++wakes) {
    }
    EXPECT_FALSE(reader.wait_for_change(milliseconds(100)));
  }
}

TEST_F(SharedWatchTest, ReadersGoOnWhenTheHubEndsAndAnotherTakesItsPlace) {
  SharedWatch first(net_.path(), "N.JNL");
  SharedWatch second(net_.path(), "N.JNL");
  ASSERT_TRUE(told_synced(first, file()));
  ASSERT_TRUE(told_synced(second, file()));
  std::set<int> hub = watchers_of(file());
  ASSERT_EQ(hub.size(), 1u);
  ASSERT_EQ(::kill(*hub.begin(), SIGKILL), 0);
  append(file(), "{\"seq\":1}\n");
  EXPECT_TRUE(first.wait_for_change(milliseconds(2000)));
  EXPECT_TRUE(second.wait_for_change(milliseconds(2000)));
  EXPECT_TRUE(told_synced(first, file()));
  EXPECT_TRUE(told_synced(second, file()));
  EXPECT_TRUE(first.through_hub());
  EXPECT_TRUE(second.through_hub());
  std::set<int> next = watchers_of(file());
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(*next.begin(), *hub.begin());
}

// A hub whose readers have all left ends and takes its names with it: the hubs' directory
// does not fill with a file for every file ever followed.
TEST_F(SharedWatchTest, AHubThatEndsLeavesNothingBehind) {
  fs::path hubs = runtime_.path() / ("tallynet-" + std::to_string(::geteuid()));
  {
    SharedWatch reader(net_.path(), "N.JNL");
    ASSERT_TRUE(told_synced(reader, file()));
    ASSERT_TRUE(reader.through_hub());
  }
  ASSERT_EQ(watchers_of(file()).size(), 1u);
  for (int waits = 0; waits < 50 && !watchers_of(file()).empty(); ++waits) {
  }
  ASSERT_TRUE(watchers_of(file()).empty());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(hubs)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});

  // The next reader starts a hub of its own again.
  SharedWatch reader(net_.path(), "N.JNL");
  EXPECT_TRUE(told_synced(reader, file()));
  EXPECT_TRUE(reader.through_hub());
}

// A hubs' directory another could enter or replace is not used: each reader watches alone.
TEST_F(SharedWatchTest, AHubsDirectoryNotThisUsersAloneIsNeverUsed) {
  fs::path hubs = runtime_.path() / ("tallynet-" + std::to_string(::geteuid()));
  TemporaryDirectory elsewhere;
  for (const char* kind : {"open to others", "a link", "a file"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(hubs);
    if (kind == std::string("open to others")) {
      fs::create_directory(hubs);
      fs::permissions(hubs, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    } else if (kind == std::string("a link")) {
      fs::create_directory_symlink(elsewhere.path(), hubs);
    } else {
      std::ofstream(hubs) << "x";
    }
    SharedWatch reader(net_.path(), "N.JNL");
    reader.wait_for_change(milliseconds(100));
    EXPECT_FALSE(reader.through_hub());
    append(file(), "{\"seq\":1}\n");
    EXPECT_TRUE(reader.wait_for_change(milliseconds(2000)));
    EXPECT_FALSE(reader.synced_through(size_of(file())));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  }
}

}  // namespace
}  // namespace console
