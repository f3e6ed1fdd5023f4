// The real terminal on ncursesw: renders the in-memory screen in the PC colours and glyphs,
// reads keys (blocking, no busy polling), redraws on resize, and restores the terminal on
// every way out. A hang-up or termination signal ends the wait with SignalStop.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/signals.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace console {

class CursesTerminal final : public OperatorTerminal {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void present(const Screen& screen) override;
  Key wait_key() override;
  std::optional<Key> wait_key_for(std::chrono::milliseconds timeout) override;

  // Restores the terminal (idempotent) and writes the screen as plain text, so that the last
  // screen stays readable after the program has ended.
  void restore_and_leave_screen(const Screen& screen) override;

 private:
  // Makes pair 0 the screen's own colours, so that most cells need no colour change.
  void use_screen_colours(std::uint8_t attribute);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace console
