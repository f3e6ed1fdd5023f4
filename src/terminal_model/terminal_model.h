// A model terminal for the painter's tests and fuzzing: libvterm reads the bytes as a real
// terminal of the given kind would (its terminal description, whether it erases in the
// background colour, what the terminal driver does to line feeds and tabs), and the cells it
// shows are compared with the screen that was meant, glyph, colours and blinking.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screen.h"
#include "terminal/terminal_painter.h"
#include "terminfo/terminfo_codes.h"

struct VTerm;

namespace console::testing {

struct TerminalKind {
  const char* description;  // the terminal description's name
  TerminalTraits traits;
  std::string name() const;  // with its traits, for messages
};

// The kinds of terminal the painter supports: sixteen and eight colours or none, erasing in
// the background colour or not, tabs or none, line feeds with and without a carriage return.
const std::vector<TerminalKind>& terminal_kinds();

// The painter's codes for the kind, from its terminal description.
TerminalCodes codes_for(const TerminalKind& kind);

// What one cell of the model shows.
struct ModelCell {
  char32_t glyph = U'?';
  int foreground = -1;  // a colour index; -1 the terminal's own
  int background = -1;
  bool bold = false, blink = false, other = false;  // other: underline, reverse, ...
};

class TerminalModel {
 public:
  explicit TerminalModel(const TerminalKind& kind);
  ~TerminalModel();
  TerminalModel(const TerminalModel&) = delete;
  TerminalModel& operator=(const TerminalModel&) = delete;

  // The bytes as the program writes them; the terminal driver's changes are made here.
  void feed(std::string_view bytes);
  // Fills every cell with something the painter never writes, as a terminal shows whatever
  // was there before the program (or after a resize).
  void scramble();

  // Empty when the model shows the screen (cells and cursor), else the first differences,
  // each at its row and column.
  std::string differences(const Screen& meant) const;
  const ModelCell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

 private:
  struct Callbacks;
  // Whether the model's cell shows the screen's cell as the painter means to set it.
  bool shows(const ModelCell& shown, const Cell& meant) const;
  std::string describe(const ModelCell& cell) const;

  TerminalKind kind_;
  bool sixteen_colours_;
  bool colours_;
  VTerm* terminal_;
  std::array<std::array<ModelCell, screen_columns>, screen_rows> cells_{};
  ModelCell pen_;  // the colours and attributes set now (its glyph unused)
  int cursor_row_ = 1, cursor_column_ = 1;
  std::string faults_;  // what the bytes did that no terminal of the kind allows
};

// The floor of a change from one screen to another: the UTF-8 bytes of the glyphs that
// changed, blanks counted only where the terminal cannot erase them.
size_t floor_bytes(const Screen& before, const Screen& after, bool erases_with_background);
// The same for a screen painted on a cleared terminal.
size_t floor_bytes(const Screen& screen, bool erases_with_background);

}  // namespace console::testing
