#include "terminfo/terminfo_codes.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace console {
namespace {

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, grey) in curses order.
constexpr std::array<int, 8> curses_colour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                              COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                              COLOR_YELLOW, COLOR_WHITE};

std::string with_parameters(const std::string& capability, long first, long second = 0) {
  if (capability.empty()) return {};
  char* value = tparm(capability.c_str(), first, second, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return value == nullptr ? std::string() : std::string(value);
}

// One "select graphic rendition" code for several in a row: "\E[m\E[93m\E[44m" becomes
// "\E[0;93;44m". What else the codes hold (a character set chosen with the reset) does not
// touch the rendition and goes first, as it stood.
std::string joined_renditions(const std::string& codes) {
  std::string others, parameters;
  int renditions = 0;
  for (size_t i = 0; i < codes.size();) {
    size_t end = i + 2;
    if (codes.compare(i, 2, "\033[") == 0) {
      while (end < codes.size() && ((codes[end] >= '0' && codes[end] <= '9') || codes[end] == ';')) {
        ++end;
      }
    }
    if (codes.compare(i, 2, "\033[") != 0 || end >= codes.size() || codes[end] != 'm') {
      others += codes[i++];
      continue;
    }
    std::string these = codes.substr(i + 2, end - i - 2);
    parameters += (renditions++ > 0 ? ";" : "") + (these.empty() ? std::string("0") : these);
    i = end + 1;
  }
  if (renditions < 2) return codes;
  return others + "\033[" + parameters + "m";
}

// How the terminal shows the PC attributes: colours (bright ones as colours 8-15 where the
// terminal has sixteen, else as bold) and blinking.
class AttributeCodes {
 public:
  AttributeCodes()
      : reset_(terminal_string("sgr0")),
        foreground_(terminal_string("setaf")),
        background_(terminal_string("setab")),
        bold_(terminal_string("bold")),
        blink_(terminal_string("blink")),
        colours_(tigetnum("colors")),
        changes_(256 * 256) {
    if (foreground_.empty() || background_.empty()) colours_ = 0;
  }

  // Sets the attribute whatever was set before: a reset, then what the attribute needs.
  std::string set(std::uint8_t attribute) const {
    return joined_renditions(reset_ + colour_codes(attribute, -1) + bold_if(attribute) +
                             blink_if(attribute));
  }

  // From one attribute to another with only the codes that differ; a reset first where bold
  // or blinking must end, as terminal descriptions have no code that ends only them.
  const std::string& change(std::uint8_t from, std::uint8_t to) const {
    std::optional<std::string>& made = changes_[from * 256 + to];
    if (!made) made = make_change(from, to);
    return *made;
  }

 private:
  bool bold(std::uint8_t attribute) const { return (attribute & 8) != 0 && colours_ < 16; }
  static bool blinking(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

  // The colour codes for the attribute; those that `from` shares are left out (-1: none).
  std::string colour_codes(std::uint8_t attribute, int from) const {
    if (colours_ == 0) return {};
    std::string codes;
    int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;
    if (from < 0 || colour_number(from & 15) != colour_number(foreground)) {
      codes += with_parameters(foreground_, colour_number(foreground));
    }
    if (from < 0 || ((from >> 4) & 7) != background) {
      codes += with_parameters(background_, curses_colour[background]);
    }
    return codes;
  }
  int colour_number(int foreground) const {
    return curses_colour[foreground & 7] + ((colours_ >= 16 && foreground > 7) ? 8 : 0);
  }
  std::string bold_if(std::uint8_t attribute) const {
    return bold(attribute) ? bold_ : std::string();
  }
  std::string blink_if(std::uint8_t attribute) const {
    return blinking(attribute) ? blink_ : std::string();
  }
  std::string make_change(std::uint8_t from, std::uint8_t to) const {
    if (from == to) return {};
    bool ends_bold = bold(from) && !bold(to);
    bool ends_blink = blinking(from) && !blinking(to);
    if (ends_bold || ends_blink) return set(to);
    std::string codes = colour_codes(to, from);
    if (bold(to) && !bold(from)) codes += bold_;
    if (blinking(to) && !blinking(from)) codes += blink_;
    return joined_renditions(codes);
  }

  std::string reset_, foreground_, background_, bold_, blink_;
  int colours_;
  mutable std::vector<std::optional<std::string>> changes_;
};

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

}  // namespace

bool has_colours() {
  return tigetnum("colors") > 0 && !terminal_string("setaf").empty() &&
         !terminal_string("setab").empty();
}

std::string terminal_string(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

// tmux erases in the background colour although the terminal description it gives its
// panes does not say it. A terminal without colours has no background colour to erase in:
// an erased cell is a blank, and every blank looks alike there whatever bold or blinking is
// set, so its erases are as good as those of one that erases in the background colour.
TerminalTraits terminal_traits() {
  TerminalTraits traits;
  traits.erases_with_background = tigetflag("bce") > 0 || std::getenv("TMUX") != nullptr ||
                                  !has_colours();
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
    bool post = (modes.c_oflag & OPOST) != 0;
    traits.line_feed_returns_carriage = post && (modes.c_oflag & ONLCR) != 0;
    traits.tabs_expanded = post && (modes.c_oflag & TABDLY) == TAB3;
  }
  return traits;
}

TerminalCodes terminfo_codes(const TerminalTraits& traits) {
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
  codes.up_by = kept_code(terminal_string("cuu"), 0);
  codes.down_by = kept_code(terminal_string("cud"), 0);
  codes.up_one = terminal_string("cuu1");
  codes.home = terminal_string("home");
  codes.clear_screen = terminal_string("clear");
  codes.erases_with_background = traits.erases_with_background;
  if (!has_colours()) codes.blank_look = 0;
  if (traits.erases_with_background) {
    codes.erase_chars = kept_code(terminal_string("ech"), 0);
    codes.erase_line_end = terminal_string("el");
    codes.erase_below = terminal_string("ed");
  }
  codes.carriage_return = terminal_string("cr");
  codes.left_one = terminal_string("cub1");
  codes.line_down = terminal_string("cud1");
  codes.line_down_keeps_column = codes.line_down == "\n" && !traits.line_feed_returns_carriage;
  codes.line_down_returns_carriage = codes.line_down == "\n" && traits.line_feed_returns_carriage;
  if (int width = tigetnum("it"); width > 0 && !traits.tabs_expanded) {
    codes.tab = terminal_string("ht");
    codes.tab_width = width;
  }
  auto attributes = std::make_shared<AttributeCodes>();
  codes.set_attribute = [attributes](std::uint8_t attribute) { return attributes->set(attribute); };
  codes.change_attribute = [attributes](std::uint8_t from, std::uint8_t to) {
    return attributes->change(from, to);
  };
  return codes;
}

}  // namespace console
