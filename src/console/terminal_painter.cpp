#include "console/terminal_painter.h"

#include <array>
#include <cstring>

#include "console/cp437.h"

namespace console {
namespace {

// What a cursor move after an erase costs, about.
constexpr size_t move_estimate = 4;
// Rows below the cursor that line feeds reach more cheaply than an absolute move.
constexpr int line_feed_reach = 4;

std::string call(const std::function<std::string(int)>& code, int value) {
  return code ? code(value) : std::string();
}

// Keeps the shorter of the best so far and the candidate; an empty candidate is no way.
void keep_shorter(std::string& best, std::string candidate) {
  if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
    best = std::move(candidate);
  }
}

// The number of blank cells of one attribute from (row, column) on.
int blank_run(const Screen& screen, int row, int column) {
  const Cell& first = screen.cell(row, column);
  if (first.byte != ' ') return 0;
  int end = column;
  while (end <= screen_columns && screen.cell(row, end) == first) ++end;
  return end - column;
}

// The UTF-8 form of every byte's glyph, made once.
const std::string& glyph(std::uint8_t byte) {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> all;
    for (int b = 0; b < 256; ++b) all[b] = cp437_to_utf8(std::string(1, static_cast<char>(b)));
    return all;
  }();
  return glyphs[byte];
}

bool same_row(const Screen& a, const Screen& b, int row) {
  return std::memcmp(&a.cell(row, 1), &b.cell(row, 1), sizeof(Cell) * screen_columns) == 0;
}

}  // namespace

void TerminalPainter::forget() {
  known_ = false;
  row_ = 0;
  attribute_ = -1;
}

// Unchanged cells can be written again in place of a move when they show plain characters
// in the colours already set.
bool TerminalPainter::rewritable(const Screen& screen, int row, int from, int to) const {
  for (int c = from; c < to; ++c) {
    const Cell& cell = screen.cell(row, c);
    if (cell.attribute != attribute_ || cell.byte < 32 || cell.byte >= 127) return false;
  }
  return true;
}

// Tabs from a column as far as they go without passing the target; `reached` is where they
// end (the column itself when no tab fits).
std::string TerminalPainter::tabs_towards(int from, int column, int& reached) const {
  reached = from;
  std::string tabs;
  if (codes_.tab.empty() || codes_.tab_width <= 0) return tabs;
  for (;;) {
    int stop = ((reached - 1) / codes_.tab_width + 1) * codes_.tab_width + 1;
    if (stop > column) return tabs;
    tabs += codes_.tab;
    reached = stop;
  }
}

// The shortest way from one column of a row to another of the same row, or nothing.
std::string TerminalPainter::along_row(int from, int column) const {
  std::string best = call(codes_.column_to, column);
  if (column > from) {
    keep_shorter(best, call(codes_.right_by, column - from));
    int reached = from;
    std::string tabs = tabs_towards(from, column, reached);
    if (!tabs.empty() && reached == column) keep_shorter(best, tabs);
    if (!tabs.empty() && reached < column) {
      std::string rest = call(codes_.right_by, column - reached);
      if (!rest.empty()) keep_shorter(best, tabs + rest);
    }
  }
  if (column < from) keep_shorter(best, call(codes_.left_by, from - column));
  if (column == 1) keep_shorter(best, codes_.carriage_return);
  return best;
}

// The shortest way to a column a few rows below the cursor by line feeds, or nothing.
std::string TerminalPainter::rows_down(int rows, int column) const {
  std::string feeds;
  for (int i = 0; i < rows; ++i) feeds += codes_.line_down;
  std::string best;
  if (codes_.line_down_keeps_column) {
    std::string along = column == column_ ? std::string() : along_row(column_, column);
    if (column == column_ || !along.empty()) keep_shorter(best, feeds + along);
  }
  // Where a line feed may also return the carriage, it is followed by a move from column 1
  // or by an absolute one.
  std::string from_start = column == 1 ? std::string() : along_row(1, column);
  if (column == 1 || !from_start.empty()) {
    keep_shorter(best, codes_.carriage_return + feeds + from_start);
  }
  if (codes_.column_to) keep_shorter(best, feeds + codes_.column_to(column));
  return best;
}

std::string TerminalPainter::shortest_move(int row, int column) const {
  std::string best = codes_.move_to(row, column);
  if (row_ == row) {
    keep_shorter(best, along_row(column_, column));
  } else if (row_ != 0) {
    if (column_ == column && codes_.row_to) keep_shorter(best, codes_.row_to(row));
    if (row > row_ && row - row_ <= line_feed_reach && !codes_.line_down.empty()) {
      keep_shorter(best, rows_down(row - row_, column));
    }
  }
  return best;
}

void TerminalPainter::go_to(std::string& out, const Screen& screen, int row, int column) {
  if (row_ == row && column_ == column) return;
  std::string best = shortest_move(row, column);
  if (row_ == row && column_ < column) {
    // Writing the cells over, or tabbing and writing the rest over, may be shorter still.
    auto cells = [&](int from) {
      std::string text;
      for (int c = from; c < column; ++c) text += static_cast<char>(screen.cell(row, c).byte);
      return text;
    };
    if (static_cast<size_t>(column - column_) < best.size() &&
        rewritable(screen, row, column_, column)) {
      best = cells(column_);
    }
    int reached = column_;
    std::string tabs = tabs_towards(column_, column, reached);
    if (!tabs.empty() && reached < column &&
        tabs.size() + static_cast<size_t>(column - reached) < best.size() &&
        rewritable(screen, row, reached, column)) {
      best = tabs + cells(reached);
    }
  }
  out += best;
  row_ = row;
  column_ = column;
}

void TerminalPainter::paint_cell(std::string& out, const Screen& screen, int row, int column) {
  go_to(out, screen, row, column);
  const Cell& cell = screen.cell(row, column);
  if (cell.attribute != attribute_) {
    out += codes_.set_attribute(cell.attribute);
    attribute_ = cell.attribute;
  }
  out += glyph(cell.byte);
  row_ = row;
  column_ = column + 1;
  // Behind the last column terminals differ on where the cursor stands.
  if (column_ > screen_columns) row_ = 0;
}

// Blanks a run of cells with the terminal's erase codes when that takes fewer bytes than
// writing the blanks; gives the number of cells blanked, 0 when the run is written instead.
int TerminalPainter::erase_run(std::string& out, const Screen& screen, int row, int column) {
  if (!codes_.erase_line_end.empty() || codes_.erase_chars) {
    int run = blank_run(screen, row, column);
    if (static_cast<size_t>(run) <= move_estimate) return 0;
    bool to_line_end = column + run > screen_columns && !codes_.erase_line_end.empty();
    std::string erase = to_line_end ? codes_.erase_line_end : call(codes_.erase_chars, run);
    std::string move = row_ == row && column_ == column ? "" : shortest_move(row, column);
    std::string attribute = screen.cell(row, column).attribute == attribute_
                                ? ""
                                : codes_.set_attribute(screen.cell(row, column).attribute);
    // Erasing leaves the cursor where it was, so a move follows: count one.
    size_t cost = move.size() + attribute.size() + erase.size() + move_estimate;
    if (erase.empty() || static_cast<size_t>(run) <= cost) return 0;
    out += move + attribute + erase;
    row_ = row;
    column_ = column;
    attribute_ = screen.cell(row, column).attribute;
    return run;
  }
  return 0;
}

void TerminalPainter::paint_row(std::string& out, const Screen& screen, int row) {
  for (int c = 1; c <= screen_columns; ++c) {
    if (known_ && shown_.cell(row, c) == screen.cell(row, c)) continue;
    if (int erased = erase_run(out, screen, row, c); erased > 0) {
      c += erased - 1;
      continue;
    }
    paint_cell(out, screen, row, c);
  }
}

std::string TerminalPainter::paint(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) {
    if (!known_ || !same_row(shown_, screen, r)) paint_row(out, screen, r);
  }
  int column = screen.column() > screen_columns ? screen_columns : screen.column();
  go_to(out, screen, screen.row(), column);
  shown_ = screen;
  known_ = true;
  return out;
}

}  // namespace console
