// The whole program over the fakes: every screen runs through the program's own screen table,
// so a test can follow a net from the main menu to its close.
#pragma once
#include "flow/testing/program_fixture.h"
#include "shell/screen_table.h"

namespace shell::testing {

using flow::testing::placed;
using flow::testing::row_of;

struct ProgramFixture : flow::testing::ProgramFixture {
  ProgramFixture() : flow::testing::ProgramFixture(screen_for) {}
};

}  // namespace shell::testing
