#include "terminal_model/terminal_model.h"

// libvterm's header first: the terminal description's header defines names it uses.
#include <vterm.h>
// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "text/cp437.h"

namespace console::testing {
namespace {

// ANSI colour indexes (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr std::array<int, 8> pc_colour = {0, 4, 2, 6, 1, 5, 3, 7};

int colour_index(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;  // a colour given as red, green, blue
  return colour.indexed.idx;
}

std::string utf8(char32_t glyph) {
  std::string out;
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
  return out;
}

}  // namespace

std::string TerminalKind::name() const {
  std::string text = description;
  text += traits.erases_with_background ? ", erasing in the background colour" : ", not erasing";
  text += traits.tabs_expanded ? ", tabs expanded" : ", tabs";
  text += traits.line_feed_returns_carriage ? ", line feed as CR LF" : ", bare line feed";
  return text;
}

const std::vector<TerminalKind>& terminal_kinds() {
  static const std::vector<TerminalKind> kinds = {
      {"xterm-256color", {true, false, false}},
      {"xterm-256color", {true, true, true}},
      {"tmux-256color", {true, false, false}},
      {"tmux-256color", {false, true, false}},
      {"screen", {true, true, true}},
      {"screen", {false, false, false}},
      // Without colours: every blank looks alike, so its erases are exact.
      {"vt220", {true, true, true}},
      {"vt220", {true, false, false}},
  };
  return kinds;
}

namespace {
// Makes the description the one curses answers from; each is read once and kept, as curses
// keeps the one it starts with.
void use_description(const char* description) {
  static auto& read = *new std::map<std::string, TERMINAL*>;  // kept to the end, as curses'
  auto found = read.find(description);
  if (found == read.end()) {
    int error = 0;
    set_curterm(nullptr);
    if (setupterm(description, STDOUT_FILENO, &error) != OK) {
      throw std::runtime_error(std::string("no terminal description for ") + description);
    }
    found = read.emplace(description, cur_term).first;
  }
  set_curterm(found->second);
}
}  // namespace

TerminalCodes codes_for(const TerminalKind& kind) {
  use_description(kind.description);
  return terminfo_codes(kind.traits);
}

struct TerminalModel::Callbacks {
  static const VTermStateCallbacks table;
  static TerminalModel& model(void* user) { return *static_cast<TerminalModel*>(user); }

  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    TerminalModel& m = model(user);
    if (info->width != 1) m.faults_ += "a glyph of width " + std::to_string(info->width) + "\n";
    ModelCell cell = m.pen_;
    cell.glyph = info->chars[0];
    if (info->chars[0] != 0 && info->chars[1] != 0) cell.other = true;  // combined glyphs
    m.cells_[pos.row][pos.col] = cell;
    return 1;
  }
  static int movecursor(VTermPos pos, VTermPos, int, void* user) {
    model(user).cursor_row_ = pos.row + 1;
    model(user).cursor_column_ = pos.col + 1;
    return 1;
  }
  // Erased cells take the colours set where the terminal erases in the background colour,
  // else its own colours.
  static int erase(VTermRect rect, int, void* user) {
    TerminalModel& m = model(user);
    ModelCell blank;
    blank.glyph = U' ';
    if (m.kind_.traits.erases_with_background) {
      blank.foreground = m.pen_.foreground;
      blank.background = m.pen_.background;
    }
    for (int r = rect.start_row; r < rect.end_row; ++r) {
      for (int c = rect.start_col; c < rect.end_col; ++c) m.cells_[r][c] = blank;
    }
    return 1;
  }
  static int moverect(VTermRect dest, VTermRect src, void* user) {
    TerminalModel& m = model(user);
    auto copy = m.cells_;
    for (int r = 0; r < dest.end_row - dest.start_row; ++r) {
      for (int c = 0; c < dest.end_col - dest.start_col; ++c) {
        m.cells_[dest.start_row + r][dest.start_col + c] = copy[src.start_row + r][src.start_col + c];
      }
    }
    m.faults_ += "the terminal scrolled or moved cells\n";
    return 1;
  }
  static int initpen(void* user) {
    model(user).pen_ = ModelCell{};
    return 1;
  }
  static int setpenattr(VTermAttr attribute, VTermValue* value, void* user) {
    ModelCell& pen = model(user).pen_;
    switch (attribute) {
      case VTERM_ATTR_BOLD:
        pen.bold = value->boolean;
        break;
      case VTERM_ATTR_BLINK:
        pen.blink = value->boolean;
        break;
      case VTERM_ATTR_FOREGROUND:
        pen.foreground = colour_index(value->color, true);
        break;
      case VTERM_ATTR_BACKGROUND:
        pen.background = colour_index(value->color, false);
        break;
      case VTERM_ATTR_UNDERLINE:
      case VTERM_ATTR_FONT:
        pen.other = value->number != 0;
        break;
      default:
        pen.other = value->boolean != 0;
        break;
    }
    return 1;
  }
};

const VTermStateCallbacks TerminalModel::Callbacks::table = {
    TerminalModel::Callbacks::putglyph,   TerminalModel::Callbacks::movecursor,
    nullptr,                              TerminalModel::Callbacks::moverect,
    TerminalModel::Callbacks::erase,      TerminalModel::Callbacks::initpen,
    TerminalModel::Callbacks::setpenattr, nullptr,
    nullptr,                              nullptr,
    nullptr};

TerminalModel::TerminalModel(const TerminalKind& kind)
    : kind_(kind), terminal_(vterm_new(screen_rows, screen_columns)) {
  use_description(kind.description);
  sixteen_colours_ = tigetnum("colors") >= 16;
  colours_ = has_colours();
  vterm_set_utf8(terminal_, 1);
  VTermState* state = vterm_obtain_state(terminal_);
  vterm_state_set_callbacks(state, &Callbacks::table, this);
  vterm_state_reset(state, 1);
  scramble();
}

TerminalModel::~TerminalModel() { vterm_free(terminal_); }

void TerminalModel::scramble() {
  ModelCell stale;
  stale.glyph = U'\u00BF';
  stale.foreground = 3;
  stale.background = 5;
  for (auto& row : cells_) row.fill(stale);
}

void TerminalModel::feed(std::string_view bytes) {
  std::string passed;
  for (char c : bytes) {
    if (c == '\n' && kind_.traits.line_feed_returns_carriage) passed += '\r';
    if (c == '\t' && kind_.traits.tabs_expanded) faults_ += "a tab where the driver expands tabs\n";
    passed += c;
  }
  vterm_input_write(terminal_, passed.data(), passed.size());
}

bool TerminalModel::shows(const ModelCell& shown, const Cell& meant) const {
  int foreground = meant.attribute & 15;
  int background = (meant.attribute >> 4) & 7;
  // Without colours a glyph shows bright colours as bold, and a blank shows nothing more.
  if (!colours_) {
    char32_t glyph = cp437_to_unicode(meant.byte);
    if (shown.glyph != glyph) return false;
    if (glyph == U' ') return true;
    return !shown.other && shown.blink == ((meant.attribute & 0x80) != 0) &&
           shown.bold == (foreground > 7);
  }
  if (shown.background < 0 || shown.background > 7 || pc_colour[shown.background] != background) {
    return false;
  }
  char32_t glyph = cp437_to_unicode(meant.byte);
  if (shown.glyph != glyph) return false;
  if (glyph == U' ') return true;  // a blank shows only its background
  if (shown.other || shown.foreground < 0) return false;
  bool blink = (meant.attribute & 0x80) != 0;
  if (shown.blink != blink) return false;
  if (sixteen_colours_) {
    if (shown.bold || shown.foreground > 15) return false;
    return pc_colour[shown.foreground & 7] + (shown.foreground > 7 ? 8 : 0) == foreground;
  }
  if (shown.foreground > 7) return false;
  return pc_colour[shown.foreground] + (shown.bold ? 8 : 0) == foreground;
}

std::string TerminalModel::describe(const ModelCell& cell) const {
  char text[96];
  std::snprintf(text, sizeof text, "\"%s\" colour %d on %d%s%s%s", utf8(cell.glyph).c_str(),
                cell.foreground, cell.background, cell.bold ? " bold" : "",
                cell.blink ? " blinking" : "", cell.other ? " other" : "");
  return text;
}

std::string TerminalModel::differences(const Screen& meant) const {
  std::string out = faults_;
  int shown = 0;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      const Cell& want = meant.cell(r, c);
      if (shows(cell(r, c), want)) continue;
      if (++shown > 5) continue;
      char text[96];
      std::snprintf(text, sizeof text, "row %d column %d shows ", r, c);
      out += text + describe(cell(r, c));
      std::snprintf(text, sizeof text, ", meant \"%s\" in attribute 0x%02x\n",
                    utf8(cp437_to_unicode(want.byte)).c_str(), want.attribute);
      out += text;
    }
  }
  if (shown > 5) out += std::to_string(shown - 5) + " more cells differ\n";
  int column = meant.column() > screen_columns ? screen_columns : meant.column();
  if (cursor_row_ != meant.row() || cursor_column_ != column) {
    out += "the cursor stands at row " + std::to_string(cursor_row_) + " column " +
           std::to_string(cursor_column_) + ", meant row " + std::to_string(meant.row()) +
           " column " + std::to_string(column) + "\n";
  }
  return out;
}

size_t floor_bytes(const Screen& before, const Screen& after, bool erases_with_background) {
  size_t bytes = 0;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      const Cell& cell = after.cell(r, c);
      if (cell == before.cell(r, c)) continue;
      if (cell.byte == ' ' && erases_with_background) continue;
      bytes += utf8(cp437_to_unicode(cell.byte)).size();
    }
  }
  return bytes;
}

size_t floor_bytes(const Screen& screen, bool erases_with_background) {
  size_t bytes = 0;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      const Cell& cell = screen.cell(r, c);
      if (cell.byte == ' ' && erases_with_background) continue;
      bytes += utf8(cp437_to_unicode(cell.byte)).size();
    }
  }
  return bytes;
}

}  // namespace console::testing
