/*
 * Checks that the pause discards the typed text, uses up the scripted keys and names the roster
 * page as the next screen.
 */
#include "flow/roster_pause.h"

#include <gtest/gtest.h>

#include "flow/testing/program_fixture.h"

namespace flow {
namespace {

TEST(ReturnToRosterPause, IgnoresWhatIsTyped) {
  testing::ProgramFixture f;
  f.keys.type("S\r");
  EXPECT_EQ(return_to_roster_pause(f.program), ScreenId::roster_page);
  EXPECT_EQ(f.trimmed_row(1), "Press <ENTER> To Return To Check-In Routine? S");
  EXPECT_EQ(f.keys.remaining(), 0u);
}

}  // namespace
}  // namespace flow
