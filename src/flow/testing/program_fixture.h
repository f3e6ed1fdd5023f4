// A program over the fakes: scripted keys, a fixed clock, a disk in memory with a
// configuration file (behind a faulty disk that fails only when asked), and the printer as a
// file of that disk. Screens run through the
// screen table the test gives (the screens of the libraries it links) until the scripted keys
// run out or a screen the table does not bind comes next.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/testing/fakes.h"
#include "flow/program.h"
#include "platform/testing/faulty_disk.h"
#include "platform/testing/memory_disk.h"

namespace flow::testing {

// The screens a test can run: the function bound to an id, or an empty one for a screen of
// a library the test does not link.
using ScreenTable = std::function<flow::ScreenFunction(flow::ScreenId)>;

// A line with each text at its column (from 1), blanks between, not filled to any width.
std::string placed(std::initializer_list<std::pair<int, std::string>> items);

// An 80-column screen row with each text at its column.
std::string row_of(std::initializer_list<std::pair<int, std::string>> items);

class ProgramFixture {
 public:
  // With no table, run_from runs no screen and gives back the id it was given.
  explicit ProgramFixture(ScreenTable screens = {});

  console::testing::MemoryDisk directory;
  console::testing::FaultyDisk faults{directory};
  console::testing::ScriptedKeyboard keys;
  console::testing::CountingTerminal terminal;
  console::testing::FakeClock clock;
  console::Console console;
  flow::Program program;

  // Runs the screens from `first` until the keys run out (or the program quits, or a screen
  // outside the table comes next); gives the id of the screen that was running when the keys
  // ran out, the id of the screen outside the table, or quit.
  flow::ScreenId run_from(flow::ScreenId first);
  // Runs from the start of the program (the full restart).
  flow::ScreenId run() { return run_from(flow::ScreenId::restart); }

  // Row r of the screen, all 80 columns, or with trailing blanks removed.
  std::string row(int r) const;
  std::string trimmed_row(int r) const;
  // The bytes of a file in the working directory ("" when it does not exist).
  std::string file(const std::string& name) const { return directory.read(name); }
  std::string printer_output() const { return directory.read(printer_file); }

  // Writes a member file N<designator>.DAT holding the members and an end record.
  void write_member_file(const std::string& designator,
                         const std::vector<members::MemberRecord>& members);

  static constexpr const char* printer_file = "PRINTER.OUT";

  // The net's state, for a test to set up as it needs without recording events.
  netlog::NetState& net() { return writable_net_state(program); }

 private:
  ScreenTable screens_;
};

}  // namespace flow::testing
