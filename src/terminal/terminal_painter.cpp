#include "terminal/terminal_painter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "text/cp437.h"

namespace console {
namespace {

// Gaps of up to this many cells are written over when no tab stop lies in them: no code
// moves the cursor right over so few cells in fewer bytes.
constexpr int short_gap = 3;
// What a cursor move after an erase costs, about.
constexpr size_t move_estimate = 4;
// Columns between a row's first change and its last run of glyphs for which painting that run
// first may pay.
constexpr int tail_distance = 5;
// The most cells before the cursor that are painted last, as the clock's changed digits.
constexpr int last_run_most = 8;
// Rows below the cursor that line feeds reach more cheaply than an absolute move.
constexpr int line_feed_reach = 4;
// A landing whose column is not known: only an absolute column move leaves it.
constexpr int unknown_column = 0;

std::string call(const std::function<std::string(int)>& code, int value) {
  return code ? code(value) : std::string();
}

// Whether two cells look the same on the terminal: the same, or blanks whose attributes
// differ only in bits that do not show on a blank.
bool looks_same(const Cell& a, const Cell& b, std::uint8_t blank_look) {
  return a == b || (a.byte == ' ' && b.byte == ' ' && ((a.attribute ^ b.attribute) & blank_look) == 0);
}

// The number of blank cells that look alike from (row, column) on.
int blank_run(const Screen& screen, int row, int column, std::uint8_t blank_look) {
  const Cell& first = screen.cell(row, column);
  if (first.byte != ' ') return 0;
  int end = column;
  while (end <= screen_columns && looks_same(screen.cell(row, end), first, blank_look)) ++end;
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

using Cells = TerminalPainter::Cells;

// The cells of the first count that are not blank.
int glyphs_in(const Cell* cells, int count) {
  int glyphs = 0;
  for (int c = 0; c < count; ++c) glyphs += cells[c].byte != ' ';
  return glyphs;
}

// The first column from the column on whose cell differs from the one shown, or one behind
// the last: four cells are compared at a time, as most of a changed row is often unchanged.
int next_difference(const Cell* now, const Cell* shown, int column, std::uint8_t blank_look) {
  static_assert(sizeof(Cell) == 2);
  if (blank_look != 0xFF) {
    while (column <= screen_columns && looks_same(now[column - 1], shown[column - 1], blank_look))
      ++column;
    return column;
  }
  while (column + 3 <= screen_columns) {
    std::uint64_t these = 0, those = 0;
    std::memcpy(&these, now + column - 1, sizeof these);
    std::memcpy(&those, shown + column - 1, sizeof those);
    if (these != those) break;
    column += 4;
  }
  while (column <= screen_columns && now[column - 1] == shown[column - 1]) ++column;
  return column;
}

bool same_row(const Cells& shown, const Screen& screen, int row, std::uint8_t blank_look) {
  if (blank_look != 0xFF)
    return next_difference(&screen.cell(row, 1), shown[row - 1].data(), 1, blank_look) >
           screen_columns;
  return std::memcmp(shown[row - 1].data(), &screen.cell(row, 1), sizeof(Cell) * screen_columns) ==
         0;
}

// The attribute most of the screen's blanks have: clearing in it leaves the fewest to paint.
std::uint8_t most_blanks_attribute(const Screen& screen, int from_row = 1) {
  std::array<int, 256> blanks{};
  for (int r = from_row; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_columns; ++c) {
      if (screen.cell(r, c).byte == ' ') ++blanks[screen.cell(r, c).attribute];
    }
  }
  return static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
}

// Blanks the rows from from_row on in the attribute, as an erase in it from there to the end
// leaves the terminal.
void blank_below(Cells& cells, int from_row, std::uint8_t attribute) {
  for (int r = from_row; r <= screen_rows; ++r) cells[r - 1].fill(Cell{' ', attribute});
}

// Screen changes of this many rows and more may be shorter after an erase of all below.
constexpr int rows_worth_erasing = 3;
// ... and of this many cells that become blank.
constexpr int cells_worth_erasing = 80;
// Row changes with this many blanks and more may be shorter after an erase of the row.
constexpr int blanks_worth_erasing = 8;

}  // namespace

void TerminalPainter::set_blank_attribute(std::string& out, std::uint8_t attribute) {
  if (attribute_ >= 0 && ((attribute_ ^ attribute) & codes_.blank_look) == 0) return;
  out += attribute_code(attribute);
  attribute_ = attribute;
}

std::string TerminalPainter::attribute_code(std::uint8_t attribute) const {
  if (attribute_ == attribute) return {};
  if (attribute_ < 0 || !codes_.change_attribute) return codes_.set_attribute(attribute);
  return codes_.change_attribute(static_cast<std::uint8_t>(attribute_), attribute);
}

// Where the terminal erases in the background colour, the clear is made in the colours of
// most blanks, and those blanks are then shown; else every cell is still to be painted.
void TerminalPainter::clear(std::string& out, const Screen& screen) {
  if (codes_.clear_screen.empty()) return;
  if (codes_.erases_with_background) {
    std::uint8_t attribute = most_blanks_attribute(screen);
    set_blank_attribute(out, attribute);
    blank_below(shown_, 1, attribute);
    known_ = true;
  }
  out += codes_.clear_screen;
  row_ = 1;
  column_ = 1;
}

void TerminalPainter::forget() {
  known_ = false;
  shown_marks_.fill(0);
  row_ = 0;
  attribute_ = -1;
}

// Unchanged cells can be written again in place of a move when they show plain characters
// in the colours already set.
bool TerminalPainter::rewritable(const Screen& screen, int row, int from, int to) const {
  for (int c = from; c < to; ++c) {
    const Cell& cell = screen.cell(row, c);
    if (cell.byte < 32 || cell.byte >= 127) return false;
    if (!looks_same(cell, Cell{cell.byte, static_cast<std::uint8_t>(attribute_)}, codes_.blank_look) ||
        attribute_ < 0)
      return false;
  }
  return true;
}

// The landing itself, and the tab stops around the target column that tabs reach from it:
// the last one before it and the first one behind it (other stops are never shorter).
void TerminalPainter::add_landings(Landings& out, Landing landing, int column,
                                   size_t to_beat) const {
  if (landing.size >= to_beat) return;
  out.push_back(landing);
  if (codes_.tab.empty() || codes_.tab_width <= 0) return;
  for (;;) {
    int stop = ((landing.column - 1) / codes_.tab_width + 1) * codes_.tab_width + 1;
    if (stop > screen_columns) return;
    ++landing.tabs;
    landing.size += codes_.tab.size();
    if (landing.size >= to_beat) return;
    landing.column = stop;
    if (stop >= column) {
      out.push_back(landing);
      return;
    }
    if (stop + codes_.tab_width > column) out.push_back(landing);
  }
}

// Tabs after them are not weighed: they are seldom shorter, and every move weighs these.
void TerminalPainter::add_row_code_landings(Landings& out, const std::string& code, int times,
                                            size_t to_beat) const {
  if (code.empty()) return;
  size_t size = code.size() * static_cast<size_t>(times);
  if (size < to_beat) out.push_back({false, 0, 0, column_, size, &code, times});
  size_t with_return = size + codes_.carriage_return.size();
  if (!codes_.carriage_return.empty() && with_return < to_beat) {
    out.push_back({true, 0, 0, 1, with_return, &code, times});
  }
}

// Where the cursor can get on the target row without an absolute move: where it stands,
// column 1 after a carriage return, the same column or column 1 a few rows down after line
// feeds, and the tab stops from each; the same column or column 1 after a move up or down,
// and home.
TerminalPainter::Landings TerminalPainter::landings(int row, int column, size_t to_beat) const {
  Landings out;
  if (row_ == 0) return out;
  size_t return_size = codes_.carriage_return.size();
  if (row == row_) {
    add_landings(out, {false, 0, 0, column_, 0, nullptr, 0}, column, to_beat);
    if (return_size > 0) add_landings(out, {true, 0, 0, 1, return_size, nullptr, 0}, column, to_beat);
    return out;
  }
  if (row == 1 && !codes_.home.empty()) {
    add_landings(out, {false, 0, 0, 1, codes_.home.size(), &codes_.home, 1}, column, to_beat);
  }
  if (row < row_) {
    int rows = row_ - row;
    const std::string& by = kept(up_by_, codes_.up_by, rows);
    // One row up at a time where that is shorter than the count (\EM twice, not \E[2A).
    if (!codes_.up_one.empty() && (by.empty() || codes_.up_one.size() * rows < by.size())) {
      add_row_code_landings(out, codes_.up_one, rows, to_beat);
    } else {
      add_row_code_landings(out, by, 1, to_beat);
    }
    return out;
  }
  add_row_code_landings(out, kept(down_by_, codes_.down_by, row - row_), 1, to_beat);
  if (row - row_ <= line_feed_reach && !codes_.line_down.empty()) {
    int feeds = row - row_;
    size_t feeds_size = codes_.line_down.size() * static_cast<size_t>(feeds);
    // A line feed that may also return the carriage lands in column 1 or stays: only an
    // absolute column move follows it then.
    if (codes_.line_down_returns_carriage) {
      add_landings(out, {false, feeds, 0, 1, feeds_size, nullptr, 0}, column, to_beat);
      return out;
    }
    if (codes_.line_down_keeps_column) {
      add_landings(out, {false, feeds, 0, column_, feeds_size, nullptr, 0}, column, to_beat);
    } else if (feeds_size < to_beat) {
      out.push_back({false, feeds, 0, unknown_column, feeds_size, nullptr, 0});
    }
    add_landings(out, {true, feeds, 0, 1, return_size + feeds_size, nullptr, 0}, column, to_beat);
  }
  return out;
}

const std::string& TerminalPainter::kept(KeptCodes& codes,
                                         const std::function<std::string(int)>& code,
                                         int value) const {
  static const std::string none;
  if (!code || value < 0 || value >= static_cast<int>(codes.size())) return none;
  std::optional<std::string>& made = codes[value];
  if (!made) made = code(value);
  return *made;
}

const std::string& TerminalPainter::move_code(int row, int column) const {
  std::optional<std::string>& made = move_to_[(row - 1) * screen_columns + column - 1];
  if (!made) made = codes_.move_to(row, column);
  return *made;
}

// The shortest way from a landing to the column of its row when, with the landing, it is
// shorter than to_beat bytes; else none.
TerminalPainter::Finish TerminalPainter::finish(const Landing& landing, const Screen* screen,
                                                int row, int column, size_t to_beat) const {
  int at = landing.column;
  if (landing.size >= to_beat) return {};
  if (at == column) return {Finish::arrived, nullptr, 0, landing.size};
  // Every way on takes a byte at the least.
  if (landing.size + 1 >= to_beat) return {};
  size_t budget = to_beat - landing.size;  // what the rest must stay under
  Finish best;
  auto consider = [&](const std::string& candidate) {
    if (!candidate.empty() && candidate.size() < budget) {
      best = {Finish::by_code, &candidate, 0, 0};
      budget = candidate.size();
    }
  };
  consider(kept(column_to_, codes_.column_to, column));
  if (at != unknown_column && at < column) {
    consider(kept(right_by_, codes_.right_by, column - at));
    if (screen != nullptr && static_cast<size_t>(column - at) < budget &&
        rewritable(*screen, row, at, column)) {
      best = {Finish::by_rewriting, nullptr, column - at, 0};
      budget = static_cast<size_t>(column - at);
    }
  } else if (at != unknown_column) {
    consider(kept(left_by_, codes_.left_by, at - column));
    size_t back_cost = codes_.left_one.size() * static_cast<size_t>(at - column);
    if (!codes_.left_one.empty() && back_cost < budget) {
      best = {Finish::by_backspaces, nullptr, at - column, 0};
      budget = back_cost;
    }
  }
  if (best.how != Finish::none) best.size = landing.size + budget;
  return best;
}

// The bytes of a landing and the way from it to the column.
std::string TerminalPainter::move_bytes(const Landing& landing, const Finish& finish,
                                        const Screen* screen, int row) const {
  std::string move;
  move.reserve(finish.size);
  if (landing.carriage_return) move += codes_.carriage_return;
  for (int i = 0; i < landing.feeds; ++i) move += codes_.line_down;
  if (landing.row_code != nullptr) {
    for (int i = 0; i < landing.row_code_times; ++i) move += *landing.row_code;
  }
  for (int i = 0; i < landing.tabs; ++i) move += codes_.tab;
  switch (finish.how) {
    case Finish::by_code:
      move += *finish.code;
      break;
    case Finish::by_rewriting:
      for (int c = landing.column; c < landing.column + finish.count; ++c) {
        move += static_cast<char>(screen->cell(row, c).byte);
      }
      break;
    case Finish::by_backspaces:
      for (int i = 0; i < finish.count; ++i) move += codes_.left_one;
      break;
    default:
      break;
  }
  return move;
}

std::string TerminalPainter::shortest_move(const Screen* screen, int row, int column) const {
  const std::string* code = &move_code(row, column);
  if (row_ != 0 && row != row_ && column_ == column) {
    const std::string& down = kept(row_to_, codes_.row_to, row);
    if (!down.empty() && down.size() < code->size()) code = &down;
  }
  size_t best = code->size();
  const Landing* landed = nullptr;
  Finish way;
  Landings all = landings(row, column, best);
  for (const Landing& landing : all) {
    Finish candidate = finish(landing, screen, row, column, best);
    if (candidate.how == Finish::none) continue;
    landed = &landing;
    way = candidate;
    best = candidate.size;
  }
  return landed == nullptr ? *code : move_bytes(*landed, way, screen, row);
}

void TerminalPainter::go_to(std::string& out, const Screen& screen, int row, int column) {
  if (row_ == row && column_ == column) return;
  // A few unchanged cells between, as between words, with no tab stop up to the target:
  // writing them again is never longer than a code.
  if (row_ == row && column > column_ && column - column_ <= short_gap) {
    int width = codes_.tab_width;
    int next_stop = width > 0 ? ((column_ - 1) / width + 1) * width + 1 : screen_columns + 1;
    if ((codes_.tab.empty() || next_stop > column) && rewritable(screen, row, column_, column)) {
      for (int c = column_; c < column; ++c) out += static_cast<char>(screen.cell(row, c).byte);
      column_ = column;
      return;
    }
  }
  out += shortest_move(&screen, row, column);
  row_ = row;
  column_ = column;
}

void TerminalPainter::paint_cell(std::string& out, const Screen& screen, int row, int column) {
  go_to(out, screen, row, column);
  const Cell& cell = screen.cell(row, column);
  if (cell.byte == ' ') {
    set_blank_attribute(out, cell.attribute);
  } else {
    out += attribute_code(cell.attribute);
    attribute_ = cell.attribute;
  }
  out += glyph(cell.byte);
  row_ = row;
  column_ = column + 1;
  // Behind the last column terminals differ on where the cursor stands.
  if (column_ > screen_columns) row_ = 0;
}

// The first column of the blanks before the column that already look as an erase in the
// attribute leaves them: an erase may start anywhere from there.
int TerminalPainter::erase_reach_back(const Screen& screen, int row, int column,
                                      std::uint8_t attribute) const {
  const Cell blank{' ', attribute};
  while (column > 1 && looks_same(screen.cell(row, column - 1), blank, codes_.blank_look)) --column;
  return column;
}

// Where an erase that may start at any column from earliest to column is started, and the
// move there: where the cursor stands when that is in reach, else the end of the reach the
// cursor gets to in fewer bytes.
TerminalPainter::ErasePlace TerminalPainter::erase_place(int row, int earliest, int column) const {
  if (row_ == row && column_ >= earliest && column_ <= column) return {column_, ""};
  // Column 1 is the start a carriage return reaches; elsewhere an earlier start seldom pays.
  if (earliest != 1 || earliest == column) return {column, shortest_move(nullptr, row, column)};
  std::string from_earliest = shortest_move(nullptr, row, earliest);
  // No move is shorter than a byte.
  if (from_earliest.size() <= 1) return {earliest, from_earliest};
  std::string move = shortest_move(nullptr, row, column);
  if (from_earliest.size() < move.size()) return {earliest, from_earliest};
  return {column, move};
}

// Whether the row's cells from the column on are all painted anyway (they differ from those
// shown) or look as an erase in the attribute leaves them: an erase to the row's end from
// there takes nothing that would have to be written again.
bool TerminalPainter::nothing_kept_behind(const Screen& screen, int row, int column,
                                          const Cell* shown, std::uint8_t attribute) const {
  const Cell blank{' ', attribute};
  for (int c = column; c <= screen_columns; ++c) {
    const Cell& now = screen.cell(row, c);
    bool kept = looks_same(now, shown[c - 1], codes_.blank_look);
    if (kept && !looks_same(now, blank, codes_.blank_look)) return false;
  }
  return true;
}

// Blanks a run of cells with the terminal's erase codes when that takes fewer bytes than
// writing the blanks; gives the number of cells blanked from the column on, 0 when the run is
// written instead. The erase may start before the column, over blanks that look the same, and
// go on to the row's end where that takes nothing the row keeps (erased_from: its start).
int TerminalPainter::erase_run(std::string& out, const Screen& screen, int row, int column,
                               const Cell* shown, int& erased_from) {
  erased_from = 0;
  if (!codes_.erase_line_end.empty() || codes_.erase_chars) {
    int run = blank_run(screen, row, column, codes_.blank_look);
    if (static_cast<size_t>(run) <= move_estimate) return 0;
    std::uint8_t blank_attribute = screen.cell(row, column).attribute;
    bool reaches_end = column + run > screen_columns;
    bool clears_rest = !reaches_end && shown != nullptr && !codes_.erase_line_end.empty() &&
                       nothing_kept_behind(screen, row, column + run, shown, blank_attribute);
    bool to_line_end = (reaches_end || clears_rest) && !codes_.erase_line_end.empty();
    std::string erase = to_line_end ? codes_.erase_line_end : call(codes_.erase_chars, run);
    // No move makes the erase shorter than its code and the move after it.
    if (erase.empty() || static_cast<size_t>(run) <= erase.size() + move_estimate) return 0;
    ErasePlace place =
        erase_place(row, erase_reach_back(screen, row, column, blank_attribute), column);
    if (!to_line_end && place.column != column) {
      erase = call(codes_.erase_chars, column + run - place.column);
    }
    std::string attribute;
    int attribute_before = attribute_;
    set_blank_attribute(attribute, blank_attribute);
    // Erasing leaves the cursor where it was, so a move follows: count one.
    size_t cost = place.move.size() + attribute.size() + erase.size() + move_estimate;
    if (static_cast<size_t>(run) <= cost) {
      attribute_ = attribute_before;
      return 0;
    }
    out += place.move + attribute + erase;
    row_ = row;
    column_ = place.column;
    if (clears_rest) erased_from = place.column;
    return run;
  }
  return 0;
}

void TerminalPainter::paint_cells(std::string& out, const Screen& screen, int row,
                                  const Cell* shown) {
  const Cell* now = &screen.cell(row, 1);
  std::array<Cell, screen_columns> erased_row;  // what the row shows after an erase to its end
  for (int c = 1; c <= screen_columns; ++c) {
    if (shown != nullptr) {
      c = next_difference(now, shown, c, codes_.blank_look);
      if (c > screen_columns) break;
    }
    int erased_from = 0;
    if (int erased = erase_run(out, screen, row, c, shown, erased_from); erased > 0) {
      if (erased_from > 0) {
        std::copy(shown, shown + screen_columns, erased_row.begin());
        std::fill(erased_row.begin() + erased_from - 1, erased_row.end(),
                  Cell{' ', now[c - 1].attribute});
        shown = erased_row.data();
      }
      c += erased - 1;
      continue;
    }
    paint_cell(out, screen, row, c);
    // The changed glyphs that follow in the same colours go on where the cursor stands.
    while (c < screen_columns && now[c].byte != ' ' && now[c].attribute == attribute_ &&
           (shown == nullptr || !(shown[c] == now[c]))) {
      out += glyph(now[c].byte);
      ++c;
    }
    column_ = c + 1;
    if (column_ > screen_columns) row_ = 0;
  }
}

// A row whose changes hold blanks may be shorter to paint after an erase of the row from
// its first change on: both are made, the shorter is kept.
void TerminalPainter::paint_row_in_order(std::string& out, const Screen& screen, int row) {
  const Cell* shown = known_ ? shown_[row - 1].data() : nullptr;
  int first = 0, blanks = 0;
  if (shown != nullptr && !codes_.erase_line_end.empty()) {
    const Cell* now = &screen.cell(row, 1);
    for (int c = next_difference(now, shown, 1, codes_.blank_look); c <= screen_columns;
         c = next_difference(now, shown, c + 1, codes_.blank_look)) {
      if (first == 0) first = c;
      if (now[c - 1].byte == ' ') ++blanks;
    }
  }
  if (blanks < blanks_worth_erasing) {
    paint_cells(out, screen, row, shown);
    return;
  }
  Pen before = pen();
  std::string plain;
  paint_cells(plain, screen, row, shown);
  Pen after_plain = pen();
  // After the erase every glyph from the first change on is written again: no erase makes
  // the row shorter than those and the erase itself.
  size_t glyphs = 0;
  for (int c = first; c <= screen_columns; ++c) glyphs += screen.cell(row, c).byte != ' ';
  if (plain.size() <= glyphs + codes_.erase_line_end.size()) {
    out += plain;
    return;
  }
  put_back(before);

  std::array<Cell, screen_columns> erased;
  std::copy(shown, shown + screen_columns, erased.begin());
  // The row's end shows the colours its blanks mostly have.
  std::uint8_t attribute = screen.cell(row, screen_columns).attribute;
  ErasePlace place = erase_place(row, erase_reach_back(screen, row, first, attribute), first);
  std::string erasing = place.move;
  set_blank_attribute(erasing, attribute);
  erasing += codes_.erase_line_end;
  row_ = row;
  column_ = place.column;
  std::fill(erased.begin() + place.column - 1, erased.end(), Cell{' ', attribute});
  paint_cells(erasing, screen, row, erased.data());
  send_shorter(out, plain, after_plain, erasing);
}

// The start of the row's last run of changed cells where a line feed and a backspace or two
// reach it from where the cursor stands, on the row above, and other changes lie before it
// (as the right border of a box): 0 where there is none.
int TerminalPainter::tail_in_reach(const Screen& screen, int row) const {
  if (!known_ || !codes_.line_down_keeps_column || row != row_ + 1 || column_ > screen_columns)
    return 0;
  const Cell* now = &screen.cell(row, 1);
  const Cell* shown = shown_[row - 1].data();
  auto changed = [&](int c) { return !looks_same(now[c - 1], shown[c - 1], codes_.blank_look); };
  for (int start = column_; start >= 1 && start >= column_ - 2; --start) {
    if (!changed(start) || (start > 1 && changed(start - 1))) continue;
    int end = start;
    while (end < screen_columns && changed(end + 1)) ++end;
    bool last = next_difference(now, shown, end + 1, codes_.blank_look) > screen_columns;
    // A change well before it: going there first and back costs more than the return.
    bool others = next_difference(now, shown, 1, codes_.blank_look) + tail_distance < start;
    return last && others ? start : 0;
  }
  return 0;
}

// A row whose last run of changes is in the cursor's reach from the row above may be shorter
// to paint from that run, then the rest from the row's start: both are made, the shorter is
// kept (a box's right border, then its left one, and the next row's left one is a line feed
// and a backspace away).
void TerminalPainter::paint_row(std::string& out, const Screen& screen, int row) {
  int tail = tail_in_reach(screen, row);
  if (tail == 0) {
    paint_row_in_order(out, screen, row);
    return;
  }
  Pen before = pen();
  std::string in_order;
  paint_row_in_order(in_order, screen, row);
  Pen after_in_order = pen();
  put_back(before);
  std::string tail_first;
  std::array<Cell, screen_columns> with_tail = shown_[row - 1];
  const Cell* now = &screen.cell(row, 1);
  for (int c = tail; c <= screen_columns; ++c) {
    if (looks_same(now[c - 1], with_tail[c - 1], codes_.blank_look)) break;
    paint_cell(tail_first, screen, row, c);
    with_tail[c - 1] = now[c - 1];
  }
  paint_cells(tail_first, screen, row, with_tail.data());
  send_shorter(out, in_order, after_in_order, tail_first);
}

void TerminalPainter::put_back(const Pen& pen) {
  row_ = pen.row;
  column_ = pen.column;
  attribute_ = pen.attribute;
}

void TerminalPainter::send_shorter(std::string& out, const std::string& first,
                                   const Pen& after_first, const std::string& second) {
  if (second.size() < first.size()) {
    out += second;
    return;
  }
  out += first;
  put_back(after_first);
}

// Blanks the screen from the cell on, in the colours of most of the blanks there.
void TerminalPainter::erase_below(std::string& out, const Screen& screen, int row, int column) {
  // The screen's last cell shows the colours its blanks mostly have, as a rule.
  const Cell& last = screen.cell(screen_rows, screen_columns);
  std::uint8_t attribute = last.byte == ' ' ? last.attribute : most_blanks_attribute(screen, row);
  ErasePlace place =
      erases_from_cursor(screen, row, column, attribute)
          ? ErasePlace{column_, ""}
          : erase_place(row, erase_reach_back(screen, row, column, attribute), column);
  out += place.move;
  column = place.column;
  if (place.move.empty()) row = row_;
  set_blank_attribute(out, attribute);
  out += codes_.erase_below;
  row_ = row;
  column_ = column;
  std::fill(shown_[row - 1].begin() + column - 1, shown_[row - 1].end(), Cell{' ', attribute});
  blank_below(shown_, row + 1, attribute);
}

// Whether an erase of all below may start where the cursor stands, on a row above: every cell
// from there to the erase's start already looks as the erase leaves it.
bool TerminalPainter::erases_from_cursor(const Screen& screen, int row, int column,
                                         std::uint8_t attribute) const {
  if (row_ == 0 || row_ >= row || column_ > screen_columns) return false;
  const Cell blank{' ', attribute};
  for (int r = row_, c = column_; r < row || c < column;) {
    if (!looks_same(screen.cell(r, c), blank, codes_.blank_look)) return false;
    if (++c > screen_columns) {
      ++r;
      c = 1;
    }
  }
  return true;
}

// Where an erase of all below saves the most, about: from column 1 of the first changed row,
// or from the first change of a changed row. It saves the cells it blanks that must become
// blank; it costs the glyphs it blanks that must stay, as they are written again. Row 0 where
// too few cells become blank for an erase to pay.
TerminalPainter::EraseStart TerminalPainter::erase_start(const Screen& screen,
                                                         const RowSet& changed) const {
  EraseStart best{}, whole_rows{};
  int saving_below = 0, glyphs_below = 0, blanked = 0;
  for (int r = screen_rows; r >= 1; --r) {
    const Cell* now = &screen.cell(r, 1);
    int glyphs = glyphs_in(now, screen_columns);
    if (!changed[r - 1]) {
      saving_below -= glyphs;
      glyphs_below += glyphs;
      continue;
    }
    const Cell* was = shown_[r - 1].data();
    int first = next_difference(now, was, 1, codes_.blank_look);
    int row_blanked = 0, changed_glyphs = 0;
    for (int c = first; c <= screen_columns; c = next_difference(now, was, c + 1, codes_.blank_look)) {
      if (now[c - 1].byte == ' ') {
        ++row_blanked;
      } else {
        ++changed_glyphs;
      }
    }
    int saving = row_blanked - (glyphs - changed_glyphs);
    blanked += row_blanked;
    // The cells before the row's first change stay as they are.
    int glyphs_before_first = first <= screen_columns ? glyphs_in(now, first - 1) : 0;
    int from_first = saving_below + saving + glyphs_before_first;
    if (first <= screen_columns && from_first > best.saving) {
      best = {r, first, from_first, glyphs_below + glyphs - glyphs_before_first};
    }
    saving_below += saving;
    glyphs_below += glyphs;
    whole_rows = {r, 1, saving_below, glyphs_below};
  }
  bool whole_rows_pay = blanked >= cells_worth_erasing;
  bool best_pays = best.saving >= blanks_worth_erasing;
  if (whole_rows_pay && (!best_pays || whole_rows.saving >= best.saving)) return whole_rows;
  if (best_pays) return best;
  return {};
}

void TerminalPainter::paint_changes(std::string& out, const Screen& screen, const RowSet* changed,
                                    const EraseStart* erase) {
  int last = last_run(screen, changed, erase);
  int cursor_row = screen.row();
  for (int r = 1; r <= screen_rows; ++r) {
    // The erase is made on the way down, where the cursor gets to it cheaply; below it every
    // row is compared with what the erase left.
    if (erase != nullptr && r == erase->row) {
      erase_below(out, screen, r, erase->column);
      changed = nullptr;
    }
    bool differs = changed != nullptr ? (*changed)[r - 1] : !same_row(shown_, screen, r, codes_.blank_look);
    if (known_ && !differs) continue;
    if (r != cursor_row || last == 0) {
      paint_row(out, screen, r);
      continue;
    }
    // The cells before the cursor are painted last, so that the cursor stays behind them:
    // the row is painted as if they showed already.
    std::array<Cell, screen_columns> shown = shown_[r - 1];
    const Cell* now = &screen.cell(r, 1);
    std::copy(now + last - 1, now + screen.column() - 1, shown_[r - 1].begin() + last - 1);
    if (!same_row(shown_, screen, r, codes_.blank_look)) paint_row(out, screen, r);
    shown_[r - 1] = shown;
  }
  if (last > 0) {
    for (int c = last; c < screen.column(); ++c) paint_cell(out, screen, cursor_row, c);
  }
  int column = screen.column() > screen_columns ? screen_columns : screen.column();
  go_to(out, screen, screen.row(), column);
  for (int r = 1; r <= screen_rows; ++r) {
    std::memcpy(shown_[r - 1].data(), &screen.cell(r, 1), sizeof(Cell) * screen_columns);
    shown_marks_[r - 1] = screen.row_mark(r);
  }
  known_ = true;
}

// The first column of the changed cells just before the cursor (as the clock's digits), on a
// row above any erase of all below: painted last, with the few cells up to the cursor, they
// leave the cursor where it is to stand. 0 where there are none.
int TerminalPainter::last_run(const Screen& screen, const RowSet* changed,
                              const EraseStart* erase) const {
  int row = screen.row(), column = screen.column();
  if (!known_ || changed == nullptr || column <= 1 || column > screen_columns) return 0;
  if (!(*changed)[row - 1] || (erase != nullptr && erase->row <= row)) return 0;
  const Cell* now = &screen.cell(row, 1);
  const Cell* shown = shown_[row - 1].data();
  auto differs = [&](int c) { return !looks_same(now[c - 1], shown[c - 1], codes_.blank_look); };
  // Up to a few unchanged cells may lie between them and the cursor: they are written again.
  int first = column - 1;
  while (first > 1 && first >= column - short_gap && !differs(first)) --first;
  if (!differs(first)) return 0;
  while (first > 1 && differs(first - 1)) --first;
  // A longer run, or one that a few cells join to others before it, is painted in its turn:
  // its row would be painted in pieces for little.
  if (column - first > last_run_most) return 0;
  for (int c = std::max(1, first - short_gap - 1); c < first - 1; ++c) {
    if (differs(c)) return 0;
  }
  // Painted last they take the colours the painting ends in, those of the screen's last
  // change, as a rule; in others a change of colours would cost more than the move saved.
  std::uint8_t ending = last_change_attribute(screen, *changed, row, first);
  for (int c = first; c < column; ++c) {
    if (now[c - 1].attribute != ending) return 0;
  }
  return first;
}

// The attribute of the screen's last changed cell before (row, column) or behind its row,
// blanks left out where the terminal may erase them instead.
std::uint8_t TerminalPainter::last_change_attribute(const Screen& screen, const RowSet& changed,
                                                    int row, int column) const {
  bool blanks_erased = codes_.erases_with_background;
  for (int r = screen_rows; r >= 1; --r) {
    if (!changed[r - 1]) continue;
    const Cell* now = &screen.cell(r, 1);
    const Cell* shown = shown_[r - 1].data();
    for (int c = r == row ? column - 1 : screen_columns; c >= 1; --c) {
      if (blanks_erased && now[c - 1].byte == ' ') continue;
      if (!looks_same(now[c - 1], shown[c - 1], codes_.blank_look)) return now[c - 1].attribute;
    }
  }
  return screen.cell(row, column).attribute;
}

// Where much of the screen becomes blank, painting the changes may take more than erasing
// all from where that saves the most and painting what is left: both are made, the shorter
// is sent.
std::string TerminalPainter::paint(const Screen& screen) {
  std::string out;
  if (!known_) {
    clear(out, screen);
    paint_changes(out, screen);
    return out;
  }
  RowSet changed{};
  int changed_rows = 0;
  for (int r = 1; r <= screen_rows; ++r) {
    // A row of the same mark as the one painted holds the same cells.
    if (shown_marks_[r - 1] == screen.row_mark(r) || same_row(shown_, screen, r, codes_.blank_look)) continue;
    changed[r - 1] = true;
    ++changed_rows;
  }
  bool may_erase = codes_.erases_with_background && !codes_.erase_below.empty();
  EraseStart start{};
  if (may_erase && changed_rows >= rows_worth_erasing) start = erase_start(screen, changed);
  if (start.row == 0) {
    paint_changes(out, screen, &changed);
    return out;
  }
  State before = state();
  paint_changes(out, screen, &changed);
  // After the erase every glyph from its start on is written again.
  if (out.size() <= static_cast<size_t>(start.glyphs) + codes_.erase_below.size()) return out;
  State painted = state();
  restore(before);
  std::string erased;
  paint_changes(erased, screen, &changed, &start);
  if (erased.size() < out.size()) return erased;
  restore(painted);
  return out;
}

TerminalPainter::State TerminalPainter::state() const {
  return {shown_, shown_marks_, known_, row_, column_, attribute_};
}

void TerminalPainter::restore(const State& state) {
  shown_ = state.shown;
  shown_marks_ = state.marks;
  known_ = state.known;
  row_ = state.row;
  column_ = state.column;
  attribute_ = state.attribute;
}

}  // namespace console
