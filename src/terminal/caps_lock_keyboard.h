// A keyboard whose Caps Lock stays on: typed lower-case letters a to z arrive as upper case,
// as on the keyboard the program was written for. Every other key passes unchanged.
#pragma once
#include <chrono>
#include <optional>

#include "terminal/key.h"
#include "terminal/keyboard.h"

namespace console {

// The key as it arrives with Caps Lock on.
Key with_caps_lock(Key key);

class CapsLockKeyboard final : public Keyboard {
 public:
  explicit CapsLockKeyboard(Keyboard& keys) : keys_(keys) {}
  Key wait_key() override { return with_caps_lock(keys_.wait_key()); }
  std::optional<Key> wait_key_for(std::chrono::milliseconds timeout) override;

 private:
  Keyboard& keys_;
};

}  // namespace console
