#include "curses/curses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fatal_error.h"
#include "platform/signals.h"
#include "terminal/keypad.h"
#include "terminal/terminal_painter.h"
#include "terminfo/terminfo_codes.h"
#include "text/cp437.h"

namespace console {
namespace {

void check_signal() { check_stop_signal(); }

// A terminal that went away gives no key ever again; treat it as the hang-up it is. So is
// input that has ended (a file, /dev/null): it is always ready to be read and never holds a
// byte, and a wait on it would go round for ever.
void check_input_alive() {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  if (::poll(&input, 1, 0) <= 0) return;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw SignalStop{SIGHUP};
  int available = 0;
  if ((input.revents & POLLIN) != 0 &&
      (::ioctl(STDIN_FILENO, FIONREAD, &available) != 0 || available == 0)) {
    throw SignalStop{SIGHUP, true};
  }
}

// The codes curses gives the keypad sequences it is taught at start.
constexpr int first_keypad_code = KEY_MAX + 1;

// Teaches curses every keypad sequence: terminal descriptions name only some of them (tmux's
// and screen's none), and an unknown one would arrive as Esc and two letters.
void define_keypad_keys() {
  int code = first_keypad_code;
  for (const KeypadSequence& s : keypad_sequences())
    define_key(std::string(s.bytes).c_str(), code++);
}

// Curses' windows hold nothing to show and nothing to clear, so that its refreshes (one in
// every key read) write no cell: every byte of the screen is the painter's.
void leave_drawing_to_the_painter() {
  clearok(stdscr, FALSE);
  clearok(curscr, FALSE);
  clearok(newscr, FALSE);
  untouchwin(stdscr);
}

std::optional<Key> key_for_code(int code) {
  int keypad_index = code - first_keypad_code;
  if (keypad_index >= 0 && keypad_index < static_cast<int>(keypad_sequences().size())) {
    return keypad_key(keypad_sequences()[keypad_index].bytes);
  }
  switch (code) {
    case KEY_ENTER:
      return Key::byte(key_enter);
    case KEY_A1:
      return Key::byte('7');
    case KEY_A3:
      return Key::byte('9');
    case KEY_B2:
      return Key::byte('5');
    case KEY_C1:
      return Key::byte('1');
    case KEY_C3:
      return Key::byte('3');
    case KEY_BACKSPACE:
      return Key::byte(key_backspace);
    case KEY_LEFT:
      return Key::extended(scan_left);
    case KEY_RIGHT:
      return Key::extended(scan_right);
    case KEY_UP:
      return Key::extended(scan_up);
    case KEY_DOWN:
      return Key::extended(scan_down);
    case KEY_HOME:
      return Key::extended(71);
    case KEY_END:
      return Key::extended(79);
    case KEY_PPAGE:
      return Key::extended(73);
    case KEY_NPAGE:
      return Key::extended(81);
    case KEY_IC:
      return Key::extended(82);
    case KEY_DC:
      return Key::extended(83);
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key::extended(59 + code - KEY_F(1));
  if (code >= KEY_MIN && code <= KEY_MAX) return Key::extended(code & 0xff);
  return std::nullopt;
}

}  // namespace

namespace {

void write_to_terminal(const std::string& bytes) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that is gone shows up as a hang-up at the next key
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

const std::string too_small_message =
    "TallyNet needs a terminal of at least 80 columns by 25 rows.\r\n"
    "Make the window larger (in xterm: resize -s 25 80).";

}  // namespace

struct CursesTerminal::State {
  explicit State(TerminalCodes codes) : painter(std::move(codes)) {}
  TerminalPainter painter;
  // The screen last given to present, shown again after a resize: the console's own, which
  // outlives every wait for a key and stays as it was presented while a key is awaited, so
  // it is kept by reference rather than copied at every key.
  Screen blank;
  const Screen* last = &blank;
  std::optional<std::uint64_t> painted_version;  // the screen version the terminal shows
  bool active = false;
  bool too_small = false;
};

CursesTerminal::CursesTerminal() {
  std::setlocale(LC_ALL, "");
  ESCDELAY = 25;
  if (initscr() == nullptr) throw PlatformFault("cannot open the terminal", "");
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  define_keypad_keys();
  // Curses reads the keys and keeps the terminal's modes; the screen is painted here, so
  // curses must never move the cursor or draw: its refresh only sends the modes.
  leaveok(stdscr, TRUE);
  if (has_colors()) start_color();
  leave_drawing_to_the_painter();
  refresh();
  state_ = std::make_unique<State>(terminfo_codes(terminal_traits()));
  state_->active = true;
}

CursesTerminal::~CursesTerminal() {
  if (state_->active) endwin();
}

void CursesTerminal::present(const Screen& screen) {
  if (LINES < screen_rows || COLS < screen_columns) {
    if (!state_->too_small) {
      write_to_terminal(terminal_string("clear") + too_small_message);
      state_->painter.forget();
    }
    state_->too_small = true;
    state_->last = &screen;
    state_->painted_version.reset();
    return;
  }
  state_->too_small = false;
  // An idle prompt presents the same screen at every wake-up: nothing to compare then.
  if (state_->painted_version == screen.version()) return;
  state_->last = &screen;
  write_to_terminal(state_->painter.paint(screen));
  state_->painted_version = screen.version();
}

Key CursesTerminal::wait_key() {
  for (;;) {
    if (auto key = wait_key_for(std::chrono::milliseconds(-1))) return *key;
  }
}

std::optional<Key> CursesTerminal::wait_key_for(std::chrono::milliseconds limit) {
  check_signal();
  timeout(static_cast<int>(limit.count()));
  wint_t ch = 0;
  int kind = get_wch(&ch);
  check_signal();
  auto paint_again = [this] {
    state_->painter.forget();
    state_->painted_version.reset();
    state_->too_small = false;
    present(*state_->last);
  };
  if (take_suspend_request()) {
    // The terminal is the shell's while the program is stopped.
    endwin();
    suspend_program();
  }
  if (take_continued()) {
    // Back in the program's modes (and screen), with nothing of curses' own drawn over it.
    reset_prog_mode();
    leave_drawing_to_the_painter();
    refresh();
    paint_again();
  }
  if (kind == ERR) {
    check_input_alive();
    return std::nullopt;
  }
  if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
    // Curses has taken the new size and would clear and blank the terminal at its next
    // refresh; the painter clears and paints it instead.
    leave_drawing_to_the_painter();
    paint_again();
    return std::nullopt;
  }
  // A key typed while the screen cannot be seen whole is not taken: the operator is blind.
  if (state_->too_small) return std::nullopt;
  if (kind == KEY_CODE_YES) return key_for_code(static_cast<int>(ch));
  return key_for_character(static_cast<char32_t>(ch));
}

void CursesTerminal::restore_and_leave_screen(const Screen& screen) {
  if (!state_->active) return;
  state_->active = false;
  endwin();
  int last = screen_rows;
  auto trimmed = [&](int r) {
    std::string text = screen.row_text(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  while (last > 1 && trimmed(last).empty()) --last;
  for (int r = 1; r <= last; ++r) std::printf("%s\n", cp437_to_utf8(trimmed(r)).c_str());
  std::fflush(stdout);
}

}  // namespace console
