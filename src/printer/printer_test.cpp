#include "printer/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/fatal_error.h"
#include "platform/signals.h"
#include "platform/testing/fakes.h"

namespace console {
namespace {

using testing::TemporaryDirectory;

std::string fault_of(Printer& printer) {
  try {
    printer.close();
  } catch (const PlatformFault& fault) {
    return fault.report();
  }
  return "no fault";
}

TEST(Printer, AppendsToItsFileWithLineEndsAndBreaksAfterColumnEighty) {
  TemporaryDirectory directory;
  directory.write("PRN", "EARLIER\r\n");
  std::string destination = (directory.path() / "PRN").string();
  {
    Printer printer(destination);
    printer.line("FIRST").text(std::string(85, 'X')).end_line();
    printer.close();
    printer.line("AFTER A CLOSE");
  }
  EXPECT_EQ(directory.read("PRN"),
            "EARLIER\r\nFIRST\r\n" + std::string(80, 'X') + "\r\nXXXXX\r\n" + "AFTER A CLOSE\r\n");
}

TEST(Printer, OpensOnlyWhenFirstPrintedTo) {
  TemporaryDirectory directory;
  {
    Printer printer((directory.path() / "PRN").string());
    printer.flush();
    printer.close();
  }
  EXPECT_FALSE(directory.exists("PRN"));
}

TEST(Printer, PipesToACommand) {
  TemporaryDirectory directory;
  std::string out = (directory.path() / "SPOOLED").string();
  Printer printer("|cat >> '" + out + "'");
  printer.line("TO THE SPOOLER");
  printer.close();
  EXPECT_EQ(directory.read("SPOOLED"), "TO THE SPOOLER\r\n");
}

TEST(Printer, AFailingDestinationIsADeviceFaultNamingIt) {
  TemporaryDirectory directory;
  std::string missing_directory = (directory.path() / "NO" / "PRN").string();
  struct Case {
    std::string destination;
  } cases[] = {{missing_directory}, {directory.path().string()}, {"/dev/full"}, {"|exit 3"}};
  for (const Case& c : cases) {
    Printer printer(c.destination);
    printer.line("LINE");
    EXPECT_EQ(fault_of(printer), c.destination + ": device fault");
  }
}

// A destination that takes nothing never holds the program: after the timeout it is a device
// timeout naming it. (The tests shorten the ten seconds of a running program.)
TEST(Printer, ADestinationThatTakesNothingIsADeviceTimeout) {
  TemporaryDirectory directory;
  std::string no_reader = (directory.path() / "FIFO").string();
  std::string never_reads = (directory.path() / "STUCK").string();
  ASSERT_EQ(::mkfifo(no_reader.c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(never_reads.c_str(), 0644), 0);
  int reader = ::open(never_reads.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    std::string destination;
    size_t bytes;
  } cases[] = {{no_reader, 10}, {never_reads, 1 << 20}, {"|sleep 2", 10}, {"|sleep 2", 1 << 20}};
  for (const Case& c : cases) {
    Printer printer(c.destination);
    printer.set_timeout(std::chrono::milliseconds(300));
    printer.text(std::string(c.bytes, 'X'));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fault_of(printer), c.destination + ": device timeout") << c.bytes;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.destination;
  }
  ::close(reader);
}

TEST(Printer, ASpoolerThatEndsBeforeReadingIsADeviceFault) {
  Printer printer("|exit 0");
  printer.set_timeout(std::chrono::milliseconds(2000));
  printer.text(std::string(1 << 20, 'X'));
  EXPECT_EQ(fault_of(printer), "|exit 0: device fault");
}

// What a failing spooler says is kept off the screen; its last line ends the report, its
// control characters shown as "?".
TEST(Printer, AFailingSpoolersLastLineGoesIntoTheReport) {
  struct Case {
    std::string destination;
    std::string detail;
  } cases[] = {
      {"|echo 'lp: PAPER OUT' >&2; exit 3", ": lp: PAPER OUT"},
      {"|printf 'first\\nlast \\033[2J\\n\\n'; exit 1", ": last ?[2J"},
      {"|nosuchspooler", ": sh: 1: nosuchspooler: not found"},
      {"|exit 3", ""},
  };
  for (const Case& c : cases) {
    Printer printer(c.destination);
    printer.line("LINE");
    EXPECT_EQ(fault_of(printer), c.destination + ": device fault" + c.detail);
  }
}

// The state of a process ('Z' for one that has ended but not been reaped), or 0 once gone.
char process_state(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// A spooler that times out is ended, with what it started, and reaped, within a grace
// of the timeout; nothing it runs can print after the fault was reported.
TEST(Printer, ASpoolerThatTimesOutIsEndedWithWhatItStarted) {
  TemporaryDirectory directory;
  std::string pid_file = (directory.path() / "PID").string();
  for (std::string ignoring : {"", "trap '' TERM; "}) {
    std::string destination = "|" + ignoring + "sleep 30 & echo $! >'" + pid_file + "'; wait";
    Printer printer(destination);
    printer.set_timeout(std::chrono::milliseconds(300));
    printer.line("LINE");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fault_of(printer), destination + ": device timeout");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    std::string pid = directory.read("PID");
    pid.erase(pid.find_last_not_of("\n") + 1);
    ASSERT_FALSE(pid.empty());
    for (int i = 0; i < 100 && process_state(pid) != 0 && process_state(pid) != 'Z'; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    char state = process_state(pid);
    EXPECT_TRUE(state == 0 || state == 'Z') << "the spooler's sleep " << pid << " is " << state;
  }
}

// A termination signal while the printer waits is acted on at once, and the printer then
// lets go of its destination without waiting again.
TEST(Printer, ASignalEndsTheWaitAtOnce) {
  install_signal_handlers();
  Printer printer("|sleep 3");
  printer.set_timeout(std::chrono::milliseconds(5000));
  printer.line("WAITING");
  printer.flush();
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGTERM);
  });
  auto start = std::chrono::steady_clock::now();
  int stopped_by = 0;
  try {
    printer.close();
  } catch (const SignalStop& stop) {
    stopped_by = stop.signal_number;
  }
  sender.join();
  EXPECT_EQ(stopped_by, SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  printer.line("NEVER WAITED FOR");
  EXPECT_NO_THROW(printer.close());
  clear_stop_signal();
  std::signal(SIGTERM, SIG_DFL);
}

// A port that fails: the fault goes to the caller, what was pending is dropped, and the next
// print opens the destination again.
TEST(Printer, APortThatFailsDropsWhatWasPending) {
  int opened = 0;
  struct FailingPort final : PrinterPort {
    void write(std::string_view) override { throw PlatformFault("device fault", "LPT1"); }
    void close() override {}
    void abandon() override {}
  };
  Printer printer("LPT1", [&](const std::string&) {
    ++opened;
    return std::make_unique<FailingPort>();
  });
  printer.line("LOST");
  EXPECT_THROW(printer.flush(), PlatformFault);
  EXPECT_NO_THROW(printer.flush());
  printer.line("AGAIN");
  EXPECT_THROW(printer.flush(), PlatformFault);
  EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace console
