// Replays the screens of a captured net through the painter under every terminal kind it
// supports, and reports the bytes it sends against the floor: the capture (the program's
// bytes from its start, as terminal_traffic.sh keeps them with KEEP_TRAFFIC) is read by a
// model terminal to get the screen after each key step, and each step's change is painted
// again. Answers in a second what the tmux bench answers in minutes, on every kind at once.
//     painter_replay CAPTURE STEPS
// STEPS holds one line per key step: its kind ("typing" or "screen"), the capture's offset
// where the step begins and where it ends. KIND=N replays only the Nth kind (from 0), as when
// callgrind counts the painter's instructions; DETAIL=1 also tells what the bytes of the
// screen steps went to (codes by their final letter, as ANSI terminals have them). LEAST=1
// also works out a lower bound of the bytes of moves and erases any painter with the kind's
// codes needs, in whatever order it paints (some seconds; LEAST_STEPS=1: step by step;
// CELLS=1 lets it paint runs in pieces too; TOUR=1 also the moves of a real order of the
// runs found by a search, blanks written);
// STEP=N (or all) prints the bytes of step N readably, with the rows it changes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/screen.h"
#include "terminal/terminal_painter.h"
#include "terminal_model/terminal_model.h"
#include "text/cp437.h"

namespace {

using console::Screen;
using console::TerminalPainter;
namespace testing = console::testing;

struct Step {
  std::string kind;
  size_t begin, end;
};

// ANSI colour indexes as PC colours.
constexpr int pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int pc_colour_of(int index) {
  if (index < 0) return 0;
  return pc_colour[index & 7] + (index > 7 ? 8 : 0);
}

// The screen changed to what a model terminal shows, cell by cell where it differs, as the
// program changes its screen: rows that stay keep their marks.
void show_model(Screen& screen, const testing::TerminalModel& model) {
  for (int r = 1; r <= console::screen_rows; ++r) {
    for (int c = 1; c <= console::screen_columns; ++c) {
      const testing::ModelCell& cell = model.cell(r, c);
      int foreground = pc_colour_of(cell.foreground) | (cell.blink ? 16 : 0);
      screen.set_colours(foreground, pc_colour_of(cell.background) & 7);
      console::Cell meant{console::unicode_to_cp437(cell.glyph).value_or('?'), screen.attribute()};
      if (screen.cell(r, c) == meant) continue;
      screen.locate(r, c);
      screen.put(meant.byte);
    }
  }
  screen.locate(model.cursor_row(), model.cursor_column());
}

std::vector<Screen> screens_of(const std::string& capture, const std::vector<Step>& steps) {
  // The capture is read by the terminal the bench ran in: tmux, erasing in the background
  // colour, tabs kept, bare line feeds.
  const testing::TerminalKind& kind = testing::terminal_kinds()[2];
  testing::TerminalModel model(kind);
  std::vector<Screen> screens;
  Screen screen;
  size_t fed = 0;
  auto feed_to = [&](size_t offset) {
    model.feed(std::string_view(capture).substr(fed, offset - fed));
    fed = offset;
  };
  feed_to(steps.front().begin);
  show_model(screen, model);
  screens.push_back(screen);
  for (const Step& step : steps) {
    feed_to(step.end);
    show_model(screen, model);
    screens.push_back(screen);
  }
  return screens;
}

// What the bytes of a paint went to: glyphs that changed, cells written again unchanged, blanks,
// each kind of code.
using Costs = std::map<std::string, size_t>;

int number_in(const std::string& code, size_t at, int fallback) {
  int value = 0;
  bool any = false;
  while (at < code.size() && code[at] >= '0' && code[at] <= '9') {
    value = value * 10 + (code[at++] - '0');
    any = true;
  }
  return any ? value : fallback;
}

void add_costs(Costs& costs, const std::string& out, const Screen& before, const Screen& after,
               int& row, int& column) {
  for (size_t i = 0; i < out.size();) {
    unsigned char c = out[i];
    if (c == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
      size_t end = i + 2;
      while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7e)) ++end;
      std::string code = out.substr(i, end - i + 1);
      char final = out[end];
      size_t semi = code.find(';');
      if (final == 'H') {
        row = number_in(code, 2, 1);
        column = semi == std::string::npos ? 1 : number_in(code, semi + 1, 1);
      } else if (final == 'G') {
        column = number_in(code, 2, 1);
      } else if (final == 'd') {
        row = number_in(code, 2, 1);
      } else if (final == 'C') {
        column += number_in(code, 2, 1);
      } else if (final == 'D') {
        column -= number_in(code, 2, 1);
      }
      costs[std::string("code ") + final] += code.size();
      i = end + 1;
      continue;
    }
    if (c < 32) {
      if (c == '\r') column = 1;
      if (c == '\n') ++row;
      if (c == '\t') column = ((column - 1) / 8 + 1) * 8 + 1;
      if (c == 8) --column;
      costs[c == '\r' ? "CR" : c == '\n' ? "LF" : c == '\t' ? "tab" : "backspace"] += 1;
      ++i;
      continue;
    }
    size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : 3;
    if (row >= 1 && row <= console::screen_rows && column >= 1 &&
        column <= console::screen_columns) {
      bool changed = !(after.cell(row, column) == before.cell(row, column));
      bool blank = after.cell(row, column).byte == ' ';
      costs[changed ? (blank ? "changed blank" : "changed glyph")
                    : (blank ? "unchanged blank" : "unchanged glyph")] += length;
    }
    ++column;
    i += length;
  }
}

struct Totals {
  size_t bytes = 0, floor = 0, runs = 0, least_moves = 0;
  size_t bound() const { return floor + runs; }
};

// The runs of changed cells (glyphs, or blanks to write or erase): the cursor has to get to
// each one, a byte at the least, unless it stands at the run's start already. The floor and
// these make the lower bound of a change.
size_t runs_to_reach(const Screen& before, const Screen& after) {
  size_t runs = 0;
  for (int r = 1; r <= console::screen_rows; ++r) {
    bool in_run = false;
    for (int c = 1; c <= console::screen_columns; ++c) {
      const console::Cell& cell = after.cell(r, c);
      bool costs = !(cell == before.cell(r, c));
      bool at_cursor = r == before.row() && c == before.column();
      if (costs && !in_run && !at_cursor) ++runs;
      in_run = costs;
    }
  }
  return runs;
}

// Whether STEP=N (or STEP=all) asks for this step's bytes and screens.
bool dump_step(size_t step) {
  const char* wanted = std::getenv("STEP");
  if (wanted == nullptr) return false;
  return std::string(wanted) == "all" || std::strtoul(wanted, nullptr, 10) == step;
}

// A paint's bytes with its codes made readable, and the rows that changed, before and after.
void dump(size_t step, const std::string& out, const Screen& before, const Screen& after) {
  std::string shown;
  for (unsigned char c : out) {
    if (c == 0x1b) {
      shown += "\\E";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == 8) {
      shown += "\\b";
    } else {
      shown += static_cast<char>(c);
    }
  }
  std::printf("step %zu: %zu bytes, cursor %d,%d -> %d,%d\n  %s\n", step, out.size(), before.row(),
              before.column(), after.row(), after.column(), shown.c_str());
  for (int r = 1; r <= console::screen_rows; ++r) {
    if (before.row_text(r) == after.row_text(r)) continue;
    std::printf("  %2d was |%s|\n  %2d now |%s|\n", r, before.row_text(r).c_str(), r,
                after.row_text(r).c_str());
  }
}

// The least bytes of cursor moves any painter with the kind's codes needs for a change, in
// whatever order it paints the runs of changed glyphs, each run whole: every run is entered at
// its first cell from where another run ended (or where the cursor stood), each such place
// left once, and the cursor ends where the screen has it. The cheapest chain of codes and
// cells written over between two places is found over all cells (a cell that changes to a
// glyph costs nothing more: it is in the floor; cells written past the last column go on at
// the next row, as on every kind here), and the cheapest assignment of places to runs is
// made, raised where it closes rounds of runs no painter's order has (none may go from where
// the cursor stood straight to where it ends past the runs, and each round is charged for
// being entered from outside it): a lower bound. Where the terminal
// erases, the cells that become blank are written over (a byte each) or blanked apart, with
// no move: the lesser of the two counts.
class LeastMoves {
 public:
  explicit LeastMoves(const console::TerminalCodes& codes) : codes_(codes) {}

  size_t of(const Screen& before, const Screen& after, bool erasing) {
    before_ = &before;
    after_ = &after;
    erasing_ = erasing;
    // The places runs are left from: where the cursor stood, and behind each run; run i
    // starts at starts[i] and is left at ends[i + 1]. The last start is the cursor's end.
    ends_ = {place(before.row(), before.column())};
    starts_.clear();
    for (int r = 1; r <= console::screen_rows; ++r) {
      for (int c = 1; c <= console::screen_columns; ++c) {
        if (!glyph_changes(r, c)) continue;
        if (cells_ || c == 1 || !glyph_changes(r, c - 1)) starts_.push_back(index(r, c));
        if (cells_ || c == console::screen_columns || !glyph_changes(r, c + 1))
          ends_.push_back(place(r, c + 1));
      }
    }
    starts_.push_back(index(after.row(), std::min(after.column(), console::screen_columns)));
    size_t written_blanks = moves(1);
    if (!erasing) return written_blanks;
    return std::max(written_blanks, moves(0) + least_blanking());
  }

 private:
  // A place the cursor is left at; behind the last column, also the next row's first cell
  // (where the next glyph goes).
  struct Place {
    int at, or_at;
  };
  static Place place(int row, int column) {
    if (column <= console::screen_columns) return {index(row, column), -1};
    return {index(row, console::screen_columns),
            row < console::screen_rows ? index(row + 1, 1) : -1};
  }

  size_t moves(size_t blank_cost) {
    blank_cost_ = blank_cost;
    size_t n = starts_.size();
    std::vector<std::vector<long>> cost(n, std::vector<long>(n));
    for (size_t j = 0; j < n; ++j) {
      std::vector<size_t> to = distances_to(starts_[j]);
      for (size_t i = 0; i < n; ++i) {
        size_t d = to[ends_[i].at];
        if (ends_[i].or_at >= 0) d = std::min(d, to[ends_[i].or_at]);
        // A run is not entered from its own end, and where there are runs the cursor does
        // not go from where it stood to where it ends without painting one.
        bool own_end = i == j + 1, past_all = i == 0 && j == n - 1 && n > 1;
        cost[i][j] = own_end || past_all ? long(none) : long(d);
      }
    }
    if (blank_cost == 1 && std::getenv("TOUR") != nullptr) {
      last_tour = tour(cost);
      tour_total += last_tour;
    }
    return static_cast<size_t>(least_with_rounds_entered(cost));
  }

 public:
  size_t tour_total = 0, last_tour = 0;

 private:
  // A real order: the nearest run next, then runs moved one by one to where they cost least.
  static long tour(const std::vector<std::vector<long>>& cost) {
    size_t n = cost.size();  // runs n - 1, the last column the cursor's end
    std::vector<size_t> order;
    std::vector<bool> done(n - 1, false);
    size_t at = 0;  // the place left: 0 the start, j + 1 behind run j
    for (size_t k = 0; k + 1 < n; ++k) {
      size_t best = n;
      for (size_t j = 0; j + 1 < n; ++j) {
        if (!done[j] && (best == n || cost[at][j] < cost[at][best])) best = j;
      }
      done[best] = true;
      order.push_back(best);
      at = best + 1;
    }
    auto length = [&](const std::vector<size_t>& o) {
      long total = 0;
      size_t from = 0;
      for (size_t j : o) {
        total += cost[from][j];
        from = j + 1;
      }
      return total + cost[from][n - 1];
    };
    long best = length(order);
    for (bool better = true; better;) {
      better = false;
      for (size_t i = 0; i < order.size(); ++i) {
        for (size_t k = 0; k < order.size(); ++k) {
          if (k == i) continue;
          std::vector<size_t> o = order;
          size_t run = o[i];
          o.erase(o.begin() + i);
          o.insert(o.begin() + k, run);
          long l = length(o);
          if (l < best) {
            best = l;
            order = o;
            better = true;
          }
        }
      }
    }
    return best;
  }

  // The least assignment, raised where it closes rounds of runs that are never entered from
  // elsewhere: any painter enters each set of runs from outside it at least once. A charge
  // for each such round is taken off the links into it and added back once, so that no
  // painter's order costs more for it and the least assignment stays below them all; the
  // charge goes up while the round stays closed, down where it is entered more than once.
  static long least_with_rounds_entered(const std::vector<std::vector<long>>& cost) {
    size_t n = cost.size(), runs = n - 1;  // column runs: the cursor's end
    std::vector<std::vector<bool>> rounds;  // the runs of each round
    std::vector<long> charges;
    std::vector<std::vector<long>> charged = cost;
    std::vector<size_t> column_of_row(n);
    long best = 0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < runs; ++j) {
          charged[i][j] = cost[i][j];
          for (size_t k = 0; k < rounds.size(); ++k) {
            // Row i leaves the start (0) or run i - 1.
            if (rounds[k][j] && !(i > 0 && rounds[k][i - 1])) charged[i][j] -= charges[k];
          }
        }
      }
      long total = least_assignment(charged, column_of_row);
      for (long charge : charges) total += charge;
      best = std::max(best, total);
      // The runs the cursor's way from its start goes through; the others close rounds.
      std::vector<bool> reached(runs, false), seen(runs, false);
      for (size_t j = column_of_row[0]; j < runs; j = column_of_row[j + 1]) reached[j] = true;
      bool closed = false;
      for (size_t first = 0; first < runs; ++first) {
        if (reached[first] || seen[first]) continue;
        closed = true;
        std::vector<bool> round(runs, false);
        for (size_t j = first; !seen[j]; j = column_of_row[j + 1]) seen[j] = round[j] = true;
        if (std::find(rounds.begin(), rounds.end(), round) == rounds.end()) {
          rounds.push_back(round);
          charges.push_back(0);
        }
      }
      if (!closed) break;  // a painter's order: no other is shorter
      for (size_t k = 0; k < rounds.size(); ++k) {
        int entered = 0;
        for (size_t i = 0; i < n; ++i) {
          size_t j = column_of_row[i];
          entered += j < runs && rounds[k][j] && !(i > 0 && rounds[k][i - 1]);
        }
        if (entered == 0) ++charges[k];
        if (entered > 1 && charges[k] > 0) --charges[k];
      }
    }
    return best;
  }

  // The least total cost of giving each row its own column (Hungarian method), and the
  // column each row gets.
  static long least_assignment(const std::vector<std::vector<long>>& a,
                               std::vector<size_t>& column_of_row) {
    size_t n = a.size();
    std::vector<long> u(n + 1), v(n + 1);
    std::vector<size_t> p(n + 1), way(n + 1);
    for (size_t i = 1; i <= n; ++i) {
      p[0] = i;
      size_t j0 = 0;
      std::vector<long> minv(n + 1, long(none) * 4);
      std::vector<bool> used(n + 1, false);
      do {
        used[j0] = true;
        size_t i0 = p[j0], j1 = 0;
        long delta = long(none) * 4;
        for (size_t j = 1; j <= n; ++j) {
          if (used[j]) continue;
          long cur = a[i0 - 1][j - 1] - u[i0] - v[j];
          if (cur < minv[j]) {
            minv[j] = cur;
            way[j] = j0;
          }
          if (minv[j] < delta) {
            delta = minv[j];
            j1 = j;
          }
        }
        for (size_t j = 0; j <= n; ++j) {
          if (used[j]) {
            u[p[j]] += delta;
            v[j] -= delta;
          } else {
            minv[j] -= delta;
          }
        }
        j0 = j1;
      } while (p[j0] != 0);
      do {
        size_t j1 = way[j0];
        p[j0] = p[j1];
        j0 = j1;
      } while (j0 != 0);
    }
    long total = 0;
    for (size_t j = 1; j <= n; ++j) {
      total += a[p[j] - 1][j - 1];
      column_of_row[p[j] - 1] = j - 1;
    }
    return total;
  }

  // The least bytes that blank the cells that become blank, when they cost no move: on each
  // row its blanks written (a byte each) or an erase code of its own, down to the row where
  // an erase of all below takes the rest.
  size_t least_blanking() const {
    size_t erase = least_erase(), rows_above = 0, least = none;
    for (int r = 1; r <= console::screen_rows; ++r) {
      size_t blanks = 0;
      for (int c = 1; c <= console::screen_columns; ++c) {
        blanks += !(after_->cell(r, c) == before_->cell(r, c)) && after_->cell(r, c).byte == ' ';
      }
      if (blanks == 0) continue;
      least = std::min(least, rows_above + erase);  // all below erased from this row on
      rows_above += std::min(blanks, erase);
    }
    return std::min(least, rows_above);
  }
  // The shortest code that blanks cells.
  size_t least_erase() const {
    size_t least = none;
    if (!codes_.erase_line_end.empty()) least = codes_.erase_line_end.size();
    if (!codes_.erase_below.empty()) least = std::min(least, codes_.erase_below.size());
    least = std::min(least, code_size(codes_.erase_chars, 1));
    return least;
  }

  static int index(int row, int column) { return row * 100 + column; }
  bool glyph_changes(int r, int c) const {
    const console::Cell& now = after_->cell(r, c);
    if (now == before_->cell(r, c)) return false;
    return !(erasing_ && now.byte == ' ');
  }
  // What writing the cell costs beyond the floor.
  size_t over_cost(int r, int c) const {
    if (glyph_changes(r, c)) return 0;
    const console::Cell& now = after_->cell(r, c);
    if (now.byte == ' ' && !(now == before_->cell(r, c))) return blank_cost_;
    return now.byte < 128 ? 1 : 3;
  }
  size_t code_size(const std::function<std::string(int)>& code, int value) const {
    if (!code) return none;
    std::string made = code(value);
    return made.empty() ? none : made.size();
  }
  size_t tab_stop(int c) const {
    return static_cast<size_t>(
        std::min(((c - 1) / codes_.tab_width + 1) * codes_.tab_width + 1, console::screen_columns));
  }

  // The bytes from every cell to the target: Dijkstra on the codes taken backwards. A move to
  // row and column reaches the target from anywhere, through a node of its own.
  std::vector<size_t> distances_to(int target) {
    constexpr int rows = console::screen_rows, columns = console::screen_columns;
    const int anywhere = 0;  // no cell has index 0
    std::vector<size_t> best(100 * (rows + 2), none);
    using Item = std::pair<size_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    auto reach = [&](int at, size_t cost) {
      if (cost < best[at]) {
        best[at] = cost;
        queue.push({cost, at});
      }
    };
    auto from = [&](int r, int c, size_t cost, size_t bytes) {
      if (bytes >= none || r < 1 || r > rows || c < 1 || c > columns) return;
      reach(index(r, c), cost + bytes);
    };
    int tr = target / 100, tc = target % 100;
    reach(target, 0);
    bool lf_keeps = codes_.line_down_keeps_column, lf_returns = codes_.line_down_returns_carriage;
    size_t cr = codes_.carriage_return.empty() ? none : codes_.carriage_return.size();
    size_t lf = codes_.line_down.empty() ? none : codes_.line_down.size();
    size_t bs = codes_.left_one.empty() ? none : codes_.left_one.size();
    size_t up = codes_.up_one.empty() ? none : codes_.up_one.size();
    size_t tab = codes_.tab.empty() || codes_.tab_width <= 0 ? none : codes_.tab.size();
    size_t column_to = code_size(codes_.column_to, tc), row_to = code_size(codes_.row_to, tr);
    while (!queue.empty()) {
      auto [cost, at] = queue.top();
      queue.pop();
      if (cost != best[at]) continue;
      if (at == anywhere) {
        for (int r = 1; r <= rows; ++r)
          for (int c = 1; c <= columns; ++c) from(r, c, cost, 0);
        continue;
      }
      int r = at / 100, c = at % 100;
      reach(anywhere, cost + move_size(r, c));
      if (r == 1 && c == 1 && !codes_.home.empty()) reach(anywhere, cost + codes_.home.size());
      // The cell before written over, or the last of the row above.
      if (c > 1) from(r, c - 1, cost, over_cost(r, c - 1));
      else if (r > 1) from(r - 1, columns, cost, over_cost(r - 1, columns));
      if (c == 1 && cr < none)
        for (int x = 2; x <= columns; ++x) from(r, x, cost, cr);
      if (lf < none) {
        if (!lf_returns) from(r - 1, c, cost, lf);
        if (c == 1 && !lf_keeps)
          for (int x = 1; x <= columns; ++x) from(r - 1, x, cost, lf);
      }
      from(r, c + 1, cost, bs);
      from(r + 1, c, cost, up);
      if (tab < none) {
        for (int x = c - 1; x >= 1 && static_cast<int>(tab_stop(x)) == c; --x) from(r, x, cost, tab);
      }
      if (c == tc) {
        for (int x = 1; x <= columns; ++x) {
          if (x == tc) continue;
          from(r, x, cost, column_to);
          from(r, x, cost, x < tc ? code_size(codes_.right_by, tc - x) : code_size(codes_.left_by, x - tc));
        }
      }
      if (r == tr) {
        for (int y = 1; y <= rows; ++y) {
          if (y == tr) continue;
          from(y, c, cost, row_to);
          from(y, c, cost, y < tr ? code_size(codes_.down_by, tr - y) : code_size(codes_.up_by, y - tr));
        }
      }
    }
    return best;
  }
  size_t move_size(int r, int c) {
    size_t& made = moves_[r - 1][c - 1];
    if (made == 0) made = codes_.move_to(r, c).size();
    return made;
  }

  static constexpr size_t none = static_cast<size_t>(-1) / 16;
  const console::TerminalCodes& codes_;
  // Every changed glyph a run of its own (CELLS=1): a painter may paint a run in pieces, in
  // any order; slower, and no lower than runs painted whole where no piece pays.
  bool cells_ = std::getenv("CELLS") != nullptr;
  const Screen* before_ = nullptr;
  const Screen* after_ = nullptr;
  bool erasing_ = false;
  size_t blank_cost_ = 1;  // a blank that must be shown, written over
  std::vector<Place> ends_;
  std::vector<int> starts_;
  std::array<std::array<size_t, console::screen_columns>, console::screen_rows> moves_{};
};

void replay(const testing::TerminalKind& kind, const std::vector<Screen>& screens,
            const std::vector<Step>& steps) {
  bool erasing = kind.traits.erases_with_background;
  TerminalPainter painter(testing::codes_for(kind));
  testing::TerminalModel model(kind);
  painter.forget();
  std::string start = painter.paint(screens.front());
  model.feed(start);
  std::map<std::string, Totals> totals;
  console::TerminalCodes codes = testing::codes_for(kind);
  std::optional<LeastMoves> least_moves;
  if (std::getenv("LEAST") != nullptr) least_moves.emplace(codes);
  LeastMoves* least = least_moves ? &*least_moves : nullptr;
  size_t faults = 0;
  Costs costs;
  int row = screens.front().row(), column = screens.front().column();
  for (size_t i = 0; i < steps.size(); ++i) {
    std::string out = painter.paint(screens[i + 1]);
    if (steps[i].kind == "screen") add_costs(costs, out, screens[i], screens[i + 1], row, column);
    row = screens[i + 1].row();
    column = screens[i + 1].column();
    if (dump_step(i + 1)) dump(i + 1, out, screens[i], screens[i + 1]);
    model.feed(out);
    if (!model.differences(screens[i + 1]).empty() && faults++ == 0) {
      std::cerr << kind.name() << ": step " << i + 1 << ": " << model.differences(screens[i + 1]);
    }
    Totals& t = totals[steps[i].kind];
    t.bytes += out.size();
    t.floor += testing::floor_bytes(screens[i], screens[i + 1], erasing);
    t.runs += runs_to_reach(screens[i], screens[i + 1]);
    if (least != nullptr) {
      size_t moves = least->of(screens[i], screens[i + 1], erasing);
      t.least_moves += moves;
      if (std::getenv("LEAST_STEPS") != nullptr)
        std::printf("step %zu: %zu bytes, floor %zu, least moves %zu, tour %zu, over %zd\n", i + 1, out.size(),
                    testing::floor_bytes(screens[i], screens[i + 1], erasing), moves, least->last_tour,
                    static_cast<ssize_t>(out.size()) -
                        static_cast<ssize_t>(testing::floor_bytes(screens[i], screens[i + 1], erasing) + moves));
    }
  }
  Totals all;
  for (auto& [name, t] : totals) {
    all.bytes += t.bytes;
    all.floor += t.floor;
    all.runs += t.runs;
    all.least_moves += t.least_moves;
  }
  // The full repaint of the screen shown where the bench resized the window (the capture
  // goes on elsewhere than the step before ended), else of the last.
  size_t resized = steps.size();
  for (size_t i = 1; i < steps.size(); ++i) {
    if (steps[i].begin != steps[i - 1].end) resized = i;
  }
  const Screen& shown = screens[resized];
  painter.forget();
  std::string repaint = painter.paint(shown);
  size_t repaint_floor = testing::floor_bytes(shown, erasing);
  size_t clear = testing::codes_for(kind).clear_screen.size();
  std::printf("%s\n  start %zu bytes (floor %zu); net %zu bytes, floor %zu, %.3f times; "
              "bound %zu (floor and a byte for each run to reach), %.3f times the bound%s\n"
              "  full repaint %zu bytes, floor %zu, 1.5 times the floor and a clear %.0f\n",
              kind.name().c_str(), start.size(), testing::floor_bytes(screens.front(), erasing),
              all.bytes, all.floor, all.floor ? double(all.bytes) / all.floor : 0.0, all.bound(),
              all.bound() ? double(all.bytes) / all.bound() : 0.0,
              faults ? " (SCREENS DIFFER)" : "", repaint.size(), repaint_floor,
              1.5 * repaint_floor + clear);
  if (least != nullptr) {
    if (least->tour_total > 0) std::printf("  a real order of the runs: %zu bytes of moves\n", least->tour_total);
    std::printf("  least moves and erases with these codes in any order %zu bytes: floor and "
                "those %zu, %.3f times the bound; the painter %.3f times that\n",
                all.least_moves, all.floor + all.least_moves,
                all.bound() ? double(all.floor + all.least_moves) / all.bound() : 0.0,
                double(all.bytes) / double(all.floor + all.least_moves));
  }
  if (std::getenv("DETAIL") == nullptr) return;
  for (auto& [name, t] : totals) {
    std::printf("  %-7s %6zu bytes, floor %6zu, %.3f; %zu runs to reach; %.3f times the bound\n",
                name.c_str(), t.bytes, t.floor, t.floor ? double(t.bytes) / t.floor : 0.0, t.runs,
                t.bound() ? double(t.bytes) / t.bound() : 0.0);
  }
  std::string spent;
  for (auto& [what, bytes] : costs) spent += " " + what + " " + std::to_string(bytes) + ",";
  std::printf("  screen steps:%s\n", spent.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: painter_replay CAPTURE STEPS\n";
    return 2;
  }
  std::ifstream capture_file(argv[1], std::ios::binary);
  std::string capture((std::istreambuf_iterator<char>(capture_file)), {});
  std::ifstream steps_file(argv[2]);
  std::vector<Step> steps;
  for (Step step; steps_file >> step.kind >> step.begin >> step.end;) steps.push_back(step);
  if (capture.empty() || steps.empty() || steps.back().end > capture.size()) {
    std::cerr << "painter_replay: no capture or steps that fit it\n";
    return 1;
  }
  std::vector<Screen> screens = screens_of(capture, steps);
  const char* only = std::getenv("KIND");  // the number of one kind, counted from 0
  for (const testing::TerminalKind& kind : testing::terminal_kinds()) {
    if (only == nullptr || &kind - testing::terminal_kinds().data() == std::atoi(only)) {
      replay(kind, screens, steps);
    }
  }
  return 0;
}
