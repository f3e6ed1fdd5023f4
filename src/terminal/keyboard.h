// Where keys come from and where the screen is shown: the real terminal, or a scripted fake.
#pragma once
#include <chrono>
#include <optional>

#include "terminal/key.h"

namespace console {

class Screen;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a key is pressed.
  virtual Key wait_key() = 0;
  // Blocks until a key is pressed or the time is up; nothing when the time ran out.
  virtual std::optional<Key> wait_key_for(std::chrono::milliseconds timeout) = 0;
};

// Shows the in-memory screen to the operator. Called before every wait for a key.
class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual void present(const Screen& screen) = 0;
};

// The operator's own terminal: its keys, the screen shown on it, and on the way out the
// terminal restored with the last screen left readable after the program has ended.
class OperatorTerminal : public Keyboard, public Terminal {
 public:
  virtual void restore_and_leave_screen(const Screen& screen) = 0;
};

}  // namespace console
