// Bad input to the console's readers of outside input: log files read as items and typed
// lines. Each case gives its defined result, never a crash, a hang or a spin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_entry.h"
#include "console/testing/fakes.h"
#include "platform/disk.h"

namespace {

using console::testing::FakeConsole;

std::vector<std::string> log_items(const std::string& bytes) {
  console::testing::MemoryDisk directory;
  directory.write("N1210086.LOG", bytes);
  console::Disk& disk = directory;
  console::TextItemReader reader(disk, "N1210086.LOG");
  std::vector<std::string> items;
  while (!reader.at_end()) items.push_back(reader.read_item());
  return items;
}

TEST(BadLogFiles, ReadAsItemsOfAtMost255Characters) {
  std::vector<std::string> long_line = log_items(std::string(10000, 'L') + "\r\nNEXT\r\n");
  ASSERT_EQ(long_line.size(), 10000 / 255 + 2);
  for (size_t i = 0; i + 2 < long_line.size(); ++i) EXPECT_EQ(long_line[i], std::string(255, 'L'));
  EXPECT_EQ(long_line[long_line.size() - 2], std::string(10000 % 255, 'L'));
  EXPECT_EQ(long_line.back(), "NEXT");
  EXPECT_EQ(log_items("FIRST\r\nSEC\x1aOND\r\nTHIRD\r\n"),
            (std::vector<std::string>{"FIRST", "SEC"}));
  EXPECT_EQ(log_items("FIRST\r\nLAST WITHOUT END"),
            (std::vector<std::string>{"FIRST", "LAST WITHOUT END"}));
  EXPECT_EQ(log_items("\"" + std::string(300, 'Q') + "\",AFTER"),
            (std::vector<std::string>{std::string(255, 'Q'), std::string(45, 'Q'), "AFTER"}));
}

// Lines of 255 characters with quotes and commas everywhere, typed key by key; more keys than
// that are not taken.
TEST(BadTypedLines, QuotesAndCommasEverywhere) {
  std::string full;
  for (int i = 0; i < 300; ++i) full += "\",A"[i % 3];
  FakeConsole fake;
  fake.keys.type(full + "\r");
  std::string line = console::enter_line(fake.console, "Net Call <CALLX/1> ");
  EXPECT_EQ(line, full.substr(0, 255));
  EXPECT_EQ(console::first_item(line), ",A");  // from the first quote to the next
  EXPECT_EQ(console::first_item(std::string(255, ',')), "");
  EXPECT_EQ(console::first_item("\"" + std::string(254, 'X')), std::string(254, 'X'));
  EXPECT_EQ(console::first_item(" \t \"A,B\"C,D"), "A,B");
}

}  // namespace
