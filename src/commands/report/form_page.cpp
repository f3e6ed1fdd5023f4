#include "commands/report/form_page.h"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "commands/report/utf8_text.h"
#include "text/byte_runs.h"

namespace commands {
namespace {

bool is_ascii(std::string_view text) { return console::ascii_and_nul(text).ascii; }

// One page as cells; a wide character's second cell holds 0. A page of ASCII texts alone
// keeps a byte a cell, any other a character a cell. The cells live in the grid itself and
// the texts are read character by character where they stand, so that a page is drawn
// without building a string for each text or line.
template <class Cell>
class Grid {
 public:
  Grid() { cells_.fill(Cell(' ')); }

  void rule(const PageRule& r) {
    for (int c = r.from; c <= r.to; ++c) put(r.line, c, c == r.from || c == r.to ? '+' : '-');
  }
  // A rule drawn on a line where the shared grid holds bars alone: a bar it crosses becomes
  // "+", as the bar drawn over the rule would make it.
  void rule_under_bars(const PageRule& r, const Grid& shared) {
    for (int c = r.from; c <= r.to; ++c) {
      bool bar = shared.cell(r.line, c) == Cell('|');
      put(r.line, c, c == r.from || c == r.to || bar ? '+' : '-');
    }
  }
  Cell cell(int line, int column) const {
    if (line < 1 || line > page_lines || column < 1 || column > page_columns) return 0;
    return cells_[static_cast<std::size_t>((line - 1) * page_columns + column - 1)];
  }
  void bar(const PageBar& b) {
    for (int l = b.from; l <= b.to; ++l) {
      Cell& cell = at(l, b.column);
      cell = cell == Cell('-') || cell == Cell('+') ? Cell('+') : Cell('|');
    }
  }
  void text(const PageText& t) { text(t.line, t.column, t.text); }
  void text(int line, int column, std::string_view text) {
    if constexpr (std::is_same_v<Cell, char>) {  // an ASCII text: a byte a column
      // What falls outside the page is dropped: the bytes from column 1 to the last.
      if (line < 1 || line > page_lines || column > page_columns) return;
      std::size_t skip = column < 1 ? static_cast<std::size_t>(1 - column) : 0;
      if (skip >= text.size()) return;
      int from = std::max(column, 1);
      std::size_t room = static_cast<std::size_t>(page_columns - from + 1);
      std::copy_n(text.data() + skip, std::min(room, text.size() - skip), &at(line, from));
      return;
    }
    for (std::size_t at = 0; at < text.size();) {
      auto byte = static_cast<unsigned char>(text[at]);
      auto [c, length] = byte < 0x80 ? std::pair<char32_t, std::size_t>(byte, 1)
                                     : utf8_character_at(text, at);
      at += length;
      put(line, column, static_cast<Cell>(c));
      if (character_columns(c) == 2) put(line, column + 1, 0);
      column += character_columns(c);
    }
  }
  // Each line up to the page's last that holds anything, without its trailing blanks.
  // `nul_free` where no text put a NUL byte (which drawing leaves out) on the page.
  void lines(std::string& out, bool nul_free = false) const {
    int last = page_lines;
    while (last > 0 && blank(last)) --last;
    if constexpr (std::is_same_v<Cell, char>) {
      if (nul_free) return byte_lines(out, last);
    }
    for (int l = 1; l <= last; ++l) {
      const Cell* line = &cells_[static_cast<std::size_t>((l - 1) * page_columns)];
      int end = page_columns;
      while (end > 0 && (line[end - 1] == Cell(' ') || line[end - 1] == 0)) --end;
      if constexpr (std::is_same_v<Cell, char>) {
        if (std::find(line, line + end, 0) == line + end) {
          out.append(line, static_cast<std::size_t>(end)).append(1, '\n');
          continue;
        }
      }
      for (int c = 0; c < end; ++c)
        if (line[c] != 0) append_cell(out, line[c]);
      out += '\n';
    }
  }

 private:
  // The lines of a grid of bytes without NUL, each copied whole into the room made for all.
  void byte_lines(std::string& out, int last) const {
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(last * (page_columns + 1)));
    char* to = out.data() + start;
    for (int l = 1; l <= last; ++l) {
      const Cell* line = &cells_[static_cast<std::size_t>((l - 1) * page_columns)];
      int end = page_columns;
      while (end > 0 && line[end - 1] == ' ') --end;
      to = std::copy_n(line, end, to);
      *to++ = '\n';
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
  }
  static void append_cell(std::string& out, char c) { out += c; }
  static void append_cell(std::string& out, char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      append_utf8(out, c);
    }
  }
  bool blank(int line) const {
    const Cell* cells = &cells_[static_cast<std::size_t>((line - 1) * page_columns)];
    return std::all_of(cells, cells + page_columns, [](Cell c) { return c == Cell(' '); });
  }
  Cell& at(int line, int column) {
    static Cell outside = 0;
    if (line < 1 || line > page_lines || column < 1 || column > page_columns) return outside;
    return cells_[static_cast<std::size_t>((line - 1) * page_columns + column - 1)];
  }
  void put(int line, int column, Cell c) { at(line, column) = c; }

  std::array<Cell, page_lines * page_columns> cells_;
};

template <class Cell>
void draw_on(Grid<Cell>& grid, const FormPage& page) {
  for (const PageRule& r : page.rules) grid.rule(r);
  for (const PageBar& b : page.bars) grid.bar(b);
  for (const PageText& t : page.texts) grid.text(t);
}

// What a page's texts hold that decides how it is drawn.
struct TextKinds {
  bool ascii = true;     // every byte ASCII: a grid of bytes
  bool nul_free = true;  // no NUL byte to leave out of its line

  void add(std::string_view text) {
    console::AsciiAndNul bytes = console::ascii_and_nul(text);
    ascii = ascii && bytes.ascii;
    nul_free = nul_free && !bytes.nul;
  }
};

TextKinds kinds_of(const FormPage& page) {
  TextKinds kinds;
  for (const PageText& t : page.texts) kinds.add(t.text);
  return kinds;
}

template <class Cell>
void draw_page(const FormPage& page, std::string& out, bool nul_free) {
  Grid<Cell> grid;
  draw_on(grid, page);
  grid.lines(out, nul_free);
}

// The shared page drawn once on a grid of its kind, then copied for each page drawn.
template <class Cell>
struct SharedGrid {
  std::unique_ptr<Grid<Cell>> shared, page;

  template <class Texts>
  void draw(const FormPage& shared_page, const std::vector<PageRule>& rules,
            const std::vector<PageBar>& bars, const Texts& texts, bool nul_free,
            std::string& out) {
    if (!shared) {
      shared = std::make_unique<Grid<Cell>>();
      draw_on(*shared, shared_page);
      page = std::make_unique<Grid<Cell>>();
    }
    *page = *shared;
    for (const PageRule& r : rules) page->rule_under_bars(r, *shared);
    for (const PageBar& b : bars) page->bar(b);
    for (const auto& t : texts) page->text(t.line, t.column, t.text);
    page->lines(out, nul_free);
  }
};

}  // namespace

void FormLayout::text(int column, std::string text, bool label) {
  page_.texts.push_back({line_, column, std::move(text), label});
}

void FormLayout::rule() { page_.rules.push_back({line_++, 1, page_columns}); }

void FormLayout::labelled(const std::string& label, std::string_view value) {
  constexpr int inner = page_columns - 4;  // between "| " and " |"
  std::vector<std::string> parts =
      wrap_text(value, static_cast<size_t>(inner - text_columns(label)));
  if (parts.empty()) parts.emplace_back();
  text(3, label, true);
  for (std::string& part : parts) {
    text(3 + text_columns(label), std::move(part));
    next();
  }
}

void FormLayout::cells(const std::vector<int>& bars, std::span<const std::string_view> texts,
                       bool label) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty()) text(bars[i] + 2, std::string(texts[i]), label);
  for (int bar : bars) page_.bars.push_back({bar, line_, line_});
  next();
}

void place(FormPage& page, const FormPage& part, int lines) {
  for (PageRule r : part.rules) page.rules.push_back({r.line + lines, r.from, r.to});
  for (PageBar b : part.bars) page.bars.push_back({b.column, b.from + lines, b.to + lines});
  for (const PageText& t : part.texts)
    page.texts.push_back({t.line + lines, t.column, t.text, t.label});
}

struct SharedPageDrawing::Grids {
  SharedGrid<char> bytes;
  SharedGrid<char32_t> characters;
};

SharedPageDrawing::SharedPageDrawing(const FormPage& shared)
    : shared_(shared),
      text_lines_(page_lines + 1),
      rule_lines_(page_lines + 1),
      grids_(std::make_unique<Grids>()) {
  TextKinds kinds = kinds_of(shared);
  shared_ascii_ = ascii_ = kinds.ascii;
  shared_nul_free_ = nul_free_ = kinds.nul_free;
  for (const PageText& t : shared.texts)
    if (t.line >= 1 && t.line <= page_lines) text_lines_[static_cast<size_t>(t.line)] = true;
  for (const PageRule& r : shared.rules)
    if (r.line >= 1 && r.line <= page_lines) rule_lines_[static_cast<size_t>(r.line)] = true;
}

SharedPageDrawing::~SharedPageDrawing() = default;

bool SharedPageDrawing::holds_shared(int line, bool rules_too) const {
  if (line < 1 || line > page_lines) return false;
  auto at = static_cast<size_t>(line);
  return text_lines_[at] || (rules_too && rule_lines_[at]);
}

void SharedPageDrawing::rule(const PageRule& rule) {
  rules_.push_back(rule);
  whole_ = whole_ || holds_shared(rule.line, true);
}

void SharedPageDrawing::bar(const PageBar& bar) {
  bars_.push_back(bar);
  for (int line = std::max(bar.from, 1); !whole_ && line <= std::min(bar.to, page_lines); ++line)
    whole_ = holds_shared(line, false);
}

void SharedPageDrawing::text(int line, int column, std::string_view text) {
  texts_.push_back({line, column, text});
  TextKinds kinds{ascii_, nul_free_};
  kinds.add(text);
  ascii_ = kinds.ascii;
  nul_free_ = kinds.nul_free;
}

void SharedPageDrawing::draw(std::string& out) {
  if (whole_) {
    FormPage page = shared_;
    page.rules.insert(page.rules.end(), rules_.begin(), rules_.end());
    page.bars.insert(page.bars.end(), bars_.begin(), bars_.end());
    for (const Text& t : texts_) page.texts.push_back({t.line, t.column, std::string(t.text)});
    draw_pages_as_text({page}, out);
  } else if (ascii_) {
    grids_->bytes.draw(shared_, rules_, bars_, texts_, nul_free_, out);
  } else {
    grids_->characters.draw(shared_, rules_, bars_, texts_, nul_free_, out);
  }
  rules_.clear();
  bars_.clear();
  texts_.clear();
  whole_ = false;
  ascii_ = shared_ascii_;
  nul_free_ = shared_nul_free_;
}

std::string draw_pages_as_text(const std::vector<FormPage>& pages) {
  std::string text;
  draw_pages_as_text(pages, text);
  return text;
}

void draw_pages_as_text(const std::vector<FormPage>& pages, std::string& text) {
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) text += "\f";
    TextKinds kinds = kinds_of(pages[p]);
    if (kinds.ascii) {
      draw_page<char>(pages[p], text, kinds.nul_free);
    } else {
      draw_page<char32_t>(pages[p], text, kinds.nul_free);
    }
  }
}

int character_columns(char32_t c) {
  if (c < 0x1100) return 1;
  bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
              (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
              (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
              (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

int text_columns(std::string_view text) {
  int columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    auto [c, length] = utf8_character_at(text, at);
    at += length;
    columns += character_columns(c);
  }
  return columns;
}

// An ASCII text that already stands as one line: words one blank apart, none before or after.
bool one_ascii_line(std::string_view text, size_t width) {
  if (text.empty() || text.size() > width || text.front() == ' ' || text.back() == ' ' ||
      text.find("  ") != std::string_view::npos)
    return false;
  return is_ascii(text);
}

// Where the word from `at` ends: at the next blank or the text's end. Words are short, so
// a byte at a time costs less than a call to search.
std::size_t word_end_of(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != ' ') ++at;
  return at;
}

void squeeze_blanks(std::string& text) {
  if (text.empty() ||
      (text.front() != ' ' && text.back() != ' ' && !console::blanks_side_by_side(text)))
    return;  // as it stands
  std::size_t kept = 0;
  for (char c : text) {
    if (c == ' ' && (kept == 0 || text[kept - 1] == ' ')) continue;
    text[kept++] = c;
  }
  if (kept > 0 && text[kept - 1] == ' ') --kept;
  text.resize(kept);
}

void wrap_squeezed(std::string_view text, size_t width, std::vector<std::string_view>& lines) {
  bool ascii = is_ascii(text);
  if (ascii && text.size() <= width) {  // one line as it stands
    if (!text.empty()) lines.push_back(text);
    return;
  }
  // The line being filled is text[start, end); `open` when it holds anything.
  std::size_t start = 0, end = 0, line_columns = 0;
  bool open = false;
  auto close = [&] {
    if (open) lines.push_back(text.substr(start, end - start));
    open = false;
    line_columns = 0;
  };
  auto character = [&](std::size_t at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (ascii || byte < 0x80) return std::pair<std::size_t, std::size_t>(1, 1);
    auto [c, length] = utf8_character_at(text, at);
    return std::pair<std::size_t, std::size_t>(static_cast<std::size_t>(character_columns(c)),
                                               length);
  };
  for (std::size_t at = 0; at < text.size();) {
    std::size_t word_end = word_end_of(text, at);
    std::size_t word_columns = ascii ? word_end - at : 0;
    for (std::size_t c = at; !ascii && c < word_end;) {
      auto [columns, length] = character(c);
      word_columns += columns;
      c += length;
    }
    if (open && line_columns + 1 + word_columns <= width) {
      end = word_end;
      line_columns += 1 + word_columns;
    } else if (close(); word_columns <= width) {  // the word begins the next line
      start = at;
      end = word_end;
      line_columns = word_columns;
      open = true;
    } else {  // a word longer than a line: as many characters as fit on each
      for (std::size_t c = at; c < word_end;) {
        auto [columns, length] = character(c);
        if (line_columns + columns > width && open) close();
        if (!open) start = c;
        open = true;
        end = c + length;
        line_columns += columns;
        c += length;
      }
    }
    at = word_end + 1;
  }
  close();
}

std::vector<std::string> wrap_text(std::string_view text, size_t width) {
  if (one_ascii_line(text, width)) return {std::string(text)};
  // A malformed byte is wrapped as the U+FFFD it reads as.
  std::string squeezed = is_utf8(text) ? std::string(text) : encode_utf8(decode_utf8(text));
  squeeze_blanks(squeezed);
  std::vector<std::string_view> lines;
  wrap_squeezed(squeezed, width, lines);
  return std::vector<std::string>(lines.begin(), lines.end());
}

}  // namespace commands
