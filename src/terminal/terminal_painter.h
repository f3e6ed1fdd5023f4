// Turns the in-memory screen into the bytes a terminal needs to show it, writing only the
// cells that changed since the last paint: one cursor move per run of changed cells, one
// attribute change where the colours change. The terminal's own codes come from outside.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "terminal/screen.h"

namespace console {

struct TerminalCodes {
  // Moves the cursor to (row, column), counted from 1.
  std::function<std::string(int row, int column)> move_to;
  // Shorter moves, where the terminal has them (empty results or no function: none).
  std::function<std::string(int column)> column_to;  // on the same row
  std::function<std::string(int row)> row_to;        // in the same column
  std::function<std::string(int count)> right_by;    // count columns to the right
  std::function<std::string(int count)> left_by;     // count columns to the left
  std::function<std::string(int count)> up_by;       // count rows up, in the same column
  std::function<std::string(int count)> down_by;     // count rows down, in the same column
  std::string up_one;  // one row up, in the same column (never from the top row)
  std::string home;    // to row 1, column 1
  // Clears the terminal and homes the cursor; where the terminal erases with the background
  // colour, the cleared cells take the colours last set, else the terminal's own.
  std::string clear_screen;
  bool erases_with_background = false;
  // Blanking in the colours last set, where the terminal erases with the background colour
  // (empty results or no function: the blanks are written instead).
  std::function<std::string(int count)> erase_chars;  // count cells from the cursor on
  std::string erase_line_end;                         // from the cursor to the line end
  std::string erase_below;  // from the cursor to the end of the screen
  std::string carriage_return;                        // to column 1 of the same row
  std::string line_down;                              // one row down
  bool line_down_keeps_column = false;  // false: a line feed may also return the carriage
  bool line_down_returns_carriage = false;  // the terminal driver sends it as CR LF
  // A tab to the next tab stop, every tab_width columns (empty or 0: tabs are not used).
  std::string tab;
  int tab_width = 0;
  std::string left_one;  // one column to the left (a backspace), where the terminal has it
  // The attribute bits that change how a blank looks: a blank is a blank where the terminal
  // shows no colours (0), whatever bold or blinking is set.
  std::uint8_t blank_look = 0xFF;
  // Sets colours and blinking to those of a PC attribute, whatever was set before.
  std::function<std::string(std::uint8_t attribute)> set_attribute;
  // The same from a known attribute, with only the codes that differ (no function: a set).
  std::function<std::string(std::uint8_t from, std::uint8_t to)> change_attribute;
};

class TerminalPainter {
 public:
  using Cells = std::array<std::array<Cell, screen_columns>, screen_rows>;

  explicit TerminalPainter(TerminalCodes codes) : codes_(std::move(codes)) {}

  // The bytes that change what the terminal shows into the screen, cursor included.
  std::string paint(const Screen& screen);
  // The terminal shows something unknown (at start, after a resize or a message written
  // over the screen): clear it and paint all next time.
  void forget();

 private:
  // Moves the cursor there, over unchanged cells when writing them again is shorter.
  void go_to(std::string& out, const Screen& screen, int row, int column);
  void paint_cell(std::string& out, const Screen& screen, int row, int column);
  void paint_row(std::string& out, const Screen& screen, int row);
  void paint_row_in_order(std::string& out, const Screen& screen, int row);
  // Where the cursor stands and the attribute set, kept while another way of painting a row
  // is tried.
  struct Pen {
    int row, column, attribute;
  };
  Pen pen() const { return {row_, column_, attribute_}; }
  void put_back(const Pen& pen);
  // Sends the shorter of two ways of painting made from one state (the first where they are
  // as long); where that is the first, the painter is put back as the first left it.
  void send_shorter(std::string& out, const std::string& first, const Pen& after_first,
                    const std::string& second);
  int tail_in_reach(const Screen& screen, int row) const;
  // Paints the cells of the row that differ from those shown (nullptr: all of them).
  void paint_cells(std::string& out, const Screen& screen, int row, const Cell* shown);
  // A place on the target row that the cursor reaches with a carriage return, line feeds or a
  // code that changes the row, and tabs, in that order.
  struct Landing {
    bool carriage_return;
    int feeds, tabs;
    int column;
    size_t size;  // the bytes of those codes
    // Moves to the row (up, down or home), written this many times; nullptr: none. No member
    // has a default, so that the landings of a move are not set up before they are made.
    const std::string* row_code;
    int row_code_times;
  };
  // The few landings of one move, kept without taking memory: the painter moves the cursor
  // for nearly every run of cells it paints.
  class Landings {
   public:
    void push_back(const Landing& landing) {
      if (count_ < static_cast<int>(items_.size())) items_[count_++] = landing;
    }
    const Landing* begin() const { return items_.data(); }
    const Landing* end() const { return items_.data() + count_; }

   private:
    std::array<Landing, 16> items_;  // the most there can be
    int count_ = 0;
  };
  // How the cursor goes on from a landing to the column: nothing more, a code, unchanged
  // cells written again, or backspaces; size counts the landing's bytes too.
  struct Finish {
    enum How { none, arrived, by_code, by_rewriting, by_backspaces } how = none;
    const std::string* code = nullptr;
    int count = 0;  // cells written again or backspaces
    size_t size = 0;
  };
  // Landings of to_beat bytes or more are left out: an absolute move is as short.
  void add_landings(Landings& out, Landing landing, int column, size_t to_beat) const;
  // The landings of a code that changes the row and keeps the column, with and without a
  // carriage return after it.
  void add_row_code_landings(Landings& out, const std::string& code, int times,
                             size_t to_beat) const;
  Landings landings(int row, int column, size_t to_beat) const;
  Finish finish(const Landing& landing, const Screen* screen, int row, int column,
                size_t to_beat) const;
  std::string move_bytes(const Landing& landing, const Finish& finish, const Screen* screen,
                         int row) const;
  // The terminal's code for a number, made once and kept (empty: the terminal has none).
  using KeptCodes = std::array<std::optional<std::string>, screen_columns + 2>;
  const std::string& kept(KeptCodes& codes, const std::function<std::string(int)>& code,
                          int value) const;
  const std::string& move_code(int row, int column) const;
  // The fewest bytes that put the cursor there; with a screen, unchanged cells may be written
  // over on the way.
  std::string shortest_move(const Screen* screen, int row, int column) const;
  int erase_run(std::string& out, const Screen& screen, int row, int column, const Cell* shown,
                int& erased_from);
  bool nothing_kept_behind(const Screen& screen, int row, int column, const Cell* shown,
                           std::uint8_t attribute) const;
  int erase_reach_back(const Screen& screen, int row, int column, std::uint8_t attribute) const;
  struct ErasePlace {
    int column;
    std::string move;
  };
  ErasePlace erase_place(int row, int earliest, int column) const;
  bool erases_from_cursor(const Screen& screen, int row, int column, std::uint8_t attribute) const;
  // The codes that set the attribute from the one set now.
  std::string attribute_code(std::uint8_t attribute) const;
  // Sets the attribute for blanks (written or erased): nothing where the one set now makes
  // them look the same.
  void set_blank_attribute(std::string& out, std::uint8_t attribute);
  void clear(std::string& out, const Screen& screen);
  void erase_below(std::string& out, const Screen& screen, int row, int column);
  // Paints the rows that differ from those shown, or those marked as changed.
  using RowSet = std::array<bool, screen_rows>;
  struct EraseStart {
    int row, column;
    int saving;  // in cells, about
    int glyphs;  // from there on: written again after the erase
  };
  EraseStart erase_start(const Screen& screen, const RowSet& changed) const;
  void paint_changes(std::string& out, const Screen& screen, const RowSet* changed = nullptr,
                     const EraseStart* erase = nullptr);
  // What the painter knows of the terminal, kept while another way of painting is tried.
  using Marks = std::array<std::uint64_t, screen_rows>;
  struct State {
    Cells shown;
    Marks marks;
    bool known;
    int row, column, attribute;
  };
  State state() const;
  int last_run(const Screen& screen, const RowSet* changed, const EraseStart* erase) const;
  std::uint8_t last_change_attribute(const Screen& screen, const RowSet& changed, int row,
                                     int column) const;
  void restore(const State& state);
  bool rewritable(const Screen& screen, int row, int from, int to) const;

  TerminalCodes codes_;
  mutable KeptCodes column_to_, right_by_, left_by_, row_to_, up_by_, down_by_;
  mutable std::array<std::optional<std::string>, screen_rows * screen_columns> move_to_;
  Cells shown_{};  // what the terminal shows, where known_
  Marks shown_marks_{};  // the screen's row marks when its rows were painted (0: none)
  bool known_ = false;
  int row_ = 0;  // where the terminal's cursor stands; 0 when unknown
  int column_ = 0;
  int attribute_ = -1;  // the attribute set on the terminal; -1 when unknown
};

}  // namespace console
