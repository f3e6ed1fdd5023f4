// The disk's failure paths over a disk that fails on demand: every fault is reported by name,
// the log keeps only whole lines, a replaced file is the old one or the new one, and a file
// that is not an ordinary file is refused before it can hold the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "platform/testing/fakes.h"
#include "platform/testing/faulty_disk.h"
#include "platform/testing/memory_disk.h"

namespace console {
namespace {

using testing::DiskCall;
using testing::FaultyDisk;
using testing::MemoryDisk;
using testing::report_of;
using testing::TemporaryDirectory;

// A disk in memory behind a faulty one.
struct FailingDisk {
  MemoryDisk directory;
  FaultyDisk files{directory};
  Disk& disk = files;
};

TEST(FaultForErrno, NamesEachFault) {
  const std::vector<std::pair<int, std::string>> cases = {
      {ENOENT, "file not found"},      {ENOSPC, "disk full"},         {EDQUOT, "disk full"},
      {EROFS, "disk write-protected"}, {EACCES, "permission denied"}, {EPERM, "permission denied"},
      {ENAMETOOLONG, "bad file name"}, {EINVAL, "bad file name"},     {EISDIR, "is a directory"},
      {EFBIG, "file too large"},       {EPIPE, "device fault"},       {EIO, "device I/O error"},
      {ENXIO, "device I/O error"},
  };
  for (const auto& [error, fault] : cases) EXPECT_EQ(fault_for_errno(error), fault) << error;
}

// A disk that fills up in the middle of a line: the part written is cut back, so the log
// ends with the last whole line, and the fault is named.
TEST(LogOnAFaultyDisk, AWriteTakenInPartLeavesOnlyWholeLines) {
  struct Case {
    std::string what;
    std::function<void(FaultyDisk&)> fault;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"room for 5 bytes", [](auto& f) { f.set_space_left(5); }, "N.LOG: disk full"},
      {"short write", [](auto& f) { f.short_write(7); }, "N.LOG: disk full"},
      {"write error", [](auto& f) { f.fail(DiskCall::write, EIO); }, "N.LOG: device I/O error"},
      {"quota", [](auto& f) { f.fail(DiskCall::write, EDQUOT); }, "N.LOG: disk full"},
  };
  for (const auto& c : cases) {
    FailingDisk d;
    TextFileWriter log;
    log.open(d.disk, "N.LOG");
    log.line("  1 . W1ABC").line("NET CALL - CALLX/1");
    log.sync();
    c.fault(d.files);
    log.line("  2 . K5XYZ   BERNARD").line("   * IN 100837Z ");
    EXPECT_EQ(report_of([&] { log.sync(); }), c.report) << c.what;
    EXPECT_EQ(d.directory.read("N.LOG"), "  1 . W1ABC\r\nNET CALL - CALLX/1\r\n") << c.what;
    EXPECT_FALSE(log.is_open()) << c.what;
    EXPECT_NO_THROW(log.close()) << c.what;
  }
}

TEST(LogOnAFaultyDisk, AFailedSyncIsReportedAndTheLinesStayWhole) {
  FailingDisk d;
  TextFileWriter log;
  log.open(d.disk, "N.LOG");
  d.files.fail(DiskCall::sync, EIO);
  log.line("  1 . W1ABC");
  EXPECT_EQ(report_of([&] { log.sync(); }), "N.LOG: device I/O error");
  EXPECT_EQ(d.directory.read("N.LOG"), "  1 . W1ABC\r\n");
}

// Room is kept for the log when it opens, so that a nearly full disk stops the net before it
// starts; a file system that cannot keep room is written to all the same.
TEST(LogOnAFaultyDisk, ANearlyFullDiskIsReportedWhenTheLogOpens) {
  FailingDisk d;
  d.directory.write("N.LOG", "EARLIER NET\r\n");
  d.files.set_space_left(TextFileWriter::reserved_room - 1);
  TextFileWriter log;
  EXPECT_EQ(report_of([&] { log.open(d.disk, "N.LOG"); }), "N.LOG: disk full");
  EXPECT_FALSE(log.is_open());
  EXPECT_EQ(d.directory.read("N.LOG"), "EARLIER NET\r\n");

  FailingDisk unsupported;
  unsupported.files.fail(DiskCall::reserve, EOPNOTSUPP);
  log.open(unsupported.disk, "N.LOG");
  log.line("A");
  log.close();
  EXPECT_EQ(unsupported.directory.read("N.LOG"), "A\r\n");
}

TEST(LogOnAFaultyDisk, TheRoomKeptIsGivenBackAtClose) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  TextFileWriter log;
  log.open(disk, "N.LOG");
  log.line("A");
  log.close();
  struct stat info {};
  ASSERT_EQ(::stat((directory.path() / "N.LOG").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 3);
  EXPECT_LT(info.st_blocks * 512, TextFileWriter::reserved_room);
}

// One copy of the program per log: the second finds it in use and writes nothing to it;
// once the first has closed it, it is free again.
TEST(LogLock, ALogHeldByAnotherCopyIsInUse) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  TextFileWriter first;
  first.open(disk, "N1210086.LOG");
  first.line("FIRST COPY");
  first.sync();
  TextFileWriter second;
  EXPECT_EQ(report_of([&] { second.open(disk, "N1210086.LOG"); }),
            "N1210086.LOG: in use by another copy of the program");
  EXPECT_FALSE(second.is_open());
  EXPECT_EQ(directory.read("N1210086.LOG"), "FIRST COPY\r\n");
  first.close();
  second.open(disk, "N1210086.LOG");
  second.line("SECOND COPY");
  second.close();
  EXPECT_EQ(directory.read("N1210086.LOG"), "FIRST COPY\r\nSECOND COPY\r\n");
}

// A failed replacement leaves the old file byte for byte and no temporary file behind.
TEST(ReplaceOnAFaultyDisk, TheOldFileStaysWholeAndNoTemporaryFileIsLeft) {
  struct Case {
    std::string what;
    std::function<void(FaultyDisk&)> fault;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"no room", [](auto& f) { f.set_space_left(100); }, "N31ABC.DAT: disk full"},
      {"short write", [](auto& f) { f.short_write(53); }, "N31ABC.DAT: disk full"},
      {"write error", [](auto& f) { f.fail(DiskCall::write, EIO); },
       "N31ABC.DAT: device I/O error"},
      {"sync error", [](auto& f) { f.fail(DiskCall::sync, EIO); }, "N31ABC.DAT: device I/O error"},
      {"rename error", [](auto& f) { f.fail(DiskCall::replace, EROFS); },
       "N31ABC.DAT: disk write-protected"},
      {"cannot create", [](auto& f) { f.fail(DiskCall::replace, EACCES); },
       "N31ABC.DAT: permission denied"},
  };
  const std::string old_bytes(530, 'O');
  for (const auto& c : cases) {
    FailingDisk d;
    d.directory.write("N31ABC.DAT", old_bytes);
    c.fault(d.files);
    EXPECT_EQ(report_of([&] { d.disk.replace_atomically("N31ABC.DAT", std::string(583, 'N')); }),
              c.report)
        << c.what;
    EXPECT_EQ(d.directory.read("N31ABC.DAT"), old_bytes) << c.what;
    EXPECT_FALSE(d.directory.exists("N31ABC.DAT.new")) << c.what;
  }
}

// The faulty disk over the host's: a part write reaches the real file and is cut back from
// it; a failed replacement leaves the real file as it was.
TEST(FaultyDiskOverTheHost, APartWriteIsCutBackFromTheRealFile) {
  TemporaryDirectory directory;
  HostDisk host(directory.path());
  FaultyDisk faults(host);
  TextFileWriter log;
  log.open(faults, "N.LOG");
  log.line("  1 . W1ABC");
  log.sync();
  faults.short_write(5);
  log.line("  2 . K5XYZ   BERNARD");
  EXPECT_EQ(report_of([&] { log.sync(); }), "N.LOG: disk full");
  EXPECT_EQ(directory.read("N.LOG"), "  1 . W1ABC\r\n");
  directory.write("N31ABC.DAT", "OLD");
  faults.fail(DiskCall::sync, EIO);
  EXPECT_EQ(report_of([&] { faults.replace_atomically("N31ABC.DAT", "NEW"); }),
            "N31ABC.DAT: device I/O error");
  EXPECT_EQ(directory.read("N31ABC.DAT"), "OLD");
}

// A process killed at any point of a replacement leaves the old contents or the new ones,
// byte for byte; a temporary file it leaves is replaced by the next replacement.
TEST(ReplaceKilled, LeavesTheOldFileOrTheNewOne) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  const std::string old_bytes(53 * 51, 'O');
  const std::string new_bytes(53 * 40, 'N');
  std::srand(8);
  int interrupted = 0;
  for (int kill_point = 0; kill_point < 50; ++kill_point) {
    directory.write("N31ABC.DAT", old_bytes);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) disk.replace_atomically("N31ABC.DAT", i % 2 ? old_bytes : new_bytes);
    }
    ::usleep(static_cast<useconds_t>(std::rand() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    interrupted += WIFSIGNALED(status) ? 1 : 0;
    std::string now = directory.read("N31ABC.DAT");
    EXPECT_TRUE(now == old_bytes || now == new_bytes)
        << "kill " << kill_point << ": " << now.size() << " bytes";
  }
  EXPECT_EQ(interrupted, 50);
  disk.replace_atomically("N31ABC.DAT", "AFTER");
  EXPECT_EQ(directory.read("N31ABC.DAT"), "AFTER");
  EXPECT_FALSE(directory.exists("N31ABC.DAT.new"));
}

// A record that the disk takes in part is no record: the file keeps its old length.
TEST(RecordFileOnAFaultyDisk, APartRecordIsCutBackAndTheFaultNamed) {
  FailingDisk d;
  d.directory.write("N.DAT", std::string(106, 'R'));
  RecordFile file(d.disk, "N.DAT", 53);
  d.files.set_space_left(20);
  EXPECT_EQ(report_of([&] { file.write(3, std::string(53, 'N')); }), "N.DAT: disk full");
  EXPECT_EQ(d.directory.read("N.DAT"), std::string(106, 'R'));
  d.files.fail(DiskCall::read, EIO);
  EXPECT_EQ(report_of([&] { file.read(1); }), "N.DAT: device I/O error");
}

// What stands where a file should be: a directory says so, and a pipe or device is refused at
// once instead of holding the program or giving bytes without end.
TEST(FilesThatAreNotFiles, AreRefusedByNameAtOnce) {
  TemporaryDirectory directory;
  HostDisk disk(directory.path());
  std::filesystem::create_directory(directory.path() / "TALLYNET.CFG");
  ASSERT_EQ(::mkfifo((directory.path() / "N31ABC.DAT").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((directory.path() / "N.LOG").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", directory.path() / "ZERO.CFG");
  EXPECT_EQ(report_of([&] { TextItemReader reader(disk, "TALLYNET.CFG"); }),
            "TALLYNET.CFG: is a directory");
  EXPECT_EQ(report_of([&] { TextItemReader reader(disk, "ZERO.CFG"); }),
            "ZERO.CFG: not a regular file");
  EXPECT_EQ(report_of([&] { disk.read_all("N31ABC.DAT"); }), "N31ABC.DAT: not a regular file");
  EXPECT_EQ(report_of([&] { RecordFile file(disk, "N31ABC.DAT", 53); }),
            "N31ABC.DAT: not a regular file");
  EXPECT_EQ(report_of([&] { RecordFile file(disk, "TALLYNET.CFG", 53); }),
            "TALLYNET.CFG: is a directory");
  TextFileWriter log;
  EXPECT_EQ(report_of([&] { log.open(disk, "N.LOG"); }), "N.LOG: device I/O error");
  EXPECT_EQ(report_of([&] { log.open(disk, "TALLYNET.CFG"); }), "TALLYNET.CFG: is a directory");
}

TEST(ReadAll, AFileLargerThanTheBoundIsRefused) {
  MemoryDisk directory;
  Disk& disk = directory;
  directory.write("BIG.DAT", std::string(2000, 'X'));
  EXPECT_EQ(report_of([&] { disk.read_all("BIG.DAT", 1999); }), "BIG.DAT: file too large");
  EXPECT_EQ(disk.read_all("BIG.DAT", 2000).size(), 2000u);
}

// The item reader takes the file a piece at a time: a huge file costs no more than the items
// read from it, and bytes beyond the reader's limit are its end.
TEST(TextItemReaderBounds, ReadsOnlyWhatItNeeds) {
  FailingDisk d;
  d.directory.write("HUGE.LOG", std::string(8 << 20, '\0'));
  TextItemReader reader(d.disk, "HUGE.LOG");
  EXPECT_EQ(reader.read_item(), std::string(255, '\0'));
  EXPECT_EQ(d.files.calls(DiskCall::read), 1);
  EXPECT_EQ(report_of([&] { reader.read_number(); }), "HUGE.LOG: illegal value");

  d.directory.write("T.CFG", "0,14,1" + std::string(10000, ' ') + "2");
  TextItemReader limited(d.disk, "T.CFG", 100);
  for (int i = 0; i < 3; ++i) limited.read_number();
  EXPECT_EQ(report_of([&] { limited.read_number(); }), "T.CFG: input past end");
}

TEST(TextItemReaderBounds, AMovedReaderGoesOnWhereItStood) {
  MemoryDisk directory;
  directory.write("N.LOG", "A,B\r\nC\r\n");
  Disk& disk = directory;
  TextItemReader first(disk, "N.LOG");
  EXPECT_EQ(first.read_item(), "A");
  TextItemReader moved(std::move(first));
  EXPECT_EQ(moved.read_item(), "B");
  EXPECT_EQ(moved.read_item(), "C");
  EXPECT_TRUE(moved.at_end());
}

TEST(TextItemReaderBounds, AReadErrorIsNamed) {
  FailingDisk d;
  d.directory.write("N.LOG", "A\r\n");
  TextItemReader reader(d.disk, "N.LOG");
  d.files.fail(DiskCall::read, EIO);
  EXPECT_EQ(report_of([&] { reader.read_item(); }), "N.LOG: device I/O error");
}

// The printer's port as each disk opens it: the host's in the disk's own directory, a disk in
// memory keeping the bytes as printed, and a faulty disk failing its opening or a write by
// the host's words, naming the destination.
TEST(PrinterPortOfTheDisk, EachDiskPrintsWhereItKeepsItsFiles) {
  TemporaryDirectory directory;
  HostDisk host(directory.path());
  std::unique_ptr<PrinterPort> port = host.open_printer("PRN", printer_timeout);
  port->write("FIRST\r\n");
  port->write("SECOND\r\n");
  port->close();
  EXPECT_EQ(directory.read("PRN"), "FIRST\r\nSECOND\r\n");

  MemoryDisk memory;
  memory.write("PRN", "BEFORE\r\n");
  port = memory.open_printer("PRN", printer_timeout);
  port->write("AFTER\r\n");
  port->close();
  EXPECT_EQ(memory.read("PRN"), "BEFORE\r\nAFTER\r\n");
  memory.open_printer("LPT1", printer_timeout);
  EXPECT_EQ(memory.kind("LPT1"), FileKind::regular) << "made when the port opens";
}

TEST(PrinterPortOfTheDisk, AFaultyDiskFailsThePortAsTheHostWould) {
  struct Case {
    int error_number;
    int after;  // 0: the opening fails; 1: the first write
    std::string report;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {EIO, 0, "PRN: device fault", ""},
      {ETIMEDOUT, 0, "PRN: device timeout", ""},
      {EIO, 1, "PRN: device fault", ""},
      {ETIMEDOUT, 2, "PRN: device timeout", "LINE 1\r\n"},
  };
  for (const Case& c : cases) {
    FailingDisk failing;
    failing.files.fail(DiskCall::printer, c.error_number, c.after);
    std::string report = report_of([&] {
      std::unique_ptr<PrinterPort> port = failing.disk.open_printer("PRN", printer_timeout);
      port->write("LINE 1\r\n");
      port->write("LINE 2\r\n");
    });
    EXPECT_EQ(report, c.report) << c.error_number << " after " << c.after;
    EXPECT_EQ(failing.directory.read("PRN"), c.printed) << c.error_number << " after " << c.after;
  }
}

}  // namespace
}  // namespace console
