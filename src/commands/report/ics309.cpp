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

using Cells = std::array<std::string, 6>;

// A line of block 5: each cell's text behind its bar; the bars run down the whole table.
void cells(FormLayout& page, Cells texts, bool label = false) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty()) page.text(bars[i] + 2, std::move(texts[i]), label);
  page.next();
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

// Blocks 6 to 8, from the line given to the page's last.
void foot(FormLayout& page, const NetTally& tally, const Ics309Options& options, size_t number,
          size_t pages) {
  page.rule();
  preparer_lines(page, "6. Prepared By: ", options.prepared_by, options.position, tally);
  page.labelled("7. Date and Time Prepared: ",
                prepared_time(tally, options.prepared_utc, options.prepared_local));
  page.labelled("8. Page ", std::to_string(number) + " of " + std::to_string(pages));
  page.rule();
}

// A row's lines: each cell wrapped in its column.
std::vector<Cells> row_lines(const NetRow& row) {
  std::array<std::vector<std::string>, 6> parts = {
      wrap_text(row.time, widths[0]), wrap_text(row.from, widths[1]), {},
      wrap_text(row.to, widths[3]),   {},                              wrap_text(row.message, widths[5])};
  size_t height = 1;
  for (const auto& part : parts) height = std::max(height, part.size());
  std::vector<Cells> lines(height);
  for (size_t c = 0; c < parts.size(); ++c)
    for (size_t i = 0; i < parts[c].size(); ++i) lines[i][c] = parts[c][i];
  return lines;
}

// The rows' lines in pages of `room` lines: a row that fits on a page is never split.
std::vector<std::vector<Cells>> paged(const std::vector<NetRow>& rows, size_t room) {
  std::vector<std::vector<Cells>> pages(1);
  for (const NetRow& row : rows) {
    std::vector<Cells> lines = row_lines(row);
    if (pages.back().size() + lines.size() > room && lines.size() <= room && !pages.back().empty())
      pages.emplace_back();
    for (Cells& line : lines) {
      if (pages.back().size() == room) pages.emplace_back();
      pages.back().push_back(std::move(line));
    }
  }
  return pages;
}

// The lines blocks 1 to 4 and 6 to 8 take, with block 5's rules and headings.
int lines_around_rows(const NetTally& tally, const Ics309Options& options) {
  FormPage page;
  FormLayout layout(page);
  head(layout, tally, options);
  int head_lines = layout.line() - 1 + 3;  // the headings between their two rules
  FormLayout bottom(page);
  foot(bottom, tally, options, 1, 1);
  return head_lines + bottom.line() - 1;
}

// Blocks 1 to 4 as every page of the net shows them, laid out once for all its pages.
struct Head {
  FormPage page;
  int lines = 0;
};
Head head_of(const NetTally& tally, const Ics309Options& options) {
  Head top;
  FormLayout layout(top.page);
  head(layout, tally, options);
  top.lines = layout.line();
  return top;
}

FormPage page_of(std::vector<Cells>& rows, int room, const Head& top, const NetTally& tally,
                 const Ics309Options& options, size_t number, size_t pages) {
  FormPage page = top.page;
  FormLayout layout(page, top.lines);
  int table_top = layout.line();
  page.rules.push_back({layout.line(), 1, page_columns});
  layout.next();
  cells(layout, {headings[0], headings[1], headings[2], headings[3], headings[4], headings[5]},
        true);
  page.rules.push_back({layout.line(), 1, page_columns});
  layout.next();
  for (Cells& line : rows) cells(layout, std::move(line));
  int table_bottom = table_top + 2 + room;
  for (int bar : bars) page.bars.push_back({bar, table_top, table_bottom});
  FormLayout bottom(page, table_bottom + 1);
  foot(bottom, tally, options, number, pages);
  // The frame down both sides, from the first rule to the last.
  page.bars.push_back({1, 2, page_lines});
  page.bars.push_back({page_columns, 2, page_lines});
  return page;
}

// "0837Z" -> "08:37", which a spreadsheet reads as a time, not as the number 837.
std::string clock_time(std::string_view time) {
  if (time.size() < 4) return std::string(time);
  return std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2));
}

}  // namespace

std::vector<FormPage> ics309_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics309Options& options) {
  int around = lines_around_rows(tally, options);
  // Values as long as a typed line leave room for 30 rows; longer ones are not the program's.
  if (around + min_rows > page_lines)
    throw CommandFault(
        "the net's call, control stations, incident or preparer is too long for the form's page");
  int room = page_lines - around;
  std::vector<std::vector<Cells>> rows = paged(rows_of_net(reading), static_cast<size_t>(room));
  Head top = head_of(tally, options);
  std::vector<FormPage> pages;
  for (size_t p = 0; p < rows.size(); ++p)
    pages.push_back(page_of(rows[p], room, top, tally, options, p + 1, rows.size()));
  return pages;
}

std::string ics309_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics309Options& options) {
  return draw_pages_as_text(ics309_pages(reading, tally, options));
}

std::string ics309_csv_header() {
  return csv_row({"time", "from", "from_msg", "to", "to_msg", "message"});
}

std::string ics309_csv_rows(const netlog::NetReading& reading, const NetTally&) {
  std::string csv;
  for (const NetRow& row : rows_of_net(reading))
    csv += csv_row({clock_time(row.time), row.from, "", row.to, "", row.message});
  return csv;
}

}  // namespace commands
