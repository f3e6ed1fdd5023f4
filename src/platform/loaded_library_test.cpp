// A library loaded on demand: its functions called through their header's types, and the
// faults of a library or a function that is not there.
#include "platform/loaded_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/fatal_error.h"
#include "platform/testing/fakes.h"

namespace console {
namespace {

using testing::report_of;

TEST(LoadedLibrary, CallsTheLibrarysFunctionsAndNamesWhatIsMissing) {
  LoadedLibrary c("libc.so.6");
  auto length = c.function<decltype(&std::strlen)>("strlen");
  EXPECT_EQ(length("W1AW/4"), 6u);

  struct Case {
    std::function<void()> action;
    std::string report_begins;
  };
  const Case cases[] = {
      {[] { LoadedLibrary("libtallynet-none.so.1"); },
       "libtallynet-none.so.1: cannot be loaded (libtallynet-none.so.1: cannot open shared "
       "object file"},
      {[&] { c.function<decltype(&std::strlen)>("tallynet_no_such_function"); },
       "libc.so.6: cannot be loaded ("},
  };
  for (const Case& t : cases) {
    std::string report = report_of(t.action);
    EXPECT_EQ(report.substr(0, t.report_begins.size()), t.report_begins) << report;
    EXPECT_EQ(report.back(), ')') << report;
  }
}

}  // namespace
}  // namespace console
