// The key decoding over any input: a keypad sequence is a key only when it is one of the
// keypad's, and every character gives no key or an ordinary key, never an extended one.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "terminal/keypad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::as_text(data, size);
  if (auto key = console::keypad_key(bytes)) {
    fuzz::require(bytes.size() == 3 && bytes.substr(0, 2) == "\033O", "ESC O and a letter");
    fuzz::require(!key->is_extended(), "a keypad key is an ordinary key");
  }
  for (size_t i = 0; i + 4 <= size; i += 4) {
    char32_t character;
    std::memcpy(&character, data + i, 4);
    if (auto key = console::key_for_character(character)) {
      fuzz::require(!key->is_extended(), "a character is an ordinary key");
      fuzz::require(key->text().size() == 1, "an ordinary key is one character");
    }
  }
  return 0;
}
