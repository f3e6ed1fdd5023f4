#include "commands/report/ics214.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>

#include "commands/command_fault.h"
#include "commands/report/form_text.h"
#include "commands/report/net_rows.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string_view trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

// A table's columns: the widths of its cells, and the column of the bar before each.
struct Table {
  Table(std::vector<int> cell_widths, std::vector<std::string_view> cell_headings)
      : widths(std::move(cell_widths)), headings(std::move(cell_headings)), bars{1} {
    for (int width : widths) bars.push_back(bars.back() + width + 3);
  }
  std::vector<int> widths;
  std::vector<std::string_view> headings;
  std::vector<int> bars;
};
const Table resources{{9, 12, 24, 22}, {"Call Sign", "Name", "Location", "State/ZIP"}};
const Table activities{{12, 61}, {"Date/Time", "Notable Activities"}};
constexpr int min_body_lines = 10;

// One line of the body, the two tables one below the other: a section's title, the rules
// around a table's headings, or one line of a row; its texts are parts of the rows' own.
struct BodyLine {
  enum class Kind { title, rule, headings, cells } kind = Kind::cells;
  const Table* table = nullptr;
  std::array<std::string_view, 4> cells{};  // as many as the table has columns
  std::span<const std::string_view> texts() const {
    return std::span(cells).first(kind == Kind::title ? 1 : table->widths.size());
  }
};

// The rows' texts are squeezed where they stand, and the body's lines point into them.
void section(std::vector<BodyLine>& body, std::string_view title, const Table& table,
             std::span<std::vector<std::string>> rows) {
  body.push_back({BodyLine::Kind::title, &table, {title}});
  body.push_back({BodyLine::Kind::rule, &table, {}});
  BodyLine& headings = body.emplace_back(BodyLine{BodyLine::Kind::headings, &table, {}});
  std::copy(table.headings.begin(), table.headings.end(), headings.cells.begin());
  body.push_back({BodyLine::Kind::rule, &table, {}});
  std::array<std::vector<std::string_view>, 4> parts;
  for (std::vector<std::string>& row : rows) {
    size_t height = 1;
    for (size_t c = 0; c < row.size(); ++c) {
      parts[c].clear();
      squeeze_blanks(row[c]);
      wrap_squeezed(row[c], static_cast<size_t>(table.widths[c]), parts[c]);
      height = std::max(height, parts[c].size());
    }
    for (size_t i = 0; i < height; ++i) {
      BodyLine& line = body.emplace_back(BodyLine{BodyLine::Kind::cells, &table, {}});
      for (size_t c = 0; c < row.size(); ++c)
        if (i < parts[c].size()) line.cells[c] = parts[c][i];
    }
  }
}

// A table's rows made net after net in the room the rows before left.
class TableRows {
 public:
  void clear() { used_ = 0; }
  // The next row of `cells` cells, each empty.
  std::vector<std::string>& next(size_t cells) {
    if (used_ == rows_.size()) rows_.emplace_back();
    std::vector<std::string>& row = rows_[used_++];
    row.resize(cells);
    for (std::string& cell : row) cell.clear();
    return row;
  }
  std::span<std::vector<std::string>> rows() { return std::span(rows_).first(used_); }

 private:
  std::vector<std::vector<std::string>> rows_;
  size_t used_ = 0;
};

void add_utf8(std::string& cell, std::string_view bytes) {
  console::append_cp437_as_utf8(cell, bytes);
}

// The stations of the net, each once with its identity as the roster left it (the last
// entry of its callsign); a net control station that never checked in has its callsign alone.
void resource_rows(const netlog::NetState& state, const NetTally& tally, TableRows& rows,
                   std::unordered_map<std::string_view, int>& last_entry) {
  last_entry.clear();
  for (int n = 1; n <= state.roster.count(); ++n)
    last_entry[trimmed(state.roster.at(n).callsign)] = n;
  rows.clear();
  for (const std::string& call : tally.stations) {
    std::vector<std::string>& row = rows.next(4);
    add_utf8(row[0], call);
    auto found = last_entry.find(call);
    if (found == last_entry.end()) continue;
    const netlog::RosterEntry& e = state.roster.at(found->second);
    add_utf8(row[1], trimmed(e.name));
    add_utf8(row[2], trimmed(e.location));
    add_utf8(row[3], trimmed(e.state_zip));
  }
}

bool notable(NetRow::Kind kind) {
  switch (kind) {
    case NetRow::Kind::opened:
    case NetRow::Kind::traffic_handled:
    case NetRow::Kind::station_closed:
    case NetRow::Kind::closed:
    case NetRow::Kind::net_notice:
    case NetRow::Kind::ncs_changed:
      return true;
    case NetRow::Kind::check_in:
    case NetRow::Kind::traffic_added:
    case NetRow::Kind::comment:
    case NetRow::Kind::corrected:
      return false;
  }
  return false;
}

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "10 DEC 2330Z": each event's date counted on from the opening's.
void activity_rows(std::span<const NetRow> net_rows, const NetTally& tally, TableRows& rows) {
  rows.clear();
  std::optional<Moment> last = tally.opened;
  for (const NetRow& row : net_rows) {
    if (!notable(row.kind)) continue;
    std::vector<std::string>& cells = rows.next(2);
    std::string& when = cells[0];
    when = row.time;
    if (last && !row.dtg.empty()) {
      if (std::optional<Moment> at = later_moment(row.dtg, *last)) {
        last = at;
        when.assign(two_digits(at->day))
            .append(" ")
            .append(month_names[static_cast<size_t>(at->month - 1)])
            .append(" ")
            .append(row.time);
      }
    }
    if (row.kind == NetRow::Kind::traffic_handled) {
      cells[1].append(row.message).append(", ").append(row.from).append(" TO ").append(row.to);
    } else {
      cells[1].append(row.from).append(": ").append(row.message);
    }
  }
}

void head(FormLayout& page, const NetTally& tally, const Ics214Options& options) {
  page.text(1, "ACTIVITY LOG", true);
  page.text(page_columns - 6, "ICS 214", true);
  page.next();
  page.rule();
  page.labelled("1. Incident Name: ", options.incident);
  page.labelled("2. Operational Period: ", operational_period(tally));
  std::string name = options.prepared_by.empty() ? last_net_control(tally) : options.prepared_by;
  page.labelled("3. Name: ", name);
  page.labelled("4. ICS Position: ", options.position);
  page.labelled("5. Home Agency (and Unit): ", options.agency);
  page.rule();
}

// Blocks 8 on, the page's number last.
void foot(FormLayout& page, const NetTally& tally, const Ics214Options& options,
          const std::string& number) {
  page.rule();
  preparer_lines(page, "8. Prepared By: ", options.prepared_by, options.position, tally);
  page.labelled("   Date/Time: ",
                prepared_time(tally, options.prepared_utc, options.prepared_local));
  page.labelled("   Page ", number);
  page.rule();
}

// The head or the foot laid out from a first line of its own.
struct Part {
  FormPage page;
  int lines = 0;
};
template <class Lay>
Part part_of(Lay&& lay) {
  Part part;
  FormLayout layout(part.page);
  lay(layout);
  part.lines = layout.line() - 1;
  return part;
}

// A line of a page: one of the body's, or a table's title again where the table runs on.
struct PageLine {
  const BodyLine* line;
  bool continued = false;
};

// The body's lines in pages of `room`; a table that runs on to the next page gets its title
// and headings there again.
std::vector<std::vector<PageLine>> paged(const std::vector<BodyLine>& body, size_t room) {
  std::vector<std::vector<PageLine>> pages(1);
  const BodyLine* title = nullptr;
  for (const BodyLine& line : body) {
    if (line.kind == BodyLine::Kind::title) title = &line;
    // A title keeps its rules, headings and first row with it.
    size_t keep = line.kind == BodyLine::Kind::title ? 5 : 1;
    if (pages.back().size() + keep > room) {
      pages.emplace_back();
      if (line.kind == BodyLine::Kind::cells) {
        pages.back().push_back({title, true});
        for (size_t h = 1; h <= 3; ++h) pages.back().push_back({title + h});
      }
    }
    pages.back().push_back({&line});
  }
  return pages;
}

// The body's rules, bars and texts put on a page laid out for paper, or on the page its
// pages share.
struct IntoPage {
  FormPage& page;
  void rule(const PageRule& r) { page.rules.push_back(r); }
  void bar(const PageBar& b) { page.bars.push_back(b); }
  void text(int line, int column, std::string_view text, bool label) {
    page.texts.push_back({line, column, std::string(text), label});
  }
};
struct OntoShared {
  SharedPageDrawing& drawing;
  void rule(const PageRule& r) { drawing.rule(r); }
  void bar(const PageBar& b) { drawing.bar(b); }
  void text(int line, int column, std::string_view text, bool) {
    drawing.text(line, column, text);
  }
};

// A page's lines of the body from its first line on; `continued` holds a title that runs on.
template <class Page>
void body_of(Page& page, const std::vector<PageLine>& lines, int body_top,
             std::string& continued) {
  int at = body_top;
  for (const PageLine& page_line : lines) {
    const BodyLine& line = *page_line.line;
    const std::vector<int>& bars = line.table->bars;
    switch (line.kind) {
      case BodyLine::Kind::title: {
        if (at > body_top) page.rule({at++, 1, page_columns});
        std::string_view title = line.cells[0];
        if (page_line.continued) title = continued.assign(title).append(" (continued)");
        page.text(at++, 3, title, true);
        break;
      }
      case BodyLine::Kind::rule:
        for (int bar : bars) page.bar({bar, at, at});
        page.rule({at++, 1, page_columns});
        break;
      case BodyLine::Kind::headings:
      case BodyLine::Kind::cells: {
        std::span<const std::string_view> texts = line.texts();
        for (size_t i = 0; i < texts.size(); ++i)
          if (!texts[i].empty())
            page.text(at, bars[i] + 2, texts[i], line.kind == BodyLine::Kind::headings);
        for (int bar : bars) page.bar({bar, at, at});
        ++at;
        break;
      }
    }
  }
}

// A net's form laid out: the head and foot (its page's number blank), and the body's lines
// in pages, parts of the rows' texts that the room holds.
struct Laid {
  Part top, bottom;
  int body_top = 0, foot_at = 0;  // the lines the body and the foot begin on
  std::vector<std::vector<PageLine>> pages;
};

}  // namespace

struct Ics214Room::Tables {
  TableRows stations, activity;
  std::unordered_map<std::string_view, int> last_entry;
  std::vector<BodyLine> body;
};

Ics214Room::Ics214Room() : tables(std::make_unique<Tables>()) {}
Ics214Room::~Ics214Room() = default;

namespace {

void lay_out(Laid& laid, const netlog::NetReading& reading, const NetTally& tally,
             const Ics214Options& options, Ics214Room& room) {
  laid.top = part_of([&](FormLayout& l) { head(l, tally, options); });
  laid.bottom = part_of([&](FormLayout& l) { foot(l, tally, options, ""); });
  int around = laid.top.lines + laid.bottom.lines;
  if (around + min_body_lines > page_lines)
    throw CommandFault(
        "the incident, name, position or agency is too long for the form's page");
  // A title after the first has a rule above it: one line more than the body counts.
  int body_room = page_lines - around - 1;
  laid.body_top = laid.top.lines + 1;
  laid.foot_at = laid.body_top + body_room + 1;
  std::span<NetRow> rows = room.rows.rows_of(reading);
  Ics214Room::Tables& tables = *room.tables;
  resource_rows(room.rows.state(), tally, tables.stations, tables.last_entry);
  activity_rows(rows, tally, tables.activity);
  tables.body.clear();
  section(tables.body, "6. Resources Assigned", resources, tables.stations.rows());
  section(tables.body, "7. Activity Log", activities, tables.activity.rows());
  laid.pages = paged(tables.body, static_cast<size_t>(body_room));
}

std::string page_number(size_t number, size_t pages) {
  return std::to_string(number) + " of " + std::to_string(pages);
}

// The frame down both sides, from the first rule to the last.
void frame(FormPage& page) {
  page.bars.push_back({1, 2, page_lines});
  page.bars.push_back({page_columns, 2, page_lines});
}

}  // namespace

std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options) {
  Ics214Room room;
  return ics214_pages(reading, tally, options, room);
}

std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options, Ics214Room& room) {
  Laid laid;
  lay_out(laid, reading, tally, options, room);
  std::vector<FormPage> pages(laid.pages.size());
  std::string continued;
  for (size_t p = 0; p < pages.size(); ++p) {
    pages[p] = laid.top.page;
    IntoPage into{pages[p]};
    body_of(into, laid.pages[p], laid.body_top, continued);
    // The foot's last text is the page's number.
    laid.bottom.page.texts.back().text = page_number(p + 1, pages.size());
    place(pages[p], laid.bottom.page, laid.foot_at - 1);
    frame(pages[p]);
  }
  return pages;
}

void ics214_text(const netlog::NetReading& reading, const NetTally& tally,
                 const Ics214Options& options, Ics214Room& room, std::string& out) {
  Laid laid;
  lay_out(laid, reading, tally, options, room);
  FormPage shared = laid.top.page;
  place(shared, laid.bottom.page, laid.foot_at - 1);
  frame(shared);
  const PageText& number = laid.bottom.page.texts.back();
  SharedPageDrawing drawing(shared);
  OntoShared onto{drawing};
  std::string continued;
  for (size_t p = 0; p < laid.pages.size(); ++p) {
    if (p > 0) out += '\f';
    body_of(onto, laid.pages[p], laid.body_top, continued);
    std::string numbered = page_number(p + 1, laid.pages.size());
    drawing.text(number.line + laid.foot_at - 1, number.column, numbered);
    drawing.draw(out);
  }
}

std::string ics214_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics214Options& options) {
  std::string text;
  Ics214Room room;
  ics214_text(reading, tally, options, room, text);
  return text;
}

}  // namespace commands
