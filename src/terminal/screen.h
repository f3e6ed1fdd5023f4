// The 80x25 PC text screen held in memory: cells of (byte, attribute) and a cursor.
// Rows and columns count from 1. Nothing here draws on a real terminal; a backend renders it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/print_channel.h"

namespace console {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// The PC attribute byte: bits 0-3 foreground, 4-6 background, 7 blinking.
std::uint8_t make_attribute(int foreground, int background);

class Screen {
 public:
  Screen();

  // Clearing fills every cell with a blank in the current colours and homes the cursor.
  void clear();
  void set_colours(int foreground, int background);
  std::uint8_t attribute() const { return attribute_; }

  // Puts the next character at (row, column).
  void locate(int row, int column);
  int row() const { return row_; }
  // The column of the next character; 81 after a character was put in column 80.
  int column() const { return column_; }

  // Puts one byte at the cursor and moves right; a byte after column 80 first wraps.
  void put(std::uint8_t byte);
  // Puts the bytes one after another, as put does each.
  void put_run(std::string_view bytes);
  // Moves to column 1 of the next row, scrolling the screen up at the bottom.
  void new_line();
  // Moves the cursor one cell back (across a wrap) and blanks that cell.
  void erase_back();
  // Puts the bytes on one row from the column on, in the current colours, as far as the row
  // reaches; the cursor stays where it is (a line being typed goes on at its end).
  void write_at(int row, int column, std::string_view bytes);

  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The bytes of one row, all 80 columns.
  std::string row_text(int row) const;
  // Increases whenever a cell or the cursor changes; lets a backend skip needless redraws.
  std::uint64_t version() const { return version_; }
  // Changes whenever a cell of the row may have changed, and no two rows of any screens share
  // one: a row whose mark a backend has seen still holds what it held then.
  std::uint64_t row_mark(int row) const { return row_marks_[row - 1]; }

 private:
  void scroll_up();
  void mark_row(int row);
  void mark_all_rows();

  std::array<std::array<Cell, screen_columns>, screen_rows> cells_{};
  std::array<std::uint64_t, screen_rows> row_marks_{};
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = 0x07;
  std::uint64_t version_ = 0;
};

// The screen as a print channel: the cursor of the screen is the channel's position.
class ScreenChannel final : public PrintChannel {
 public:
  explicit ScreenChannel(Screen& screen) : screen_(screen) {}
  int column() const override;
  int width() const override;

 protected:
  void put(char byte) override;
  void put_run(std::string_view bytes) override;
  void line_end() override;

 private:
  Screen& screen_;
};

}  // namespace console
