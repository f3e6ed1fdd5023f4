#include "console/curses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <string>

#include "console/cp437.h"
#include "console/fatal_error.h"

namespace console {
namespace {

volatile std::sig_atomic_t pending_signal = 0;

void note_signal(int number) { pending_signal = number; }

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) in curses order.
constexpr std::array<short, 8> curses_colour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                                COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

void check_signal() {
  if (pending_signal != 0) throw SignalStop{pending_signal};
}

// A terminal that went away gives no key ever again; treat it as the hang-up it is.
void check_input_alive() {
  struct pollfd input {STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    throw SignalStop{SIGHUP};
  }
}

std::optional<Key> key_for_code(int code) {
  switch (code) {
    case KEY_ENTER: return Key::byte(key_enter);
    case KEY_BACKSPACE: return Key::byte(key_backspace);
    case KEY_LEFT: return Key::extended(scan_left);
    case KEY_RIGHT: return Key::extended(scan_right);
    case KEY_UP: return Key::extended(scan_up);
    case KEY_DOWN: return Key::extended(scan_down);
    case KEY_HOME: return Key::extended(71);
    case KEY_END: return Key::extended(79);
    case KEY_PPAGE: return Key::extended(73);
    case KEY_NPAGE: return Key::extended(81);
    case KEY_IC: return Key::extended(82);
    case KEY_DC: return Key::extended(83);
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key::extended(59 + code - KEY_F(1));
  if (code >= KEY_MIN && code <= KEY_MAX) return Key::extended(code & 0xff);
  return std::nullopt;
}

std::optional<Key> key_for_character(wint_t ch) {
  if (ch == L'\n' || ch == L'\r') return Key::byte(key_enter);
  if (ch == 127) return Key::byte(key_backspace);
  if (ch < 32) return Key::byte(static_cast<std::uint8_t>(ch));
  auto byte = unicode_to_cp437(static_cast<char32_t>(ch));
  if (!byte) return std::nullopt;
  return Key::byte(*byte);
}

}  // namespace

struct CursesTerminal::State {
  Screen shown;
  bool have_shown = false;
  bool active = false;
  bool too_small = false;
  bool many_colours = false;
};

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the wait for a key must wake up
  for (int number : {SIGHUP, SIGTERM, SIGQUIT, SIGINT}) sigaction(number, &action, nullptr);
}

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {
  std::setlocale(LC_ALL, "");
  ESCDELAY = 25;
  if (initscr() == nullptr) throw PlatformFault("cannot open the terminal", "");
  state_->active = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (has_colors()) {
    start_color();
    state_->many_colours = COLORS >= 16 && COLOR_PAIRS >= 129;
  }
}

CursesTerminal::~CursesTerminal() {
  if (state_->active) endwin();
}

namespace {

int attributes_for(std::uint8_t attribute, bool many_colours) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 7;
  int fg = curses_colour[foreground & 7] + ((many_colours && foreground > 7) ? 8 : 0);
  short pair = static_cast<short>(1 + background * 16 + (many_colours ? foreground : foreground & 7));
  static std::array<bool, 129> made{};
  if (!made[pair]) {
    init_pair(pair, static_cast<short>(fg), curses_colour[background]);
    made[pair] = true;
  }
  int attrs = COLOR_PAIR(pair);
  if (foreground > 7 && !many_colours) attrs |= A_BOLD;
  if (attribute & 0x80) attrs |= A_BLINK;
  return attrs;
}

void draw_cell(int row, int column, const Cell& cell, bool many_colours) {
  wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.byte)), L'\0'};
  cchar_t shape;
  int attrs = has_colors() ? attributes_for(cell.attribute, many_colours) : A_NORMAL;
  setcchar(&shape, glyph, static_cast<attr_t>(attrs & ~A_COLOR), PAIR_NUMBER(attrs), nullptr);
  mvadd_wch(row - 1, column - 1, &shape);
}

}  // namespace

void CursesTerminal::present(const Screen& screen) {
  if (LINES < screen_rows || COLS < screen_columns) {
    erase();
    mvaddstr(0, 0, "TallyNet needs a terminal of at least 80 columns by 25 rows.");
    refresh();
    state_->too_small = true;
    state_->have_shown = false;
    state_->shown = screen;
    return;
  }
  state_->too_small = false;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      if (state_->have_shown && state_->shown.cell(r, c) == screen.cell(r, c)) continue;
      draw_cell(r, c, screen.cell(r, c), state_->many_colours);
    }
  }
  state_->shown = screen;
  state_->have_shown = true;
  int column = screen.column() > screen_columns ? screen_columns : screen.column();
  move(screen.row() - 1, column - 1);
  refresh();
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
  if (kind == ERR) {
    check_input_alive();
    return std::nullopt;
  }
  if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
    Screen last = state_->shown;
    state_->have_shown = false;
    clearok(curscr, TRUE);
    present(last);
    return std::nullopt;
  }
  // A key typed while the screen cannot be seen whole is not taken: the operator is blind.
  if (state_->too_small) return std::nullopt;
  if (kind == KEY_CODE_YES) return key_for_code(static_cast<int>(ch));
  return key_for_character(ch);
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
