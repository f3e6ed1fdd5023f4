#include "terminal/screen.h"

#include <algorithm>
#include <atomic>

namespace console {
namespace {
// Shared by every screen, so that a row's mark is never another row's.
std::atomic<std::uint64_t> last_row_mark{0};
}  // namespace

std::uint8_t make_attribute(int foreground, int background) {
  int blink = (foreground & 16) ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}

Screen::Screen() { clear(); }

void Screen::mark_row(int row) {
  row_marks_[row - 1] = last_row_mark.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Screen::mark_all_rows() {
  for (int r = 1; r <= screen_rows; ++r) mark_row(r);
}

void Screen::clear() {
  for (auto& line : cells_) line.fill(Cell{' ', attribute_});
  mark_all_rows();
  row_ = 1;
  column_ = 1;
  ++version_;
}

void Screen::set_colours(int foreground, int background) {
  attribute_ = make_attribute(foreground, background);
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, screen_rows);
  column_ = std::clamp(column, 1, screen_columns);
  ++version_;
}

void Screen::put(std::uint8_t byte) {
  if (column_ > screen_columns) new_line();
  cells_[row_ - 1][column_ - 1] = Cell{byte, attribute_};
  mark_row(row_);
  ++column_;
  ++version_;
}

void Screen::put_run(std::string_view bytes) {
  // Row by row, through locals: a cell's bytes could alias the cursor, which would otherwise
  // be read again for every byte.
  const std::uint8_t attribute = attribute_;
  while (!bytes.empty()) {
    if (column_ > screen_columns) new_line();
    Cell* cells = &cells_[row_ - 1][column_ - 1];
    size_t count = std::min(bytes.size(), static_cast<size_t>(screen_columns + 1 - column_));
    for (size_t i = 0; i < count; ++i)
      cells[i] = Cell{static_cast<std::uint8_t>(bytes[i]), attribute};
    mark_row(row_);
    column_ += static_cast<int>(count);
    bytes.remove_prefix(count);
  }
  ++version_;
}

void Screen::new_line() {
  column_ = 1;
  if (row_ == screen_rows) {
    scroll_up();
  } else {
    ++row_;
  }
  ++version_;
}

void Screen::write_at(int row, int column, std::string_view bytes) {
  row = std::clamp(row, 1, screen_rows);
  auto& cells = cells_[row - 1];
  mark_row(row);
  size_t from = static_cast<size_t>(std::clamp(column, 1, screen_columns + 1) - 1);
  size_t count = std::min(bytes.size(), cells.size() - from);
  const std::uint8_t attribute = attribute_;
  for (size_t i = 0; i < count; ++i)
    cells[from + i] = Cell{static_cast<std::uint8_t>(bytes[i]), attribute};
  ++version_;
}

void Screen::erase_back() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = screen_columns;
  } else {
    return;
  }
  cells_[row_ - 1][column_ - 1] = Cell{' ', attribute_};
  mark_row(row_);
  ++version_;
}

std::string Screen::row_text(int row) const {
  std::string text;
  for (const Cell& c : cells_[row - 1]) text += static_cast<char>(c.byte);
  return text;
}

void Screen::scroll_up() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', attribute_});
  mark_all_rows();
}

int ScreenChannel::column() const { return screen_.column(); }
int ScreenChannel::width() const { return screen_columns; }
void ScreenChannel::put(char byte) { screen_.put(static_cast<std::uint8_t>(byte)); }
void ScreenChannel::put_run(std::string_view bytes) { screen_.put_run(bytes); }
void ScreenChannel::line_end() { screen_.new_line(); }

}  // namespace console
