#include "terminal/caps_lock_keyboard.h"

namespace console {

Key with_caps_lock(Key key) {
  // Only the unaccented letters: Caps Lock never touched the PC's accented ones.
  if (key.code >= 'a' && key.code <= 'z')
    return Key::byte(static_cast<std::uint8_t>(key.code - 'a' + 'A'));
  return key;
}

std::optional<Key> CapsLockKeyboard::wait_key_for(std::chrono::milliseconds timeout) {
  std::optional<Key> key = keys_.wait_key_for(timeout);
  if (key) return with_caps_lock(*key);
  return key;
}

}  // namespace console
