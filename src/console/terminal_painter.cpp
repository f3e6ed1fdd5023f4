#include "console/terminal_painter.h"

#include "console/cp437.h"

namespace console {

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

namespace {

// What a cursor move after an erase costs, about.
constexpr size_t move_estimate = 4;

std::string call(const std::function<std::string(int)>& code, int value) {
  return code ? code(value) : std::string();
}

// The number of blank cells of one attribute from (row, column) on.
int blank_run(const Screen& screen, int row, int column) {
  const Cell& first = screen.cell(row, column);
  if (first.byte != ' ') return 0;
  int end = column;
  while (end <= screen_columns && screen.cell(row, end) == first) ++end;
  return end - column;
}

}  // namespace

// The shortest way to a column of the cursor's own row, or nothing.
std::string TerminalPainter::along_row(int column) const {
  std::string best = call(codes_.column_to, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
      best = std::move(candidate);
    }
  };
  if (column > column_) consider(call(codes_.right_by, column - column_));
  if (column < column_) consider(call(codes_.left_by, column_ - column));
  if (column == 1) consider(codes_.carriage_return);
  return best;
}

// The shortest way to a column of the row below the cursor, or nothing.
std::string TerminalPainter::next_row(int column) const {
  std::string best;
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
      best = std::move(candidate);
    }
  };
  if (codes_.line_down_keeps_column) {
    std::string along = column == column_ ? std::string() : along_row(column);
    if (column == column_ || !along.empty()) consider(codes_.line_down + along);
  }
  // Where a line feed may also return the carriage, it is followed by a move from column 1
  // or by an absolute one.
  std::string from_start = column == 1 ? std::string() : call(codes_.right_by, column - 1);
  if (column == 1 || !from_start.empty()) {
    consider(codes_.carriage_return + codes_.line_down + from_start);
  }
  if (codes_.column_to) consider(codes_.line_down + codes_.column_to(column));
  return best;
}

std::string TerminalPainter::shortest_move(int row, int column) const {
  std::string best = codes_.move_to(row, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row_ == row) {
    consider(along_row(column));
  } else if (row_ != 0) {
    if (column_ == column && codes_.row_to) consider(codes_.row_to(row));
    if (row == row_ + 1 && !codes_.line_down.empty()) consider(next_row(column));
  }
  return best;
}

void TerminalPainter::go_to(std::string& out, const Screen& screen, int row, int column) {
  if (row_ == row && column_ == column) return;
  if (cheaper_to_rewrite(screen, row, column)) {
    for (int c = column_; c < column; ++c) out += static_cast<char>(screen.cell(row, c).byte);
  } else {
    out += shortest_move(row, column);
  }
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
  out += cp437_to_utf8(std::string(1, static_cast<char>(cell.byte)));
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

std::string TerminalPainter::paint(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      if (known_ && shown_.cell(r, c) == screen.cell(r, c)) continue;
      if (int erased = erase_run(out, screen, r, c); erased > 0) {
        c += erased - 1;
        continue;
      }
      paint_cell(out, screen, r, c);
    }
  }
  int column = screen.column() > screen_columns ? screen_columns : screen.column();
  go_to(out, screen, screen.row(), column);
  shown_ = screen;
  known_ = true;
  return out;
}

}  // namespace console
