// The item reader of log files over any file: items of at most 255 characters holding no
// line end, never more items than the file has bytes (and one), and numbers that are numbers
// or a named fault.
#include "fuzz/fuzz_support.h"
#include "platform/disk.h"
#include "platform/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto& directory = fuzz::working_directory();
  directory.write("N1210086.LOG", fuzz::as_text(data, size));
  console::Disk& disk = directory;
  {
    console::TextItemReader reader(disk, "N1210086.LOG");
    size_t items = 0;
    while (!reader.at_end()) {
      std::string item = reader.read_item();
      fuzz::require(item.size() <= 255, "an item holds at most 255 characters");
      fuzz::require(item.find_first_of("\r\n") == std::string::npos,
                    "an item ends at its line's end");
      fuzz::require(++items <= size + 1, "the items end");
    }
  }
  console::TextItemReader numbers(disk, "N1210086.LOG");
  for (size_t read = 0; read <= size; ++read) {
    try {
      numbers.read_number();
    } catch (const console::PlatformFault& fault) {
      fuzz::require(fault.fault() == "input past end" || fault.fault() == "illegal value",
                    "a number or its fault");
      break;
    }
  }
  return 0;
}
