// The host disk's own promises: the operator's files by their host paths, the mode and the
// symbolic links a replacement keeps, the names of its new copies, the lock for an edit,
// names listed in the PC character set, and the faults of read-only files and directories.
// The tests run as any user: what the superuser may do anyway is checked on the mode bits.
#include "platform/host_disk.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/testing/fakes.h"

namespace console {
namespace {

using testing::report_of;
using testing::TemporaryDirectory;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(directory))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(OperatorFiles, AreReadUpToTheirLimitAndNamedByTheirPath) {
  TemporaryDirectory directory;
  directory.write("roster.csv", std::string(100, 'x'));
  HostDisk disk(directory.path(), HostDisk::Names::host);
  std::string path = (directory.path() / "roster.csv").string();
  EXPECT_EQ(disk.read_all("roster.csv", 100), std::string(100, 'x'));
  EXPECT_EQ(report_of([&] { disk.read_all("roster.csv", 99); }), path + ": file too large");
  std::string missing = (directory.path() / "missing.csv").string();
  EXPECT_EQ(report_of([&] { disk.read_all("missing.csv", 100); }), missing + ": file not found");
  // Names the program's own files refuse are the operator's to choose.
  directory.write("a,b [1].csv", "x");
  EXPECT_EQ(disk.read_all("a,b [1].csv"), "x");
  EXPECT_EQ(report_of([&] { disk.read_all("a/b"); }),
            (directory.path() / "a/b").string() + ": bad file name");
}

TEST(OperatorFiles, AReplacementLeavesNoCopyBehind) {
  TemporaryDirectory directory;
  directory.write("out.csv", "old contents\n");
  HostDisk disk(directory.path(), HostDisk::Names::host);
  disk.replace_atomically("out.csv", "new\r\n");
  EXPECT_EQ(directory.read("out.csv"), "new\r\n");
  EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"out.csv"});

  HostDisk nowhere(directory.path() / "no", HostDisk::Names::host);
  EXPECT_EQ(report_of([&] { nowhere.replace_atomically("out.csv", "x"); }),
            (directory.path() / "no" / "out.csv").string() + ": file not found");
}

TEST(ModeLetsWrite, TheBitsOfTheUsersClassAndTheSuperusersRule) {
  struct Case {
    mode_t mode;
    uid_t owner, user;
    bool in_group, expected;
  };
  const std::vector<Case> cases = {
      {0644, 1000, 1000, false, true},
      {0444, 1000, 1000, false, false},
      {0600, 1000, 1000, false, true},
      {0464, 1000, 1001, true, true},
      {0644, 1000, 1001, true, false},
      {0646, 1000, 1001, false, true},
      {0664, 1000, 1001, false, false},
      {0200, 1000, 1000, false, true},
      // The superuser writes what anybody may write, and keeps off what nobody may.
      {0600, 1000, 0, false, true},
      {0444, 1000, 0, false, false},
      {0555, 0, 0, false, false},
      {0002, 1000, 0, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mode_lets_write(c.mode, c.owner, c.user, c.in_group), c.expected)
        << std::oct << c.mode << std::dec << " owner " << c.owner << " user " << c.user;
  }
}

// A replacement keeps the file's mode; a file nobody may write is refused and left as it
// was; a directory nobody may write is named as the fault.
TEST(HostDiskReplace, KeepsTheModeAndRefusesWhatIsReadOnly) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  fs::path roster = directory.path() / "N31ABC.DAT";
  directory.write("N31ABC.DAT", "OLD");
  ::chmod(roster.c_str(), 0600);
  disk.replace_atomically("N31ABC.DAT", "NEW");
  EXPECT_EQ(directory.read("N31ABC.DAT"), "NEW");
  EXPECT_EQ(mode_of(roster), 0600u);

  ::chmod(roster.c_str(), 0444);
  EXPECT_EQ(report_of([&] { disk.replace_atomically("N31ABC.DAT", "AGAIN"); }),
            "N31ABC.DAT: read-only");
  EXPECT_EQ(report_of([&] { disk.lock_for_edit("N31ABC.DAT"); }), "N31ABC.DAT: read-only");
  EXPECT_EQ(report_of([&] { disk.open("N31ABC.DAT", OpenMode::update); }), "N31ABC.DAT: read-only");
  EXPECT_EQ(directory.read("N31ABC.DAT"), "NEW");
  EXPECT_EQ(mode_of(roster), 0444u);
  // Reading it is another matter.
  EXPECT_EQ(disk.read_all("N31ABC.DAT"), "NEW");
  EXPECT_EQ(disk.open("N31ABC.DAT", OpenMode::read)->size(), 3u);

  ::chmod(roster.c_str(), 0644);
  ::chmod(directory.path().c_str(), 0555);
  std::string named = fs::absolute(directory.path()).lexically_normal().string() + "/";
  EXPECT_EQ(report_of([&] { disk.replace_atomically("N31ABC.DAT", "AGAIN"); }),
            named + ": read-only");
  EXPECT_EQ(report_of([&] { disk.open("N99.DAT", OpenMode::update); }), named + ": read-only");
  EXPECT_EQ(report_of([&] { disk.lock_for_edit("N31ABC.DAT"); }), named + ": read-only");
  ::chmod(directory.path().c_str(), 0755);
  EXPECT_EQ(directory.read("N31ABC.DAT"), "NEW");
  EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"N31ABC.DAT"});
}

// A member file that is a link to a roster kept elsewhere: the roster gets the new contents
// in its own directory, and the link stays a link.
TEST(HostDiskReplace, ReplacesTheTargetOfASymbolicLink) {
  TemporaryDirectory work, shared;
  shared.write("MASTER.DAT", "OLD ROSTER");
  ::chmod((shared.path() / "MASTER.DAT").c_str(), 0640);
  fs::create_symlink(shared.path() / "MASTER.DAT", work.path() / "N31ABC.DAT");
  fs::create_symlink("N31ABC.DAT", work.path() / "N32XYZ.DAT");  // a link to the link
  HostDisk disk(work.path());
  disk.replace_atomically("N32XYZ.DAT", "NEW ROSTER");
  EXPECT_TRUE(fs::is_symlink(work.path() / "N31ABC.DAT"));
  EXPECT_TRUE(fs::is_symlink(work.path() / "N32XYZ.DAT"));
  EXPECT_EQ(fs::read_symlink(work.path() / "N31ABC.DAT"), shared.path() / "MASTER.DAT");
  EXPECT_EQ(shared.read("MASTER.DAT"), "NEW ROSTER");
  EXPECT_EQ(mode_of(shared.path() / "MASTER.DAT"), 0640u);
  EXPECT_EQ(names_in(shared.path()), std::vector<std::string>{"MASTER.DAT"});
  EXPECT_EQ(names_in(work.path()), (std::vector<std::string>{"N31ABC.DAT", "N32XYZ.DAT"}));
  EXPECT_EQ(disk.final_name("N32XYZ.DAT"), "MASTER.DAT");
  EXPECT_EQ(disk.final_name("N31ABC.DAT"), "MASTER.DAT");
  EXPECT_EQ(disk.final_name("NEW.DAT"), "NEW.DAT");
}

// A device or named pipe is written as a stream and never made or replaced; an ordinary file
// is no device.
TEST(HostDiskDevice, IsWrittenAsAStreamAndNeverMade) {
  TemporaryDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
  int reader = ::open((directory.path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  directory.write("plain.csv", "MINE");
  HostDisk disk(directory.path(), HostDisk::Names::host);
  std::unique_ptr<OpenFile> pipe = disk.open("pipe", OpenMode::device);
  pipe->write_at(0, "A,B\n");
  pipe->write_at(0, "C,D\n");
  pipe->sync();
  char bytes[16] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 8);
  EXPECT_EQ(std::string(bytes), "A,B\nC,D\n");
  ::close(reader);
  const std::string where = (directory.path() / "").string();
  EXPECT_EQ(report_of([&] { disk.open("plain.csv", OpenMode::device); }),
            where + "plain.csv: not a device");
  EXPECT_EQ(report_of([&] { disk.open("missing", OpenMode::device); }),
            where + "missing: file not found");
  EXPECT_EQ(directory.read("plain.csv"), "MINE");
  EXPECT_EQ(names_in(directory.path()), (std::vector<std::string>{"pipe", "plain.csv"}));
}

// A file's version tells a copy put in its place, of the same size too, without opening it.
TEST(HostDiskVersion, TellsAnotherVersionOfTheFile) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  EXPECT_EQ(disk.version("N1210086.LOG"), std::nullopt);
  directory.write("N1210086.LOG", "CLOSED NET");
  std::optional<FileVersion> first = disk.version("N1210086.LOG");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 10u);
  EXPECT_EQ(disk.version("N1210086.LOG"), first);
  disk.replace_atomically("N1210086.LOG", "OPENED NET");
  EXPECT_NE(disk.version("N1210086.LOG"), first);
  ASSERT_EQ(::mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(disk.version("pipe"), std::nullopt);
}

// Looked up together through the directory, each name's version is the one it has alone.
TEST(HostDiskVersion, ManyAtOnceAreEachAsAlone) {
  TemporaryDirectory directory;
  directory.write("N1210086.LOG", "CLOSED NET");
  directory.write("N\xc3\x84.LOG", "PC NAME");  // N\x8e.LOG in the PC set
  ASSERT_EQ(::mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
  fs::create_directory(directory.path() / "OLD");
  fs::create_symlink("N1210086.LOG", directory.path() / "LINK.LOG");
  HostDisk disk(directory.path());
  const std::vector<std::string> names = {"N1210086.LOG", "N\x8e.LOG", "GONE.LOG", "pipe",
                                          "OLD",          "LINK.LOG",  "a/b",      ""};
  std::vector<std::optional<FileVersion>> alone;
  for (const std::string& name : names) alone.push_back(disk.version(name));
  EXPECT_EQ(disk.versions(names), alone);
  EXPECT_EQ(alone[0]->size, 10u);
  EXPECT_EQ(alone[1]->size, 7u);
  EXPECT_EQ(alone[5], alone[0]);
  for (std::size_t i : {2, 3, 4, 6, 7}) EXPECT_EQ(alone[i], std::nullopt) << names[i];
  // A directory that is gone has no versions to give.
  HostDisk gone(directory.path() / "GONE");
  EXPECT_EQ(gone.versions(names), std::vector<std::optional<FileVersion>>(names.size()));
}

// A pipe that nobody reads, and one whose reader has stopped reading, hold the program no
// longer than the device timeout: each is reported by name as a stalled printer is.
TEST(HostDiskDevice, APipeThatTakesNothingIsADeviceTimeout) {
  TemporaryDirectory directory;
  ASSERT_EQ(::mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
  HostDisk disk(directory.path(), HostDisk::Names::host, std::chrono::milliseconds(200));
  const std::string pipe = (directory.path() / "pipe").string();
  EXPECT_EQ(report_of([&] { disk.open("pipe", OpenMode::device); }), pipe + ": device timeout");

  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::unique_ptr<OpenFile> file = disk.open("pipe", OpenMode::device);
  EXPECT_EQ(report_of([&] { file->write_at(0, std::string(1 << 20, 'X')); }),
            pipe + ": device timeout");
  // What the reader took before it stopped went through whole, in order.
  char bytes[4096];
  ssize_t n = ::read(reader, bytes, sizeof bytes);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), std::string(static_cast<size_t>(n), 'X'));
  ::close(reader);
}

// The new copy is opened exclusively: whatever stands under the copy's usual name (a file of
// the operator's, a link to another file) is left alone. In the program's own directory a
// copy of that name that no copy of the program holds was left by an interrupted run, and
// goes.
TEST(HostDiskReplace, NewCopiesNeverTakeAFileThatIsThere) {
  TemporaryDirectory directory;
  directory.write("roster.csv", "OLD");
  directory.write("roster.csv.new", "THE OPERATOR'S OWN FILE");
  directory.write("target.txt", "ANOTHER FILE");
  fs::create_symlink("target.txt", directory.path() / "r2.csv.new");
  HostDisk operator_disk(directory.path(), HostDisk::Names::host);
  operator_disk.replace_atomically("roster.csv", "NEW");
  operator_disk.replace_atomically("r2.csv", "NEW 2");
  EXPECT_EQ(directory.read("roster.csv"), "NEW");
  EXPECT_EQ(directory.read("r2.csv"), "NEW 2");
  EXPECT_EQ(directory.read("roster.csv.new"), "THE OPERATOR'S OWN FILE");
  EXPECT_EQ(directory.read("target.txt"), "ANOTHER FILE");
  EXPECT_TRUE(fs::is_symlink(directory.path() / "r2.csv.new"));
  EXPECT_EQ(names_in(directory.path()).size(), 5u);

  TemporaryDirectory own;
  HostDisk disk(own.path());
  own.write("N31ABC.DAT.new", "LEFT BY A KILLED RUN");
  disk.replace_atomically("N31ABC.DAT", "NEW");
  EXPECT_EQ(names_in(own.path()), std::vector<std::string>{"N31ABC.DAT"});
  // One that another copy is writing right now is not taken.
  own.write("N31ABC.DAT.new", "BEING WRITTEN");
  int held = ::open((own.path() / "N31ABC.DAT.new").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  disk.replace_atomically("N31ABC.DAT", "NEWER");
  EXPECT_EQ(own.read("N31ABC.DAT"), "NEWER");
  EXPECT_EQ(own.read("N31ABC.DAT.new"), "BEING WRITTEN");
  ::close(held);
}

// One edit of a file at a time, across copies of the program; the lock follows the file
// that the name stands for when it is taken.
TEST(HostDiskLock, AFileEditedByAnotherCopyIsInUse) {
  TemporaryDirectory directory;
  directory.write("N31ABC.DAT", "ROSTER");
  HostDisk first(directory.path()), second(directory.path());
  std::unique_ptr<FileLock> held = first.lock_for_edit("N31ABC.DAT");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(report_of([&] { second.lock_for_edit("N31ABC.DAT"); }),
            "N31ABC.DAT: in use by another copy of the program");
  // A net only reads it.
  EXPECT_EQ(second.read_all("N31ABC.DAT"), "ROSTER");
  first.replace_atomically("N31ABC.DAT", "EDITED");
  held.reset();
  EXPECT_NE(second.lock_for_edit("N31ABC.DAT"), nullptr);
  EXPECT_EQ(second.lock_for_edit("NONE.DAT"), nullptr);
}

// Names that are not ASCII on the host come back as the PC typed them.
TEST(HostDiskList, GivesHostNamesInThePcCharacterSet) {
  TemporaryDirectory directory;
  directory.write(
      "N\xc3\x84"
      "B.DAT",
      "x");                                   // NÄB.DAT, as the program makes it
  directory.write("N\xce\xb1.DAT", "x");      // Greek alpha: the PC's 0xE0
  directory.write("N\xe2\x82\xac.DAT", "x");  // the euro sign has no PC form
  directory.write("N\xff.DAT", "x");          // not UTF-8 at all
  HostDisk disk(directory.path());
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : disk.list("*.DAT")) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"N?.DAT", "N?.DAT",
                                             "N\x8e"
                                             "B.DAT",
                                             "N\xe0.DAT"}));
  EXPECT_EQ(disk.read_all("N\x8e"
                          "B.DAT"),
            "x");
  EXPECT_EQ(host_name_in_pc_set("A\xc3\x84\xe2\x82\xac\xffZ"), "A\x8e??Z");
}

// The listing orders names byte by byte however far they agree: names alike to their 7th,
// 8th, 9th, 16th and 17th byte, one the start of another, and PC letters above ASCII.
TEST(HostDiskList, OrdersNamesByteByByteHoweverFarTheyAgree) {
  TemporaryDirectory directory;
  std::vector<std::string> host_names = {
      "N1000001.LOG", "N1000001.JNL", "N1000001",          "N100000",
      "N1000000",     "N1000001A",    "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ",
      "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPA", "ABCDEFGHIJKLMNO",
      "N\xc3\x84" "B.DAT",  // the PC's 0x8E
      "N\xce\xb1.DAT",      // the PC's 0xE0
      "NZ.DAT",           "N.DAT"};
  for (const std::string& name : host_names) directory.write(name, "x");
  HostDisk disk(directory.path());
  std::vector<std::string> listed;
  for (const DirectoryEntry& entry : disk.list("*")) listed.push_back(entry.name);
  std::vector<std::string> expected;
  for (const std::string& name : host_names) expected.push_back(host_name_in_pc_set(name));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
}

// A link counts as what it leads to: a directory, a file, or (leading nowhere) no directory.
TEST(HostDiskList, MarksWhatALinkLeadsTo) {
  TemporaryDirectory directory;
  fs::create_directory(directory.path() / "OLD");
  directory.write("N1.LOG", "x");
  fs::create_symlink("OLD", directory.path() / "A.LOG");
  fs::create_symlink("N1.LOG", directory.path() / "B.LOG");
  fs::create_symlink("GONE", directory.path() / "C.LOG");
  HostDisk disk(directory.path());
  std::vector<std::pair<std::string, bool>> listed;
  for (const DirectoryEntry& entry : disk.list("*"))
    listed.emplace_back(entry.name, entry.is_directory);
  EXPECT_EQ(
      listed,
      (std::vector<std::pair<std::string, bool>>{
          {"A.LOG", true}, {"B.LOG", false}, {"C.LOG", false}, {"N1.LOG", false}, {"OLD", true}}));
}

// A question the disk cannot answer is a fault, never "no" or nothing.
TEST(HostDiskQuestions, ExistsAndFreeBytesReportTheirFaults) {
  TemporaryDirectory directory;
  fs::create_symlink("LOOP.DAT", directory.path() / "LOOP.DAT");
  HostDisk disk(directory.path());
  EXPECT_NE(report_of([&] { disk.exists("LOOP.DAT"); }), "no fault");
  EXPECT_FALSE(disk.exists("NONE.DAT"));
  EXPECT_GT(disk.free_bytes(), 0u);
  HostDisk gone(directory.path() / "GONE");
  EXPECT_EQ(report_of([&] { gone.free_bytes(); }),
            (directory.path() / "GONE").lexically_normal().string() + "/: file not found");
}

}  // namespace
}  // namespace console
