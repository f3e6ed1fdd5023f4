#include "commands/report/form_page.h"

#include <algorithm>

#include "commands/report/utf8_text.h"

namespace commands {
namespace {

// One page as cells of characters; a wide character's second cell holds 0.
class Grid {
 public:
  Grid() : cells_(page_lines, std::u32string(page_columns, U' ')) {}

  void rule(const PageRule& r) {
    for (int c = r.from; c <= r.to; ++c) put(r.line, c, c == r.from || c == r.to ? U'+' : U'-');
  }
  void bar(const PageBar& b) {
    for (int l = b.from; l <= b.to; ++l) {
      char32_t& cell = at(l, b.column);
      cell = cell == U'-' || cell == U'+' ? U'+' : U'|';
    }
  }
  void text(const PageText& t) {
    int column = t.column;
    for (char32_t c : decode_utf8(t.text)) {
      put(t.line, column, c);
      if (character_columns(c) == 2) put(t.line, column + 1, 0);
      column += character_columns(c);
    }
  }
  std::string lines() const {
    int last = page_lines;
    while (last > 0 && blank(cells_[static_cast<size_t>(last - 1)])) --last;
    std::string out;
    for (int l = 0; l < last; ++l) {
      std::u32string line;
      for (char32_t c : cells_[static_cast<size_t>(l)])
        if (c != 0) line += c;
      line.erase(line.find_last_not_of(U' ') + 1);
      out += encode_utf8(line) + "\n";
    }
    return out;
  }

 private:
  static bool blank(const std::u32string& line) {
    return line.find_first_not_of(U' ') == std::u32string::npos;
  }
  char32_t& at(int line, int column) {
    static char32_t outside = 0;
    if (line < 1 || line > page_lines || column < 1 || column > page_columns) return outside;
    return cells_[static_cast<size_t>(line - 1)][static_cast<size_t>(column - 1)];
  }
  void put(int line, int column, char32_t c) { at(line, column) = c; }

  std::vector<std::u32string> cells_;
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

void FormLayout::cells(const std::vector<int>& bars, const std::vector<std::string>& texts,
                       bool label) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty()) text(bars[i] + 2, texts[i], label);
  for (int bar : bars) page_.bars.push_back({bar, line_, line_});
  next();
}

std::string draw_pages_as_text(const std::vector<FormPage>& pages) {
  std::string text;
  for (size_t p = 0; p < pages.size(); ++p) {
    Grid grid;
    for (const PageRule& r : pages[p].rules) grid.rule(r);
    for (const PageBar& b : pages[p].bars) grid.bar(b);
    for (const PageText& t : pages[p].texts) grid.text(t);
    if (p > 0) text += "\f";
    text += grid.lines();
  }
  return text;
}

int character_columns(char32_t c) {
  bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
              (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
              (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
              (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

int text_columns(std::string_view text) {
  int columns = 0;
  for (char32_t c : decode_utf8(text)) columns += character_columns(c);
  return columns;
}

std::vector<std::string> wrap_text(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::u32string line;
  size_t line_columns = 0;
  std::u32string all = decode_utf8(text);
  size_t at = 0;
  auto columns_of = [](std::u32string_view word) {
    size_t n = 0;
    for (char32_t c : word) n += static_cast<size_t>(character_columns(c));
    return n;
  };
  while (at < all.size()) {
    size_t start = all.find_first_not_of(U' ', at);
    if (start == std::u32string::npos) break;
    size_t end = std::min(all.find(U' ', start), all.size());
    std::u32string_view word = std::u32string_view(all).substr(start, end - start);
    at = end;
    size_t word_columns = columns_of(word);
    if (!line.empty() && line_columns + 1 + word_columns <= width) {
      line += U' ';
      line += word;
      line_columns += 1 + word_columns;
      continue;
    }
    if (!line.empty()) lines.push_back(encode_utf8(line));
    line.clear();
    line_columns = 0;
    // A word longer than a line: as many characters as fit on each.
    for (char32_t c : word) {
      size_t c_columns = static_cast<size_t>(character_columns(c));
      if (line_columns + c_columns > width && !line.empty()) {
        lines.push_back(encode_utf8(line));
        line.clear();
        line_columns = 0;
      }
      line += c;
      line_columns += c_columns;
    }
  }
  if (!line.empty()) lines.push_back(encode_utf8(line));
  return lines;
}

}  // namespace commands
