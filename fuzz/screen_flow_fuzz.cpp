// The whole program over the fakes, driven by any key sequence and, when the first byte asks
// for it, over a disk that fails at some call: it ends by its own ways (the keys running out,
// "Q", the end-of-file stop, a named fault), never by a crash; the net log only ever holds
// whole lines and a failed replacement of the member file leaves no copy behind. Half the
// runs have the check-in aids on.
#include <cerrno>

#include "console/fatal_error.h"
#include "console/testing/faulty_file_system.h"
#include "fuzz/fuzz_support.h"
#include "members/member_record.h"
#include "shell/testing/whole_program_fixture.h"

namespace {

// Bytes 0xF0 and up stand for the extended keys (cursor and function keys).
console::Key key_for(std::uint8_t byte) {
  if (byte >= 0xF0) return console::Key::extended(59 + (byte - 0xF0));
  return console::Key::byte(byte);
}

// First byte: below 0x80 no fault; else a call that fails after a count of calls.
void arrange_fault(console::testing::FaultyFileSystem& files, std::uint8_t choice) {
  using console::testing::FileCall;
  if (choice < 0x80) return;
  const FileCall calls[] = {FileCall::write, FileCall::fsync, FileCall::open, FileCall::read,
                            FileCall::rename, FileCall::reserve, FileCall::lock};
  const int errors[] = {ENOSPC, EIO, EACCES, EDQUOT};
  files.fail(calls[choice % 7], errors[(choice >> 3) % 4], (choice >> 5) & 3);
  if ((choice & 0x60) == 0x60) files.short_write(choice % 13);
}

// Every net log holds whole lines, and no copy made to replace a file is left behind: a
// replacement that fails takes its copy away.
void check_files(const shell::testing::ProgramFixture& fixture) {
  for (const auto& item : std::filesystem::directory_iterator(fixture.directory.path())) {
    std::string name = item.path().filename().string();
    fuzz::require(!name.ends_with(".new"), "no copy of a replaced file is left behind");
    if (name.size() < 4 || name.substr(name.size() - 4) != ".LOG") continue;
    std::string bytes = fixture.file(name);
    fuzz::require(bytes.empty() || bytes.ends_with("\r\n"), "the log holds whole lines");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;  // a long script says nothing a short one cannot
  shell::testing::ProgramFixture fixture;
  console::testing::FaultyFileSystem files;
  fixture.console.disk = console::Disk(fixture.directory.path(), files);
  fixture.write_member_file("31ABC", {{"K5XYZ  ", "BERNARD", "LAKEVIEW", "QR 23456"},
                                      {"N0QQQ  ", "CLARA", "NORTH HAVEN", "QS 34567"}});
  // A net is opened first, so that the keys reach its screens.
  fixture.keys.type("RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r");
  arrange_fault(files, data[0]);
  fixture.program.check_in_aids = (data[0] & 1) != 0;  // the check-in aids for half the runs
  for (size_t i = 1; i < size; ++i) {
    if (i % 16 == 15) fixture.keys.idle(1);  // now and then the roster prompt's clock ticks
    fixture.keys.press(key_for(data[i]));
  }
  try {
    fixture.run();
  } catch (const console::ProgramStop&) {
  } catch (const console::PlatformFault& fault) {
    fuzz::require(!fault.fault().empty(), "a fault has a name");
  }
  try {
    fixture.console.close_files();
  } catch (const console::PlatformFault&) {
  }
  check_files(fixture);
  return 0;
}
