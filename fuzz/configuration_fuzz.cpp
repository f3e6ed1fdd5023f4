// The configuration reader over any file: three colours in range, or a named fault.
#include "fuzz/fuzz_support.h"
#include "platform/disk.h"
#include "platform/fatal_error.h"
#include "shell/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Every input goes to the same file name on the one disk shared by the run.
  auto& directory = fuzz::working_directory();
  directory.write("TALLYNET.CFG", fuzz::as_text(data, size));
  console::Disk& disk = directory;
  // Only a PlatformFault counts as a proper refusal; any other exception escapes and ends the run
  // as a finding.
  try {
    shell::Colours colours = shell::read_configuration(disk);
    fuzz::require(colours.foreground >= 0 && colours.foreground <= 31, "foreground 0-31");
    fuzz::require(colours.background >= 0 && colours.background <= 15, "background 0-15");
  } catch (const console::PlatformFault& fault) {
    fuzz::require(!fault.fault().empty(), "a fault has a name");
  }
  return 0;
}
