// The whole program over the fakes, driven by any key sequence and, when the first byte asks
// for it, over a disk that fails at some call: it ends by its own ways (the keys running out,
// "Q", the end-of-file stop, a named fault), never by a crash; the net log only ever holds
// whole lines and a failed replacement of the member file leaves no copy behind. Half the
// runs have the check-in aids on.
#include <cerrno>

#include "fuzz/fuzz_support.h"
#include "members/member_record.h"
#include "platform/fatal_error.h"
#include "platform/testing/faulty_disk.h"
#include "shell/testing/whole_program_fixture.h"

namespace {

// Bytes 0xF0 and up stand for the extended keys (cursor and function keys).
console::Key key_for(std::uint8_t byte) {
  if (byte >= 0xF0) return console::Key::extended(59 + (byte - 0xF0));
  return console::Key::byte(byte);
}

// First byte: below 0x80 no fault; else a call that fails after a count of calls.
// The second byte, when the first asks for a fault: below 0x80 the call fails once, else
// every time from then on.
void arrange_fault(console::testing::FaultyDisk& files, std::uint8_t choice, bool from_then_on) {
  using console::testing::DiskCall;
  if (choice < 0x80) return;
  const DiskCall calls[] = {DiskCall::write, DiskCall::sync,    DiskCall::open,
                            DiskCall::read,  DiskCall::replace, DiskCall::reserve,
                            DiskCall::lock,  DiskCall::list,    DiskCall::free_space};
  const int errors[] = {ENOSPC, EIO, EACCES, EDQUOT, EWOULDBLOCK};
  files.fail(calls[choice % 9], errors[(choice >> 3) % 5], (choice >> 5) & 3, from_then_on);
  if ((choice & 0x60) == 0x60) files.short_write(choice % 13);
}

// Every net log holds whole lines, and no copy made to replace a file is left behind: a
// replacement that fails takes its copy away.
void check_files(const shell::testing::ProgramFixture& fixture) {
  for (const std::string& name : fixture.directory.names()) {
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
  fixture.write_member_file("31ABC", {{"K5XYZ  ", "BERNARD", "LAKEVIEW", "QR 23456"},
                                      {"N0QQQ  ", "CLARA", "NORTH HAVEN", "QS 34567"}});
  // A net is opened first, so that the keys reach its screens.
  fixture.keys.type("RN31ABC\rCALLX/1\r100800Z JAN 88\rW1ABC\r");
  size_t keys_from = 1;
  if (data[0] >= 0x80 && size > 1) {
    arrange_fault(fixture.faults, data[0], data[1] >= 0x80);
    keys_from = 2;
  }
  fixture.program.check_in_aids = (data[0] & 1) != 0;  // the check-in aids for half the runs
  for (size_t i = keys_from; i < size; ++i) {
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
