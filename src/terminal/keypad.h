// The keys of the numeric keypad in its application mode, which the terminal is put in for
// the cursor keys: each sends ESC O and a letter. Enter acts as Enter; the digits, point,
// plus, minus, star, slash and equals as their characters, whatever the terminal type says.
// Also the typed characters as keys of the PC set.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "terminal/key.h"

namespace console {

struct KeypadSequence {
  std::string_view bytes;  // what the terminal sends
  char character;          // the key it stands for (Enter is CR)
};

// Every application-mode keypad sequence, each once.
std::span<const KeypadSequence> keypad_sequences();

// The key a keypad sequence stands for; nothing when it is not one.
std::optional<Key> keypad_key(std::string_view bytes);

// The key of a typed character: Enter for CR and LF, Backspace for DEL, control bytes as
// themselves, others as their byte of the PC set; nothing when the set has no such character.
std::optional<Key> key_for_character(char32_t character);

}  // namespace console
