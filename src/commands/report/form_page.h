// A form's pages laid out once, on a grid of 80 columns and 66 lines, and drawn from that one
// layout as text or on paper: ruled lines across, bars down, and texts (labels or values) at
// their grid places. The text drawing makes the rules of "+", "-" and "|" characters; the PDF
// drawing makes them lines and sets the texts in real fonts, so the two never disagree.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

inline constexpr int page_columns = 80;
inline constexpr int page_lines = 66;

// A line of its own across the columns `from` to `to` (from 1), "+" at both ends.
struct PageRule {
  int line = 1, from = 1, to = page_columns;
};
// A bar down column `column` from line `from` to line `to`: "|" between rules, "+" on them.
struct PageBar {
  int column = 1, from = 1, to = page_lines;
};
// UTF-8 text from the column on; a label is set in bold on paper.
struct PageText {
  int line = 1, column = 1;
  std::string text;
  bool label = false;
};

struct FormPage {
  std::vector<PageRule> rules;
  std::vector<PageBar> bars;
  std::vector<PageText> texts;
};

// A page filled from its top, one line after the other: rules across, labelled blocks whose
// value is wrapped behind the label and continued below it, cells of a table.
class FormLayout {
 public:
  explicit FormLayout(FormPage& page, int first_line = 1) : page_(page), line_(first_line) {}
  int line() const { return line_; }
  void next() { ++line_; }
  void text(int column, std::string text, bool label = false);
  void rule();
  void labelled(const std::string& label, std::string_view value);
  // Texts at the columns given, "|" before each and after the last, on one line.
  void cells(const std::vector<int>& bars, std::span<const std::string_view> texts,
             bool label = false);

 private:
  FormPage& page_;
  int line_;
};

// The part's rules, bars and texts moved down `lines` lines, after the page's own.
void place(FormPage& page, const FormPage& part, int lines);

// The pages as text in UTF-8: each page's lines up to its last one that holds anything, each
// without trailing blanks, a form feed between pages; the last page ends with its last line.
std::string draw_pages_as_text(const std::vector<FormPage>& pages);
// The same text appended to `out`.
void draw_pages_as_text(const std::vector<FormPage>& pages, std::string& out);

// The pages of a form that show much the same, drawn as text: what they share is drawn
// once, and each page is drawn on a copy of it with the page's own rules, bars and texts. A
// page drawn so is what draw_pages_as_text draws of the shared page with the page's own
// added after its rules, bars and texts. (Where the page's own rules or bars stand on a line
// that holds a shared text or rule, the page is drawn whole.)
class SharedPageDrawing {
 public:
  explicit SharedPageDrawing(const FormPage& shared);
  ~SharedPageDrawing();
  SharedPageDrawing(const SharedPageDrawing&) = delete;
  SharedPageDrawing& operator=(const SharedPageDrawing&) = delete;
  // The page's own, UTF-8 texts; a text's bytes must stand until the page is drawn.
  void rule(const PageRule& rule);
  void bar(const PageBar& bar);
  void text(int line, int column, std::string_view text);
  // The page's lines appended to `out`; the next page starts again from the shared one.
  void draw(std::string& out);

 private:
  struct Grids;
  struct Text {
    int line, column;
    std::string_view text;
  };
  bool holds_shared(int line, bool rules_too) const;
  const FormPage& shared_;
  // Whether every text is ASCII, and whether none holds a NUL byte: the shared page's, and
  // with the page's own.
  bool shared_ascii_ = true, ascii_ = true;
  bool shared_nul_free_ = true, nul_free_ = true;
  // The lines of shared texts, and of shared rules; whether the page must be drawn whole.
  std::vector<bool> text_lines_, rule_lines_;
  bool whole_ = false;
  std::vector<PageRule> rules_;
  std::vector<PageBar> bars_;
  std::vector<Text> texts_;
  std::unique_ptr<Grids> grids_;
};

// The columns a character takes: two for the wide letters of East Asian scripts, else one.
int character_columns(char32_t c);
// The columns of a UTF-8 text.
int text_columns(std::string_view text);

// A text broken into lines of at most `width` columns at its blanks; a word longer than a
// line is broken inside. Nothing is cut off.
std::vector<std::string> wrap_text(std::string_view text, size_t width);

// The text's blanks as wrapping sees them: none before or after it, one between words.
void squeeze_blanks(std::string& text);
// wrap_text's lines of a well-formed UTF-8 text as squeeze_blanks leaves it, each a part of
// the text itself, appended to `lines`.
void wrap_squeezed(std::string_view text, size_t width, std::vector<std::string_view>& lines);

}  // namespace commands
