#include "terminal/keypad.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace console {
namespace {

// What the keypad sends in application mode (xterm, tmux and screen alike) and the key each
// stands for.
TEST(KeypadKey, EachApplicationModeSequenceIsItsKey) {
  const std::vector<std::pair<std::string, char>> cases = {
      {"\033OM", '\r'}, {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'}, {"\033Os", '3'},
      {"\033Ot", '4'},  {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'}, {"\033Ox", '8'},
      {"\033Oy", '9'},  {"\033On", '.'}, {"\033Ok", '+'}, {"\033Om", '-'}, {"\033Oj", '*'},
      {"\033Oo", '/'},  {"\033OX", '='}, {"\033Ol", ','},
  };
  for (const auto& [bytes, character] : cases) {
    EXPECT_EQ(keypad_key(bytes), Key::byte(static_cast<std::uint8_t>(character)))
        << bytes.substr(1);
  }
  EXPECT_EQ(keypad_key("\033OM"), Key::byte(key_enter));
  std::set<std::string_view> distinct;
  for (const KeypadSequence& s : keypad_sequences()) distinct.insert(s.bytes);
  EXPECT_EQ(distinct.size(), cases.size());
}

TEST(KeypadKey, OtherSequencesAreNoKeypadKey) {
  for (std::string bytes : {"\033OA", "\033OP", "\033[M", "OM", "\033O", "\033OMM", ""}) {
    EXPECT_EQ(keypad_key(bytes), std::nullopt) << bytes;
  }
}

TEST(KeyForCharacter, TypedCharactersAsKeysOfThePcSet) {
  EXPECT_EQ(key_for_character(U'\r'), Key::byte(key_enter));
  EXPECT_EQ(key_for_character(U'\n'), Key::byte(key_enter));
  EXPECT_EQ(key_for_character(127), Key::byte(key_backspace));
  EXPECT_EQ(key_for_character(3), Key::byte(3));
  EXPECT_EQ(key_for_character(U'A'), Key::byte('A'));
  EXPECT_EQ(key_for_character(U'\u00e9'), Key::byte(0x82));  // é is byte 130 of the PC set
  EXPECT_EQ(key_for_character(U'\u4e00'), std::nullopt);
}

}  // namespace
}  // namespace console
