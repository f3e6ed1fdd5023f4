#include "commands/report/ics309.h"

#include <array>

#include "commands/command_fault.h"
#include "commands/csv.h"
#include "commands/report/form_text.h"
#include "commands/report/net_rows.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

// Block 5's columns: time, from, its message number, to, its message number, message.
constexpr std::array<int, 6> widths = {5, 7, 5, 7, 5, 32};
constexpr std::array<const char*, 6> headings = {"Time", "FROM", "Msg #", "TO", "Msg #",
                                                 "Message"};
constexpr int min_rows = 10;

// The column of the bar before each cell, and the last one.
constexpr std::array<int, 7> bars = [] {
  std::array<int, 7> at{};
  at[0] = 1;
  for (size_t i = 0; i < widths.size(); ++i) at[i + 1] = at[i] + widths[i] + 3;
  return at;
}();
static_assert(bars[6] == page_columns, "block 5's columns fill the form's width");

// A line of block 5: each cell's part of its row's texts.
using LineCells = std::array<std::string_view, 6>;
constexpr LineCells heading_cells = {headings[0], headings[1], headings[2],
                                     headings[3], headings[4], headings[5]};

// Each cell's text behind its bar, in the page's texts from `at` on; gives where the next
// line's go.
size_t cells(FormPage& page, size_t at, int line, const LineCells& texts, bool label = false) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty())
      page.texts.insert(page.texts.begin() + static_cast<std::ptrdiff_t>(at++),
                        {line, bars[i] + 2, std::string(texts[i]), label});
  return at;
}

// Block 4's stations in at most four lines: a net handed on more often than that names its
// first stations and how many more block 5 shows.
std::string radio_operators(const NetTally& tally, int width) {
  constexpr size_t most_lines = 4;
  std::string all = net_controls_text(tally);
  if (wrap_text(all, static_cast<size_t>(width)).size() <= most_lines) return all;
  NetTally some = tally;
  while (!some.net_controls.empty()) {
    some.net_controls.pop_back();
    std::string text = net_controls_text(some) + "; AND " +
                       std::to_string(tally.net_controls.size() - some.net_controls.size()) +
                       " MORE IN BLOCK 5";
    if (wrap_text(text, static_cast<size_t>(width)).size() <= most_lines) return text;
  }
  return all;
}

// Blocks 1 to 4 and block 5's headings.
void head(FormLayout& page, const NetTally& tally, const Ics309Options& options) {
  page.text(1, "COMMUNICATIONS LOG", true);
  page.text(page_columns - 6, "ICS 309", true);
  page.next();
  page.rule();
  page.labelled("1. Incident Name: ", options.incident);
  page.labelled("   Activation #: ", options.activation);
  page.labelled("2. Operational Period: ", operational_period(tally));
  page.labelled("3. Radio Net Name: ", utf8(tally.net.net_call));
  page.labelled("4. Radio Operator: ", radio_operators(tally, page_columns - 4 - 19));
  page.rule();
  page.text(3, "5. Communications Log", true);
  page.next();
}

// Blocks 6 to 8, from the line given to the page's last; gives the line of the page's number.
constexpr std::string_view page_label = "8. Page ";
int foot(FormLayout& page, const NetTally& tally, const Ics309Options& options,
         const std::string& page_number) {
  page.rule();
  preparer_lines(page, "6. Prepared By: ", options.prepared_by, options.position, tally);
  page.labelled("7. Date and Time Prepared: ",
                prepared_time(tally, options.prepared_utc, options.prepared_local));
  int number_line = page.line();
  page.labelled(std::string(page_label), page_number);
  page.rule();
  return number_line;
}
constexpr int page_number_column = 3 + static_cast<int>(page_label.size());

std::string page_number(size_t number, size_t pages) {
  return std::to_string(number) + " of " + std::to_string(pages);
}

// Block 5's lines in pages of `room` lines, each line's cells parts of its row's texts: a
// row that fits on a page is never split.
struct PagedLines {
  std::vector<LineCells> lines;
  std::vector<size_t> page_ends;  // one past each page's last line; a page at least
  std::array<std::vector<std::string_view>, 6> parts;  // a row's cells wrapped

  // The rows' texts are squeezed where they stand, and the lines point into them.
  void page(std::span<NetRow> rows, size_t room) {
    lines.clear();
    page_ends.clear();
    size_t page_start = 0;
    for (NetRow& row : rows) {
      std::array<std::string*, 6> texts = {&row.time, &row.from, nullptr,
                                           &row.to,   nullptr,   &row.message};
      size_t height = 1;
      for (size_t c = 0; c < texts.size(); ++c) {
        parts[c].clear();
        if (!texts[c]) continue;
        squeeze_blanks(*texts[c]);
        wrap_squeezed(*texts[c], static_cast<size_t>(widths[c]), parts[c]);
        height = std::max(height, parts[c].size());
      }
      size_t used = lines.size() - page_start;
      if (used + height > room && height <= room && used > 0) {
        page_ends.push_back(lines.size());
        page_start = lines.size();
      }
      for (size_t i = 0; i < height; ++i) {
        if (lines.size() - page_start == room) {
          page_ends.push_back(lines.size());
          page_start = lines.size();
        }
        LineCells& line = lines.emplace_back();
        for (size_t c = 0; c < parts.size(); ++c)
          if (i < parts[c].size()) line[c] = parts[c][i];
      }
    }
    page_ends.push_back(lines.size());
  }
};

// Blocks 1 to 4, or 6 to 8, laid out from a first line of their own.
struct Part {
  FormPage page;
  int lines = 0;
  int number_line = 0;  // blocks 6 to 8: the line of the page's number
};
Part head_part(const NetTally& tally, const Ics309Options& options) {
  Part top;
  FormLayout layout(top.page);
  head(layout, tally, options);
  top.lines = layout.line() - 1;
  return top;
}
Part foot_part(const NetTally& tally, const Ics309Options& options, const std::string& number) {
  Part bottom;
  FormLayout layout(bottom.page);
  bottom.number_line = foot(layout, tally, options, number);
  bottom.lines = layout.line() - 1;
  return bottom;
}

// The lines a page has for block 5's rows, between blocks 1 to 4 with block 5's headings
// between their two rules, and blocks 6 to 8. Values as long as a typed line leave room
// for 30 rows; longer ones are not the program's.
int room_for_rows(const Part& top, const Part& bottom) {
  int around = top.lines + 3 + bottom.lines;
  if (around + min_rows > page_lines)
    throw CommandFault(
        "the net's call, control stations, incident or preparer is too long for the form's page");
  return page_lines - around;
}

// Where a page's own texts go on the page that frames them.
struct Frame {
  int first_row_line = 0;
  int number_line = 0;
  size_t row_texts_at = 0;  // the rows' texts stand between the headings and blocks 6 to 8
};

// A page but for its rows: blocks 1 to 4, block 5's rules, headings and bars, blocks 6 to 8
// and the frame.
Frame frame_page(FormPage& page, const Part& top, const Part& bottom, int room) {
  page = top.page;
  Frame frame;
  FormLayout layout(page, top.lines + 1);
  int table_top = layout.line();
  page.rules.push_back({layout.line(), 1, page_columns});
  layout.next();
  cells(page, page.texts.size(), layout.line(), heading_cells, true);
  layout.next();
  page.rules.push_back({layout.line(), 1, page_columns});
  layout.next();
  frame.first_row_line = layout.line();
  frame.row_texts_at = page.texts.size();
  int table_bottom = table_top + 2 + room;
  for (int bar : bars) page.bars.push_back({bar, table_top, table_bottom});
  place(page, bottom.page, table_bottom);
  frame.number_line = table_bottom + bottom.number_line;
  // The frame down both sides, from the first rule to the last.
  page.bars.push_back({1, 2, page_lines});
  page.bars.push_back({page_columns, 2, page_lines});
  return frame;
}

// "0837Z" -> "08:37", which a spreadsheet reads as a time, not as the number 837.
void clock_time(std::string_view time, std::string& out) {
  if (time.size() < 4) return static_cast<void>(out.assign(time));
  out.assign(time.substr(0, 2)).append(":").append(time.substr(2, 2));
}

}  // namespace

std::vector<FormPage> ics309_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics309Options& options) {
  Part top = head_part(tally, options);
  int room = room_for_rows(top, foot_part(tally, options, ""));
  std::vector<NetRow> rows = rows_of_net(reading);
  PagedLines paged;
  paged.page(rows, static_cast<size_t>(room));
  std::vector<FormPage> pages(paged.page_ends.size());
  size_t first = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    Frame frame = frame_page(pages[p], top,
                             foot_part(tally, options, page_number(p + 1, pages.size())), room);
    size_t at = frame.row_texts_at;
    for (size_t i = first; i < paged.page_ends[p]; ++i)
      at = cells(pages[p], at, frame.first_row_line + static_cast<int>(i - first), paged.lines[i]);
    first = paged.page_ends[p];
  }
  return pages;
}

struct Ics309Drawing::Buffers {
  NetRows rows;
  PagedLines paged;
};

Ics309Drawing::Ics309Drawing() : buffers_(std::make_unique<Buffers>()) {}
Ics309Drawing::~Ics309Drawing() = default;

void Ics309Drawing::draw(const netlog::NetReading& reading, const NetTally& tally,
                         const Ics309Options& options, std::string& out) {
  Part top = head_part(tally, options);
  Part bottom = foot_part(tally, options, "");
  int room = room_for_rows(top, bottom);
  PagedLines& paged = buffers_->paged;
  paged.page(buffers_->rows.rows_of(reading), static_cast<size_t>(room));
  FormPage shared;
  Frame frame = frame_page(shared, top, bottom, room);
  SharedPageDrawing drawing(shared);
  size_t first = 0, pages = paged.page_ends.size();
  for (size_t p = 0; p < pages; ++p) {
    if (p > 0) out += '\f';
    for (size_t i = first; i < paged.page_ends[p]; ++i)
      for (size_t c = 0; c < bars.size() - 1; ++c)
        if (!paged.lines[i][c].empty())
          drawing.text(frame.first_row_line + static_cast<int>(i - first), bars[c] + 2,
                       paged.lines[i][c]);
    std::string number = page_number(p + 1, pages);
    drawing.text(frame.number_line, page_number_column, number);
    drawing.draw(out);
    first = paged.page_ends[p];
  }
}

std::string ics309_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics309Options& options) {
  std::string text;
  Ics309Drawing().draw(reading, tally, options, text);
  return text;
}

std::string ics309_csv_header() {
  return csv_row({"time", "from", "from_msg", "to", "to_msg", "message"});
}

std::string ics309_csv_rows(const netlog::NetReading& reading, const NetTally&) {
  std::string csv;
  NetRows rows;
  ics309_csv_rows(reading, rows, csv);
  return csv;
}

void ics309_csv_rows(const netlog::NetReading& reading, NetRows& rows, std::string& out) {
  std::string time;
  for (const NetRow& row : rows.rows_of(reading)) {
    clock_time(row.time, time);
    append_csv_row(out, {time, row.from, "", row.to, "", row.message});
  }
}

}  // namespace commands
