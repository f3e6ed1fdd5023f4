#include "terminal/testing/fakes.h"

namespace console::testing {

void ScriptedKeyboard::type(std::string_view text) {
  for (char c : text) keys_.push_back(Key::byte(static_cast<std::uint8_t>(c)));
}

void ScriptedKeyboard::idle(int timeouts) {
  for (int i = 0; i < timeouts; ++i) keys_.push_back(std::nullopt);
}

void ScriptedKeyboard::run_due_actions() {
  for (auto due = actions_.begin(); due != actions_.end() && due->first <= given_;) {
    std::function<void()> action = std::move(due->second);
    due = actions_.erase(due);
    action();
  }
}

Key ScriptedKeyboard::wait_key() {
  run_due_actions();
  while (!keys_.empty() && !keys_.front()) {
    keys_.pop_front();
    ++given_;
    run_due_actions();
  }
  if (keys_.empty()) throw KeysExhausted();
  Key key = *keys_.front();
  keys_.pop_front();
  ++given_;
  return key;
}

std::optional<Key> ScriptedKeyboard::wait_key_for(std::chrono::milliseconds timeout) {
  run_due_actions();
  timeouts_asked.push_back(timeout);
  if (keys_.empty()) throw KeysExhausted();
  std::optional<Key> key = keys_.front();
  keys_.pop_front();
  ++given_;
  if (!key && on_timeout) on_timeout();
  return key;
}

}  // namespace console::testing
