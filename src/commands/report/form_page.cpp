#include "commands/report/form_page.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "commands/report/utf8_text.h"

namespace commands {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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
  void bar(const PageBar& b) {
    for (int l = b.from; l <= b.to; ++l) {
      Cell& cell = at(l, b.column);
      cell = cell == Cell('-') || cell == Cell('+') ? Cell('+') : Cell('|');
    }
  }
  void text(const PageText& t) {
    int column = t.column;
    if constexpr (std::is_same_v<Cell, char>) {  // an ASCII text: a byte a column
      for (char c : t.text) put(t.line, column++, c);
      return;
    }
    for (std::size_t at = 0; at < t.text.size();) {
      auto byte = static_cast<unsigned char>(t.text[at]);
      auto [c, length] = byte < 0x80 ? std::pair<char32_t, std::size_t>(byte, 1)
                                     : utf8_character_at(t.text, at);
      at += length;
      put(t.line, column, static_cast<Cell>(c));
      if (character_columns(c) == 2) put(t.line, column + 1, 0);
      column += character_columns(c);
    }
  }
  // Each line up to the page's last that holds anything, without its trailing blanks.
  void lines(std::string& out) const {
    int last = page_lines;
    while (last > 0 && blank(last)) --last;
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
void draw_page(const FormPage& page, std::string& out) {
  Grid<Cell> grid;
  for (const PageRule& r : page.rules) grid.rule(r);
  for (const PageBar& b : page.bars) grid.bar(b);
  for (const PageText& t : page.texts) grid.text(t);
  grid.lines(out);
}

// An ASCII character takes one column; a character of other scripts, as character_columns says.
std::size_t columns_of(char) { return 1; }
std::size_t columns_of(char32_t c) { return static_cast<std::size_t>(character_columns(c)); }
std::string bytes_of(std::string_view line) { return std::string(line); }
std::string bytes_of(std::u32string_view line) { return encode_utf8(line); }

// The wrapping, over the text's bytes where it is ASCII and over its characters otherwise:
// one rule for both.
template <class Char>
std::vector<std::string> wrap_characters(std::basic_string_view<Char> all, size_t width) {
  std::vector<std::string> lines;
  std::basic_string<Char> line;
  size_t line_columns = 0;
  size_t at = 0;
  auto columns_of_word = [](std::basic_string_view<Char> word) {
    size_t n = 0;
    for (Char c : word) n += columns_of(c);
    return n;
  };
  while (at < all.size()) {
    size_t start = all.find_first_not_of(Char(' '), at);
    if (start == std::basic_string_view<Char>::npos) break;
    size_t end = std::min(all.find(Char(' '), start), all.size());
    std::basic_string_view<Char> word = all.substr(start, end - start);
    at = end;
    size_t word_columns = columns_of_word(word);
    if (!line.empty() && line_columns + 1 + word_columns <= width) {
      line += Char(' ');
      line += word;
      line_columns += 1 + word_columns;
      continue;
    }
    if (!line.empty()) lines.push_back(bytes_of(line));
    line.clear();
    line_columns = 0;
    // A word longer than a line: as many characters as fit on each.
    for (Char c : word) {
      size_t c_columns = columns_of(c);
      if (line_columns + c_columns > width && !line.empty()) {
        lines.push_back(bytes_of(line));
        line.clear();
        line_columns = 0;
      }
      line += c;
      line_columns += c_columns;
    }
  }
  if (!line.empty()) lines.push_back(bytes_of(line));
  return lines;
}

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

void FormLayout::cells(const std::vector<int>& bars, const std::vector<std::string>& texts,
                       bool label) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty()) text(bars[i] + 2, texts[i], label);
  for (int bar : bars) page_.bars.push_back({bar, line_, line_});
  next();
}

std::string draw_pages_as_text(const std::vector<FormPage>& pages) {
  std::string text;
  draw_pages_as_text(pages, text);
  return text;
}

void draw_pages_as_text(const std::vector<FormPage>& pages, std::string& text) {
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) text += "\f";
    bool ascii = std::all_of(pages[p].texts.begin(), pages[p].texts.end(),
                             [](const PageText& t) { return is_ascii(t.text); });
    if (ascii) {
      draw_page<char>(pages[p], text);
    } else {
      draw_page<char32_t>(pages[p], text);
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

std::vector<std::string> wrap_text(std::string_view text, size_t width) {
  if (one_ascii_line(text, width)) return {std::string(text)};
  if (is_ascii(text)) return wrap_characters(text, width);
  std::u32string all = decode_utf8(text);
  return wrap_characters(std::u32string_view(all), width);
}

}  // namespace commands
