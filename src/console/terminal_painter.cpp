#include "console/terminal_painter.h"

#include "console/cp437.h"

namespace console {
namespace {

}  // namespace

void TerminalPainter::forget() {
  known_ = false;
  row_ = 0;
  attribute_ = -1;
}

// Unchanged cells just ahead of the cursor are written again when that takes fewer bytes
// than moving over them.
bool TerminalPainter::cheaper_to_rewrite(const Screen& screen, int row, int column) const {
  if (row_ != row || column_ >= column) return false;
  if (static_cast<size_t>(column - column_) >= shortest_move(row, column).size()) return false;
  for (int c = column_; c < column; ++c) {
    if (screen.cell(row, c).attribute != attribute_) return false;
    if (screen.cell(row, c).byte >= 128) return false;
  }
  return true;
}

std::string TerminalPainter::shortest_move(int row, int column) const {
  std::string best = codes_.move_to(row, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row_ == row) {
    if (codes_.column_to) consider(codes_.column_to(column));
    if (column == 1) consider(codes_.carriage_return);
  } else if (row_ != 0) {
    if (column_ == column && codes_.row_to) consider(codes_.row_to(row));
    // A line feed may also return the carriage, so it is always followed by a column move.
    if (row == row_ + 1 && !codes_.line_down.empty()) {
      if (column == 1) consider(codes_.carriage_return + codes_.line_down);
      if (codes_.column_to) consider(codes_.line_down + codes_.column_to(column));
    }
  }
  return best;
}

void TerminalPainter::paint_cell(std::string& out, const Screen& screen, int row, int column) {
  if (row_ != row || column_ != column) {
    if (cheaper_to_rewrite(screen, row, column)) {
      for (int c = column_; c < column; ++c) out += static_cast<char>(screen.cell(row, c).byte);
    } else {
      out += shortest_move(row, column);
    }
  }
  const Cell& cell = screen.cell(row, column);
  if (cell.attribute != attribute_) {
    out += codes_.set_attribute(cell.attribute);
    attribute_ = cell.attribute;
  }
  out += cp437_to_utf8(std::string(1, static_cast<char>(cell.byte)));
  row_ = row;
  column_ = column + 1;
  // Behind the last column terminals differ on where the cursor stands.
  if (column_ > screen_columns) row_ = 0;
}

std::string TerminalPainter::paint(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      if (known_ && shown_.cell(r, c) == screen.cell(r, c)) continue;
      paint_cell(out, screen, r, c);
    }
  }
  int column = screen.column() > screen_columns ? screen_columns : screen.column();
  if (row_ != screen.row() || column_ != column) {
    out += shortest_move(screen.row(), column);
    row_ = screen.row();
    column_ = column;
  }
  shown_ = screen;
  known_ = true;
  return out;
}

}  // namespace console
