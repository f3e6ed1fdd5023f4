// Fakes of the keyboard and the terminal for tests. The scripted keyboard throws when its keys
// run out, so a runaway loop fails loudly.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/keyboard.h"

namespace console::testing {

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("scripted keys ran out") {}
};

class ScriptedKeyboard final : public Keyboard {
 public:
  // Each byte of the text is one key; "\r" is Enter.
  void type(std::string_view text);
  void press(Key key) { keys_.push_back(key); }
  // While waiting with a timeout, this many timeouts pass before the next key is given.
  void idle(int timeouts);
  size_t remaining() const { return keys_.size(); }
  // Runs the action when the program asks for the key typed next, after those typed so far:
  // what happens meanwhile outside the program (another copy at work on the same disk).
  void then_run(std::function<void()> action) {
    actions_.emplace(given_ + keys_.size(), std::move(action));
  }

  Key wait_key() override;
  std::optional<Key> wait_key_for(std::chrono::milliseconds timeout) override;
  // Called on each timeout, so a test can move the fake clock on while the prompt waits.
  std::function<void()> on_timeout;
  // Every timeout asked of wait_key_for, in order: shows that a wait blocks for a while.
  std::vector<std::chrono::milliseconds> timeouts_asked;

 private:
  // Runs the actions due before the next key.
  void run_due_actions();

  std::deque<std::optional<Key>> keys_;
  std::multimap<size_t, std::function<void()>> actions_;
  size_t given_ = 0;  // keys and timeouts taken so far
};

class CountingTerminal final : public Terminal {
 public:
  // Wide enough for a fuzz run's billions of presents on one static console.
  std::int64_t presents = 0;
  void present(const Screen&) override { ++presents; }
};

}  // namespace console::testing
