#include "commands/report/ics214.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "commands/command_fault.h"
#include "commands/report/form_text.h"
#include "commands/report/net_rows.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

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
  std::vector<std::string_view> texts;
};

// The rows' texts are squeezed where they stand, and the body's lines point into them.
void section(std::vector<BodyLine>& body, std::string_view title, const Table& table,
             std::vector<std::vector<std::string>>& rows) {
  body.push_back({BodyLine::Kind::title, &table, {title}});
  body.push_back({BodyLine::Kind::rule, &table, {}});
  body.push_back({BodyLine::Kind::headings, &table, table.headings});
  body.push_back({BodyLine::Kind::rule, &table, {}});
  std::vector<std::vector<std::string_view>> parts(table.widths.size());
  for (std::vector<std::string>& row : rows) {
    size_t height = 1;
    for (size_t c = 0; c < row.size(); ++c) {
      parts[c].clear();
      squeeze_blanks(row[c]);
      wrap_squeezed(row[c], static_cast<size_t>(table.widths[c]), parts[c]);
      height = std::max(height, parts[c].size());
    }
    for (size_t i = 0; i < height; ++i) {
      BodyLine& line = body.emplace_back(
          BodyLine{BodyLine::Kind::cells, &table, std::vector<std::string_view>(row.size())});
      for (size_t c = 0; c < row.size(); ++c)
        if (i < parts[c].size()) line.texts[c] = parts[c][i];
    }
  }
}

// The stations of the net, each once with its identity as the roster left it (the last
// entry of its callsign); a net control station that never checked in has its callsign alone.
std::vector<std::vector<std::string>> resource_rows(const netlog::NetState& state,
                                                    const NetTally& tally) {
  std::unordered_map<std::string_view, int> last_entry;
  for (int n = 1; n <= state.roster.count(); ++n)
    last_entry[trimmed(state.roster.at(n).callsign)] = n;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& call : tally.stations) {
    auto found = last_entry.find(call);
    if (found == last_entry.end()) {
      rows.push_back({utf8(call), "", "", ""});
      continue;
    }
    const netlog::RosterEntry& e = state.roster.at(found->second);
    rows.push_back({utf8(call), utf8(trimmed(e.name)), utf8(trimmed(e.location)),
                    utf8(trimmed(e.state_zip))});
  }
  return rows;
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
std::vector<std::vector<std::string>> activity_rows(std::span<const NetRow> net_rows,
                                                    const NetTally& tally) {
  std::vector<std::vector<std::string>> rows;
  std::optional<Moment> last = tally.opened;
  for (const NetRow& row : net_rows) {
    if (!notable(row.kind)) continue;
    std::string when = row.time;
    if (last && !row.dtg.empty()) {
      if (std::optional<Moment> at = later_moment(row.dtg, *last)) {
        last = at;
        when = two_digits(at->day) + " " +
               std::string(month_names[static_cast<size_t>(at->month - 1)]) + " " + row.time;
      }
    }
    bool passed = row.kind == NetRow::Kind::traffic_handled;
    rows.push_back({when, passed ? row.message + ", " + row.from + " TO " + row.to
                                 : row.from + ": " + row.message});
  }
  return rows;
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

// The page of the lines between the head, laid out once for the net, and the foot.
FormPage page_of(const std::vector<PageLine>& lines, int room, const Part& top,
                 const Part& bottom) {
  FormPage page = top.page;
  FormLayout layout(page, top.lines + 1);
  int body_top = layout.line();
  for (const PageLine& at : lines) {
    const BodyLine& line = *at.line;
    const std::vector<int>& bars = line.table->bars;
    switch (line.kind) {
      case BodyLine::Kind::title:
        if (layout.line() > body_top) layout.rule();
        layout.text(3, std::string(line.texts[0]) + (at.continued ? " (continued)" : ""), true);
        layout.next();
        break;
      case BodyLine::Kind::rule:
        for (int bar : bars) page.bars.push_back({bar, layout.line(), layout.line()});
        layout.rule();
        break;
      case BodyLine::Kind::headings:
        layout.cells(bars, line.texts, true);
        break;
      case BodyLine::Kind::cells:
        layout.cells(bars, line.texts);
        break;
    }
  }
  place(page, bottom.page, body_top + room - 1);
  page.bars.push_back({1, 2, page_lines});
  page.bars.push_back({page_columns, 2, page_lines});
  return page;
}

}  // namespace

std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options) {
  NetRows rows;
  return ics214_pages(reading, tally, options, rows);
}

std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options, NetRows& net_rows) {
  Part top = part_of([&](FormLayout& l) { head(l, tally, options); });
  auto foot_of = [&](const std::string& number) {
    return part_of([&](FormLayout& l) { foot(l, tally, options, number); });
  };
  int around = top.lines + foot_of("").lines;
  if (around + min_body_lines > page_lines)
    throw CommandFault(
        "the incident, name, position or agency is too long for the form's page");
  // A title after the first has a rule above it: one line more than the body counts.
  int room = page_lines - around - 1;
  std::span<NetRow> rows = net_rows.rows_of(reading);
  std::vector<std::vector<std::string>> stations = resource_rows(net_rows.state(), tally);
  std::vector<std::vector<std::string>> activity = activity_rows(rows, tally);
  std::vector<BodyLine> body;
  section(body, "6. Resources Assigned", resources, stations);
  section(body, "7. Activity Log", activities, activity);
  std::vector<std::vector<PageLine>> lines = paged(body, static_cast<size_t>(room));
  std::vector<FormPage> pages;
  for (size_t p = 0; p < lines.size(); ++p)
    pages.push_back(page_of(lines[p], room + 1, top,
                            foot_of(std::to_string(p + 1) + " of " + std::to_string(lines.size()))));
  return pages;
}

std::string ics214_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics214Options& options) {
  return draw_pages_as_text(ics214_pages(reading, tally, options));
}

}  // namespace commands
