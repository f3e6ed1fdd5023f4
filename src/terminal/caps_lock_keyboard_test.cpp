#include "terminal/caps_lock_keyboard.h"

#include <gtest/gtest.h>

#include "terminal/testing/fakes.h"

namespace console {
namespace {

TEST(CapsLockKeyboard, LowerCaseLettersArriveAsUpperCaseAndNothingElseChanges) {
  struct Case {
    Key typed;
    Key arrives;
  };
  const Case cases[] = {
      {Key::byte('a'), Key::byte('A')},
      {Key::byte('z'), Key::byte('Z')},
      {Key::byte('q'), Key::byte('Q')},
      {Key::byte('A'), Key::byte('A')},
      {Key::byte('1'), Key::byte('1')},
      {Key::byte('`'), Key::byte('`')},
      {Key::byte('{'), Key::byte('{')},
      {Key::byte(0x87), Key::byte(0x87)},  // c cedilla
      {Key::byte(key_enter), Key::byte(key_enter)},
      {Key::extended(scan_left), Key::extended(scan_left)},
      // Extended codes whose low byte is a letter's stay extended keys.
      {Key::extended('a'), Key::extended('a')},
  };
  for (const Case& c : cases) {
    testing::ScriptedKeyboard keys;
    keys.press(c.typed);
    keys.press(c.typed);
    CapsLockKeyboard caps(keys);
    EXPECT_EQ(caps.wait_key(), c.arrives) << "key code " << c.typed.code;
    EXPECT_EQ(caps.wait_key_for(std::chrono::milliseconds(10)), c.arrives)
        << "key code " << c.typed.code;
  }
}

TEST(CapsLockKeyboard, ATimeOutStaysATimeOut) {
  testing::ScriptedKeyboard keys;
  keys.idle(1);
  keys.type("x");
  CapsLockKeyboard caps(keys);
  EXPECT_EQ(caps.wait_key_for(std::chrono::milliseconds(10)), std::nullopt);
  EXPECT_EQ(caps.wait_key_for(std::chrono::milliseconds(10)), Key::byte('X'));
}

}  // namespace
}  // namespace console
