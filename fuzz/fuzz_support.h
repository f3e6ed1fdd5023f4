// Shared by the fuzz targets: one disk in memory for the whole run, the input written to a
// file in it, and a check that ends the run loudly when a promise is broken.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/testing/fakes.h"
#include "platform/testing/memory_disk.h"

namespace fuzz {

inline console::testing::MemoryDisk& working_directory() {
  static console::testing::MemoryDisk directory;
  return directory;
}

inline std::string_view as_text(const std::uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A broken promise is a finding: abort, so that libFuzzer keeps the input.
inline void require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

}  // namespace fuzz
