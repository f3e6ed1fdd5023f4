#include "terminal/keypad.h"

#include <array>

#include "text/cp437.h"

namespace console {
namespace {

constexpr std::array<KeypadSequence, 18> sequences = {{
    {"\033OM", '\r'},
    {"\033Op", '0'},
    {"\033Oq", '1'},
    {"\033Or", '2'},
    {"\033Os", '3'},
    {"\033Ot", '4'},
    {"\033Ou", '5'},
    {"\033Ov", '6'},
    {"\033Ow", '7'},
    {"\033Ox", '8'},
    {"\033Oy", '9'},
    {"\033On", '.'},
    {"\033Ok", '+'},
    {"\033Om", '-'},
    {"\033Oj", '*'},
    {"\033Oo", '/'},
    {"\033OX", '='},
    {"\033Ol", ','},
}};

}  // namespace

std::span<const KeypadSequence> keypad_sequences() { return sequences; }

std::optional<Key> keypad_key(std::string_view bytes) {
  for (const KeypadSequence& s : sequences) {
    if (s.bytes == bytes) return Key::byte(static_cast<std::uint8_t>(s.character));
  }
  return std::nullopt;
}

std::optional<Key> key_for_character(char32_t ch) {
  if (ch == U'\n' || ch == U'\r') return Key::byte(key_enter);
  if (ch == 127) return Key::byte(key_backspace);
  if (ch < 32) return Key::byte(static_cast<std::uint8_t>(ch));
  auto byte = unicode_to_cp437(ch);
  if (!byte) return std::nullopt;
  return Key::byte(*byte);
}

}  // namespace console
