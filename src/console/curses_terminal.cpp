#include "console/curses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/fatal_error.h"
#include "console/keypad.h"
#include "console/signals.h"
#include "console/terminal_painter.h"

namespace console {
namespace {

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) in curses order.
constexpr std::array<short, 8> curses_colour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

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

// A string capability of the terminal, or nothing when it has none.
std::string terminal_string(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string with_parameters(const std::string& capability, long first, long second = 0) {
  if (capability.empty()) return {};
  char* value = tparm(capability.c_str(), first, second, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return value == nullptr ? std::string() : std::string(value);
}

// The codes that set a PC attribute: colours (bright ones as colours 8-15 where the terminal
// has sixteen, else as bold) and blinking, after a reset of whatever was set before.
std::string attribute_codes(std::uint8_t attribute) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 7;
  bool sixteen = has_colors() && COLORS >= 16;
  std::string codes = terminal_string("sgr0");
  if (has_colors()) {
    int fg = curses_colour[foreground & 7] + ((sixteen && foreground > 7) ? 8 : 0);
    codes += with_parameters(terminal_string("setaf"), fg);
    codes += with_parameters(terminal_string("setab"), curses_colour[background]);
  }
  if (foreground > 7 && !sixteen) codes += terminal_string("bold");
  if (attribute & 0x80) codes += terminal_string("blink");
  return codes;
}

// Whether the terminal driver turns a line feed written into CR LF.
bool line_feed_returns_carriage() {
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) != 0) return true;
  return (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & ONLCR) != 0;
}

// Whether erasing fills cells with the background colour last set. tmux does so, although
// the terminal description it gives its panes does not say it.
bool erases_with_background() {
  if (tigetflag("bce") > 0) return true;
  return std::getenv("TMUX") != nullptr;
}

// Whether the terminal driver expands tabs into blanks, which would paint over cells.
bool tabs_expanded() {
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) != 0) return true;
  return (modes.c_oflag & OPOST) != 0 && (modes.c_oflag & TABDLY) == TAB3;
}

// A terminal code of one number, made by tparm once for each number and kept: the painter
// asks for the same few moves again and again.
std::function<std::string(int)> kept_code(const std::string& capability, int offset) {
  if (capability.empty()) return nullptr;
  auto made = std::make_shared<std::array<std::optional<std::string>, 256>>();
  return [capability, offset, made](int value) {
    if (value < 0 || value >= static_cast<int>(made->size())) {
      return with_parameters(capability, value + offset);
    }
    std::optional<std::string>& kept = (*made)[value];
    if (!kept) kept = with_parameters(capability, value + offset);
    return *kept;
  };
}

TerminalCodes terminal_codes() {
  TerminalCodes codes;
  std::string cursor_address = terminal_string("cup");
  auto moves = std::make_shared<std::array<std::string, screen_rows * screen_columns>>();
  codes.move_to = [cursor_address, moves](int row, int column) {
    if (row < 1 || row > screen_rows || column < 1 || column > screen_columns) {
      return with_parameters(cursor_address, row - 1, column - 1);
    }
    std::string& kept = (*moves)[(row - 1) * screen_columns + column - 1];
    if (kept.empty()) kept = with_parameters(cursor_address, row - 1, column - 1);
    return kept;
  };
  codes.column_to = kept_code(terminal_string("hpa"), -1);
  codes.row_to = kept_code(terminal_string("vpa"), -1);
  codes.right_by = kept_code(terminal_string("cuf"), 0);
  codes.left_by = kept_code(terminal_string("cub"), 0);
  if (erases_with_background()) {
    codes.erase_chars = kept_code(terminal_string("ech"), 0);
    codes.erase_line_end = terminal_string("el");
  }
  codes.carriage_return = terminal_string("cr");
  codes.left_one = terminal_string("cub1");
  codes.line_down = terminal_string("cud1");
  codes.line_down_keeps_column = codes.line_down == "\n" && !line_feed_returns_carriage();
  if (int width = tigetnum("it"); width > 0 && !tabs_expanded()) {
    codes.tab = terminal_string("ht");
    codes.tab_width = width;
  }
  auto attributes = std::make_shared<std::array<std::string, 256>>();
  codes.set_attribute = [attributes](std::uint8_t attribute) {
    std::string& bytes = (*attributes)[attribute];
    if (bytes.empty()) bytes = attribute_codes(attribute);
    return bytes;
  };
  return codes;
}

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
  Screen last;  // the screen last given to present, shown again after a resize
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
  // curses must never move the cursor or draw. Its first refresh clears the terminal.
  leaveok(stdscr, TRUE);
  if (has_colors()) start_color();
  refresh();
  state_ = std::make_unique<State>(terminal_codes());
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
    state_->last = screen;
    state_->painted_version.reset();
    return;
  }
  state_->too_small = false;
  // An idle prompt presents the same screen at every wake-up: nothing to compare then.
  if (state_->painted_version == screen.version()) return;
  state_->last = screen;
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
    // Let curses settle the new size first, so that it has nothing left to draw over ours.
    refresh();
    write_to_terminal(terminal_string("clear"));
    state_->painter.forget();
    state_->painted_version.reset();
    state_->too_small = false;
    present(state_->last);
  };
  if (take_suspend_request()) {
    // The terminal is the shell's while the program is stopped.
    endwin();
    suspend_program();
  }
  if (take_continued()) {
    reset_prog_mode();
    paint_again();
  }
  if (kind == ERR) {
    check_input_alive();
    return std::nullopt;
  }
  if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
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
