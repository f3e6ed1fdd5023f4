#include "platform/disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "platform/testing/fakes.h"
#include "platform/testing/memory_disk.h"

namespace console {
namespace {

std::vector<std::string> file_names(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(directory)) {
    names.push_back(item.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using testing::MemoryDisk;
using testing::TemporaryDirectory;

// The disk contract holds for the host's directory and for the disk in memory alike.
enum class DiskKind { host, memory };

class EveryDisk : public ::testing::TestWithParam<DiskKind> {
 protected:
  Disk& disk() { return GetParam() == DiskKind::host ? static_cast<Disk&>(host_) : memory_; }
  void write(const std::string& name, std::string_view bytes) {
    if (GetParam() == DiskKind::host) {
      directory_.write(name, bytes);
    } else {
      memory_.write(name, bytes);
    }
  }
  std::string read(const std::string& name) {
    return GetParam() == DiskKind::host ? directory_.read(name) : memory_.read(name);
  }
  void make_directory(const std::string& name) {
    if (GetParam() == DiskKind::host) {
      std::filesystem::create_directory(directory_.path() / name);
    } else {
      memory_.make_directory(name);
    }
  }
  // A pipe on the host, where opening it to read could wait for a writer.
  void make_device(const std::string& name) {
    if (GetParam() == DiskKind::host) {
      ASSERT_EQ(::mkfifo((directory_.path() / name).c_str(), 0600), 0);
    } else {
      memory_.make_device(name);
    }
  }
  // Adds to the file as another program would, leaving the file the same file.
  void append(const std::string& name, std::string_view bytes) {
    if (GetParam() == DiskKind::host) {
      std::ofstream(directory_.path() / name, std::ios::binary | std::ios::app) << bytes;
    } else {
      memory_.append(name, bytes);
    }
  }
  std::vector<std::string> names() {
    if (GetParam() == DiskKind::host) return file_names(directory_.path());
    return memory_.names();
  }
  void set_mode(const std::string& name, mode_t mode) {
    if (GetParam() == DiskKind::host) {
      ::chmod((directory_.path() / name).c_str(), mode);
    } else {
      memory_.set_mode(name, mode);
    }
  }
  mode_t mode(const std::string& name) {
    if (GetParam() == DiskKind::memory) return memory_.mode(name);
    struct stat info {};
    ::stat((directory_.path() / name).c_str(), &info);
    return info.st_mode & 07777;
  }

 private:
  TemporaryDirectory directory_;
  HostDisk host_{directory_.path()};
  MemoryDisk memory_;
};

INSTANTIATE_TEST_SUITE_P(HostAndMemory, EveryDisk,
                         ::testing::Values(DiskKind::host, DiskKind::memory),
                         [](const ::testing::TestParamInfo<DiskKind>& info) {
                           return info.param == DiskKind::host ? "Host" : "Memory";
                         });

// Runs the action and gives the fault it threw; fails the test when it threw none.
PlatformFault fault_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const PlatformFault& fault) {
    return fault;
  }
  ADD_FAILURE() << "no PlatformFault was thrown";
  return PlatformFault("", "");
}

TEST(SafeFileName, NamesThatStayInTheWorkingDirectory) {
  struct Case {
    std::string name;
    bool expected;
  };
  std::vector<Case> cases = {
      {"N31ABC.DAT", true},
      {"TALLYNET.CFG", true},
      {"N1222103.LOG", true},
      {"N.DAT", true},
      {"N31 ABC.DAT", true},
      {"N\x82.DAT", true},  // PC characters above 127 are taken
      {"", false},
      {".", false},
      {"..", false},
      {"N..DAT", false},
      {"../N31ABC.DAT", false},
      {"/etc/passwd", false},
      {"N\\X.DAT", false},
      {std::string("N\0.DAT", 6), false},
      {"N\x01.DAT", false},
      {"N\x1f.DAT", false},
      {"N\x7f.DAT", false},
      {"N\r\n.DAT", false},
  };
  for (char c : std::string("\"*+,/:;<=>?[\\]|")) {
    std::string name = "N";
    name += c;
    cases.push_back({name + ".DAT", false});
  }
  for (const auto& c : cases) {
    EXPECT_EQ(is_safe_file_name(c.name), c.expected) << "name \"" << c.name << "\"";
  }
}

TEST(HostDisk, HostPathRefusesABadNameWithAFaultNamingIt) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  EXPECT_EQ(disk.host_path("N31ABC.DAT"), directory.path() / "N31ABC.DAT");
  for (std::string name : {"N../X.DAT", "N/X.DAT", "N*.DAT", ""}) {
    PlatformFault fault = fault_of([&] { disk.host_path(name); });
    EXPECT_EQ(fault.fault(), "bad file name") << name;
    EXPECT_EQ(fault.file(), name);
  }
  EXPECT_EQ(fault_of([&] { disk.host_path("N/X.DAT"); }).report(), "N/X.DAT: bad file name");
}

TEST_P(EveryDisk, ReadAllGivesTheBytesOrFileNotFound) {
  const std::string bytes("A\0B\r\n\x1a\xff", 7);
  write("DATA.BIN", bytes);
  EXPECT_EQ(disk().read_all("DATA.BIN"), bytes);
  EXPECT_TRUE(disk().exists("DATA.BIN"));
  EXPECT_FALSE(disk().exists("NONE.DAT"));
  PlatformFault fault = fault_of([&] { disk().read_all("NONE.DAT"); });
  EXPECT_EQ(fault.report(), "NONE.DAT: file not found");
}

TEST_P(EveryDisk, OpenIfPresentOpensAnOrdinaryFileOrGivesNothingWithoutWaiting) {
  write("N1.JNL", "AB\r\n");
  make_directory("N2.JNL");
  make_device("N3.JNL");
  struct Case {
    const char* name;
    const char* fault;  // "" when the file opens or nothing stands there
    bool opens;
  };
  const Case cases[] = {
      {"N1.JNL", "", true},
      {"N0.JNL", "", false},
      {"N2.JNL", "N2.JNL: is a directory", false},
      {"N3.JNL", "N3.JNL: not a regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OpenFile> file;
    std::string fault;
    try {
      file = disk().open_if_present(c.name);
    } catch (const PlatformFault& thrown) {
      fault = thrown.report();
    }
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(file != nullptr, c.opens);
    if (!file) continue;
    char bytes[8] = {};
    EXPECT_EQ(file->size(), 4u);
    EXPECT_EQ(std::string(bytes, file->read_at(0, bytes, sizeof bytes)), "AB\r\n");
  }
}

TEST_P(EveryDisk, ASizeAskedAgainIsWhatTheFileHasBecome) {
  write("N1.LOG", "ABC");
  std::unique_ptr<OpenFile> reading = disk().open("N1.LOG", OpenMode::read);
  EXPECT_EQ(reading->size(), 3u);
  append("N1.LOG", "DE");
  EXPECT_EQ(reading->size(), 5u);
  // Asked first after a write or a cut, the size is the file's after it.
  std::unique_ptr<OpenFile> grown = disk().open("N1.LOG", OpenMode::update);
  grown->write_at(5, "FGH");
  EXPECT_EQ(grown->size(), 8u);
  std::unique_ptr<OpenFile> cut = disk().open("N1.LOG", OpenMode::update);
  cut->truncate(2);
  EXPECT_EQ(cut->size(), 2u);
  EXPECT_EQ(read("N1.LOG"), "AB");
}

TEST_P(EveryDisk, ReadAllOfALargeFile) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += static_cast<char>(i % 251);
  write("BIG.LOG", bytes);
  EXPECT_EQ(disk().read_all("BIG.LOG"), bytes);
}

TEST_P(EveryDisk, ReplaceAtomicallyReplacesTheContentsAndLeavesNoTemporaryFile) {
  write("N31ABC.DAT", std::string(530, 'O'));
  disk().replace_atomically("N31ABC.DAT", "NEW");
  EXPECT_EQ(read("N31ABC.DAT"), "NEW");
  disk().replace_atomically("FRESH.DAT", "");
  EXPECT_TRUE(disk().exists("FRESH.DAT"));
  EXPECT_EQ(names(), (std::vector<std::string>{"FRESH.DAT", "N31ABC.DAT"}));
}

TEST_P(EveryDisk, ReplaceAtomicallyRefusesABadName) {
  EXPECT_EQ(fault_of([&] { disk().replace_atomically("A/B", "X"); }).fault(), "bad file name");
  EXPECT_TRUE(names().empty());
}

// A new file is whole under its name or not there; nothing standing under the name is ever
// replaced. A directory is made once; anything else in its place is named.
TEST_P(EveryDisk, NewFilesAndDirectoriesNeverTakeTheirNameFromAnything) {
  disk().create_new("TALLYNET.CFG", "0,14,1\r\n");
  EXPECT_EQ(read("TALLYNET.CFG"), "0,14,1\r\n");
  EXPECT_EQ(fault_of([&] { disk().create_new("TALLYNET.CFG", "1,2,3\r\n"); }).report(),
            "TALLYNET.CFG: file exists");
  EXPECT_EQ(read("TALLYNET.CFG"), "0,14,1\r\n");
  disk().create_directory("NET");
  disk().create_directory("NET");
  EXPECT_EQ(disk().kind("NET"), FileKind::directory);
  EXPECT_EQ(fault_of([&] { disk().create_new("NET", "x"); }).report(), "NET: file exists");
  EXPECT_EQ(fault_of([&] { disk().create_directory("TALLYNET.CFG"); }).report(),
            "TALLYNET.CFG: not a directory");
  EXPECT_EQ(fault_of([&] { disk().create_new("../X.CFG", "x"); }).report(),
            "../X.CFG: bad file name");
  EXPECT_EQ(names(), (std::vector<std::string>{"NET", "TALLYNET.CFG"}));
}

TEST(MatchesPattern, DosWildcards) {
  struct Case {
    std::string name;
    std::string pattern;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"N31ABC.DAT", "*.DAT", true},
      {"N31ABC.LOG", "*.DAT", false},
      {"N31ABC.DATA", "*.DAT", false},
      {"N31ABC.DAT.new", "*.DAT", false},
      {".DAT", "*.DAT", true},
      {"N1222103.LOG", "N*.LOG", true},
      {"X1222103.LOG", "N*.LOG", false},
      {"A.DAT", "?.DAT", true},
      {"AB.DAT", "?.DAT", false},
      {".DAT", "?.DAT", false},
      {"ABC", "A*C", true},
      {"ABBBC", "A*B*C", true},
      {"ABC", "A*B", false},
      {"ABC", "ABC", true},
      {"ABC", "ABD", false},
      {"", "*", true},
      {"", "", true},
      {"ABC", "", false},
      {"", "?", false},
      {"LOG", "*.LOG", false},
      {"A.LOG", "*?.LOG", true},
      {".LOG", "*?.LOG", false},
      {"AB.LOG", "A*?.LOG", true},
      {"A.LOG", "A*?.LOG", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches_pattern(c.name, c.pattern), c.expected)
        << "name \"" << c.name << "\", pattern \"" << c.pattern << "\"";
  }
}

TEST_P(EveryDisk, ListGivesTheMatchingNamesSortedWithTheirDirectoryMark) {
  for (std::string name : {"N31ABC.DAT", "N1.DAT", "N1222103.LOG", "TALLYNET.CFG", "X.DAT.new"}) {
    write(name, "x");
  }
  make_directory("OLD.DAT");

  std::vector<DirectoryEntry> entries = disk().list("*.DAT");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "N1.DAT");
  EXPECT_FALSE(entries[0].is_directory);
  EXPECT_EQ(entries[1].name, "N31ABC.DAT");
  EXPECT_FALSE(entries[1].is_directory);
  EXPECT_EQ(entries[2].name, "OLD.DAT");
  EXPECT_TRUE(entries[2].is_directory);

  ASSERT_EQ(disk().list("*.LOG").size(), 1u);
  EXPECT_EQ(disk().list("*.LOG")[0].name, "N1222103.LOG");
  EXPECT_TRUE(disk().list("*.PRN").empty());
  EXPECT_GT(disk().free_bytes(), 0u);
}

TEST_P(EveryDisk, ListMatchesTheExtensionExactlyAsWritten) {
  for (std::string name : {"N31ABC.DAT", "n31abc.dat", "N1.Dat", "N2.DATA", "N3.LOG"}) {
    write(name, "x");
  }
  std::vector<DirectoryEntry> entries = disk().list("*.DAT");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "N31ABC.DAT");
}

TEST(HostDisk, AListingOfADirectoryThatCannotBeReadIsAFault) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path() / "GONE");
  EXPECT_EQ(fault_of([&] { disk.list("*.DAT"); }).report(), "*.DAT: file not found");
}

TEST_P(EveryDisk, CopyAtomicallyReplacesTheTargetWholeAndLeavesNothingElse) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "RECORD " + std::to_string(i) + "\r\n";
  write("N31ABC.DAT", bytes);
  write("N31ABC.BAK", "AN OLDER COPY");
  disk().copy_atomically("N31ABC.DAT", "N31ABC.BAK");
  EXPECT_EQ(read("N31ABC.BAK"), bytes);
  EXPECT_EQ(read("N31ABC.DAT"), bytes);
  EXPECT_EQ(names(), (std::vector<std::string>{"N31ABC.BAK", "N31ABC.DAT"}));

  EXPECT_EQ(fault_of([&] { disk().copy_atomically("NONE.DAT", "NONE.BAK"); }).report(),
            "NONE.DAT: file not found");
  EXPECT_FALSE(disk().exists("NONE.BAK"));
}

// A copy is no more open than its file; a replaced file keeps its own mode.
TEST_P(EveryDisk, CopiesTakeTheModeOfTheirFileAndReplacementsKeepTheirOwn) {
  write("N31ABC.DAT", "PRIVATE ROSTER");
  set_mode("N31ABC.DAT", 0600);
  disk().copy_atomically("N31ABC.DAT", "N31ABC.BAK");
  EXPECT_EQ(mode("N31ABC.BAK"), 0600u);
  write("N32XYZ.BAK", "OLDER COPY");
  set_mode("N32XYZ.BAK", 0640);
  disk().copy_atomically("N31ABC.DAT", "N32XYZ.BAK");
  EXPECT_EQ(read("N32XYZ.BAK"), "PRIVATE ROSTER");
  EXPECT_EQ(mode("N32XYZ.BAK"), 0640u);
  disk().replace_atomically("N31ABC.DAT", "EDITED");
  EXPECT_EQ(mode("N31ABC.DAT"), 0600u);
}

// The same record semantics for the file on disk and for the image in memory.
class RecordStores : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      file_ = std::make_unique<RecordFile>(disk_, "R.DAT", 4);
    } else {
      image_ = std::make_unique<RecordImage>(std::string(), 4);
    }
  }
  // Starts over a store holding these bytes.
  void start_with(const std::string& bytes) {
    if (GetParam()) {
      file_.reset();
      directory_.write("R.DAT", bytes);
      file_ = std::make_unique<RecordFile>(disk_, "R.DAT", 4);
    } else {
      image_ = std::make_unique<RecordImage>(bytes, 4);
    }
  }
  RecordStore& store() { return GetParam() ? static_cast<RecordStore&>(*file_) : *image_; }
  std::string bytes() {
    if (GetParam()) return directory_.read("R.DAT");
    return image_->bytes();
  }

 private:
  MemoryDisk directory_;
  Disk& disk_ = directory_;
  std::unique_ptr<RecordFile> file_;
  std::unique_ptr<RecordImage> image_;
};

TEST_P(RecordStores, ReadingPastTheEndGivesZeroBytes) {
  EXPECT_EQ(store().read(1), std::string(4, '\0'));
  EXPECT_EQ(store().read(1000), std::string(4, '\0'));
  EXPECT_EQ(bytes(), "");
}

TEST_P(RecordStores, APartialRecordAtTheEndIsZeroFilled) {
  start_with("AAAABBBBCC");
  EXPECT_EQ(store().read(1), "AAAA");
  EXPECT_EQ(store().read(2), "BBBB");
  EXPECT_EQ(store().read(3), std::string("CC\0\0", 4));
  EXPECT_EQ(store().read(4), std::string(4, '\0'));
}

TEST_P(RecordStores, WritingBeyondTheEndExtendsWithZeroBytes) {
  start_with("AAAA");
  store().write(3, "CCCC");
  EXPECT_EQ(bytes(), std::string("AAAA\0\0\0\0CCCC", 12));
  EXPECT_EQ(store().read(2), std::string(4, '\0'));
  EXPECT_EQ(store().read(3), "CCCC");
}

TEST_P(RecordStores, WritingNeverShortens) {
  start_with("AAAABBBBCCCCDD");
  store().write(1, "XXXX");
  EXPECT_EQ(bytes(), "XXXXBBBBCCCCDD");
  store().write(2, "YY");  // a shorter record leaves the rest of the old one
  EXPECT_EQ(bytes(), "XXXXYYBBCCCCDD");
  store().write(4, "ZZZZ");
  EXPECT_EQ(bytes(), "XXXXYYBBCCCCZZZZ");
}

INSTANTIATE_TEST_SUITE_P(FileAndImage, RecordStores, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "RecordFile" : "RecordImage";
                         });

TEST_P(EveryDisk, RecordFileAMissingFileIsCreatedEmpty) {
  {
    RecordFile file(disk(), "N31ABC.DAT", 53);
    EXPECT_EQ(file.read(1), std::string(53, '\0'));
  }
  EXPECT_TRUE(disk().exists("N31ABC.DAT"));
  EXPECT_EQ(read("N31ABC.DAT"), "");
}

TEST_P(EveryDisk, RecordFileABadNameIsAFault) {
  EXPECT_EQ(fault_of([&] { RecordFile file(disk(), "N:X.DAT", 53); }).report(),
            "N:X.DAT: bad file name");
}

// Every item of a text file, read until its end.
std::vector<std::string> items_of(const std::string& bytes) {
  MemoryDisk directory;
  directory.write("T.LOG", bytes);
  Disk& disk = directory;
  TextItemReader reader(disk, "T.LOG");
  std::vector<std::string> items;
  while (!reader.at_end() && items.size() < 100) items.push_back(reader.read_item());
  return items;
}

std::string shown(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text.append("[").append(item).append("]");
  return text;
}

TEST(TextItemReader, Items) {
  struct Case {
    std::string bytes;
    std::vector<std::string> expected;
  };
  const std::string a255(255, 'A');
  const std::vector<Case> cases = {
      {"", {}},
      {"ONE LINE\r\n", {"ONE LINE"}},
      {"   * IN 100837Z \r\n", {"* IN 100837Z "}},  // leading blanks go, trailing stay
      {"A,B,C\r\n", {"A", "B", "C"}},
      {"A, B\r\n", {"A", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\n\n\nB", {"A", "B"}},  // the LF bytes after a CR go with it
      {"A\n\nB", {"A", "", "B"}},
      {"LAST", {"LAST"}},
      {"A,\r\n", {"A", ""}},
      {"\"A, B\",C\r\n", {"A, B", "C"}},
      {"\"QUOTED\" REST,NEXT\r\n", {"QUOTED", "NEXT"}},
      {"  \"Q\"\r\nB", {"Q", "B"}},
      {"\"OPEN", {"OPEN"}},
      // A quote left open ends at the line's end, its CR LF taken with it.
      {"\"HEAVY QRN, HERE\r\nNEXT,LINE\r\n", {"HEAVY QRN, HERE", "NEXT", "LINE"}},
      {"\"OPEN\nNEXT\n", {"OPEN", "NEXT"}},
      {"\"OPEN\r\r\nNEXT", {"OPEN", "", "NEXT"}},
      {"A,\"OPEN\r\n\"Q\"\r\n", {"A", "OPEN", "Q"}},
      {"\"" + a255 + "BC\r\nD", {a255, "BC", "D"}},
      {"A\r\nB\x1a"
       "C\r\n",
       {"A", "B"}},  // Ctrl-Z ends the file
      {"\x1a"
       "A",
       {}},
      {a255 + "BC\r\nD", {a255, "BC", "D"}},  // a longer run goes on as the next item
      {a255 + "\r\nD", {a255, "D"}},
      {a255 + ",D", {a255, "D"}},
      {a255, {a255}},
      {"\"" + a255 + "BC\",D", {a255, "BC", "D"}},  // a long quoted run goes on, still quoted
      {"\"" + a255 + "\",D", {a255, "D"}},
      {std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(items_of(c.bytes)), shown(c.expected)) << "bytes \"" << c.bytes << "\"";
  }
}

TEST(TextItemReader, AFileLongerThanTheBufferIsReadWholeAcrossItsSeams) {
  // Items of 7 and 9 bytes with CR LF, so that items, CR LF pairs and quotes fall across
  // every boundary of the read buffer somewhere in the file.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    std::string item = i % 2 == 0 ? "ITEM" + std::to_string(1000 + i).substr(1)
                                  : "Q, " + std::to_string(100000 + i);
    bytes += i % 2 == 0 ? item + "\r\n" : "\"" + item + "\"\r\n";
    expected.push_back(item);
  }
  MemoryDisk directory;
  directory.write("BIG.LOG", bytes + "\x1a" + "NOT READ\r\n");
  Disk& disk = directory;
  TextItemReader reader(disk, "BIG.LOG");
  std::vector<std::string> items;
  while (!reader.at_end()) items.push_back(reader.read_item());
  EXPECT_EQ(items, expected);
}

// The numbers read one after the other until the reader throws; the fault ends the list.
std::string numbers_of(const std::string& bytes, int count) {
  MemoryDisk directory;
  directory.write("TALLYNET.CFG", bytes);
  Disk& disk = directory;
  TextItemReader reader(disk, "TALLYNET.CFG");
  std::string text;
  try {
    for (int i = 0; i < count; ++i) {
      double value = reader.read_number();
      text.append("[").append(std::to_string(value)).append("]");
    }
  } catch (const PlatformFault& fault) {
    text += fault.report();
  }
  return text;
}

TEST(TextItemReader, Numbers) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"0,14,1\r\n", "[0.000000][14.000000][1.000000]"},
      {"3,14,1", "[3.000000][14.000000][1.000000]"},
      {"0\r\n14\r\n1\r\n", "[0.000000][14.000000][1.000000]"},
      {"0\n14\n1", "[0.000000][14.000000][1.000000]"},
      {"0 14 1", "[0.000000][14.000000][1.000000]"},
      {"  0 ,  14 ,1  ", "[0.000000][14.000000][1.000000]"},
      {"0\r\n\r\n 14\r\n  \r\n1", "[0.000000][14.000000][1.000000]"},
      {"-2.5,1E1,&H1F", "[-2.500000][10.000000][31.000000]"},
      {"14.5,30,9", "[14.500000][30.000000][9.000000]"},
      {"0,14", "[0.000000][14.000000]TALLYNET.CFG: input past end"},
      {"0,14\r\n", "[0.000000][14.000000]TALLYNET.CFG: input past end"},
      {"0,14,", "[0.000000][14.000000]TALLYNET.CFG: input past end"},
      {"0,14\x1a"
       "1",
       "[0.000000][14.000000]TALLYNET.CFG: input past end"},
      {"", "TALLYNET.CFG: input past end"},
      {"0,BLUE,1", "[0.000000]TALLYNET.CFG: illegal value"},
      {"0,\"14\",1", "[0.000000]TALLYNET.CFG: illegal value"},
      {"0,14X,1", "[0.000000][14.000000][1.000000]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbers_of(c.bytes, 3), c.expected) << "bytes \"" << c.bytes << "\"";
  }
}

TEST_P(EveryDisk, TextItemReaderAMissingFileIsFileNotFound) {
  EXPECT_EQ(fault_of([&] { TextItemReader reader(disk(), "N0730128.LOG"); }).report(),
            "N0730128.LOG: file not found");
}

TEST_P(EveryDisk, TextItemReaderReadingAnItemPastTheEndIsAFault) {
  write("T.LOG", "A\r\n");
  TextItemReader reader(disk(), "T.LOG");
  EXPECT_EQ(reader.read_item(), "A");
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(fault_of([&] { reader.read_item(); }).report(), "T.LOG: input past end");
}

TEST_P(EveryDisk, TextFileWriterAppendsLinesWithCrLfThroughTheFileRules) {
  write("N1222103.LOG", "EARLIER NET\r\n");
  TextFileWriter log;
  EXPECT_FALSE(log.is_open());
  log.open(disk(), "N1222103.LOG");
  EXPECT_TRUE(log.is_open());
  EXPECT_EQ(log.name(), "N1222103.LOG");
  log.text(std::string(72, 'L')).zone().text("DTG").end_line();
  log.number(3).text(". W1ABC").line();
  log.text(std::string(100, 'X')).end_line();
  log.close();
  EXPECT_FALSE(log.is_open());
  EXPECT_EQ(read("N1222103.LOG"), "EARLIER NET\r\n" + std::string(72, 'L') + std::string(12, ' ') +
                                      "DTG\r\n 3 . W1ABC\r\n" + std::string(100, 'X') + "\r\n");
}

TEST_P(EveryDisk, TextFileWriterWhatIsPrintedReachesTheFileAtSync) {
  TextFileWriter log;
  log.open(disk(), "NEW.LOG");
  EXPECT_TRUE(disk().exists("NEW.LOG"));
  log.line("FIRST");
  EXPECT_EQ(read("NEW.LOG"), "");
  log.sync();
  EXPECT_EQ(read("NEW.LOG"), "FIRST\r\n");
  // A line not yet ended waits for its end: the file holds whole lines only.
  log.text("SECOND");
  log.sync();
  EXPECT_EQ(read("NEW.LOG"), "FIRST\r\n");
  log.text(" HALF").end_line().text("THIRD");
  log.sync();
  EXPECT_EQ(read("NEW.LOG"), "FIRST\r\nSECOND HALF\r\n");
  log.close();
  EXPECT_EQ(read("NEW.LOG"), "FIRST\r\nSECOND HALF\r\nTHIRD");
}

TEST_P(EveryDisk, TextFileWriterOpeningAnotherFileClosesTheFirstAndStartsAtColumn1) {
  TextFileWriter log;
  log.open(disk(), "ONE.LOG");
  log.text("PART");
  log.open(disk(), "TWO.LOG");
  EXPECT_EQ(read("ONE.LOG"), "PART");
  EXPECT_EQ(log.column(), 1);
  log.text(std::string(60, 'A')).zone().text("B");
  log.close();
  EXPECT_EQ(read("TWO.LOG"), std::string(60, 'A') + std::string(10, ' ') + "B");
}

TEST_P(EveryDisk, TextFileWriterABadNameIsAFault) {
  TextFileWriter log;
  EXPECT_EQ(fault_of([&] { log.open(disk(), "N?.LOG"); }).report(), "N?.LOG: bad file name");
  EXPECT_FALSE(log.is_open());
}

}  // namespace
}  // namespace console
