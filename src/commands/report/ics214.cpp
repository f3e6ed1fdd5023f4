#include "commands/report/ics214.h"

#include <algorithm>

#include "commands/command_fault.h"
#include "commands/report/form_text.h"
#include "commands/report/net_rows.h"
#include "text/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

std::string trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return std::string(text.substr(start, text.find_last_not_of(' ') + 1 - start));
}

// A table's columns: the widths of its cells, and the column of the bar before each.
struct Table {
  std::vector<int> widths;
  std::vector<std::string> headings;
  std::vector<int> bars() const {
    std::vector<int> at{1};
    for (int width : widths) at.push_back(at.back() + width + 3);
    return at;
  }
};
const Table resources{{9, 12, 24, 22}, {"Call Sign", "Name", "Location", "State/ZIP"}};
const Table activities{{12, 61}, {"Date/Time", "Notable Activities"}};
constexpr int min_body_lines = 10;

// One line of the body, the two tables one below the other: a section's title, the rules
// around a table's headings, or one line of a row.
struct BodyLine {
  enum class Kind { title, rule, headings, cells } kind = Kind::cells;
  const Table* table = nullptr;
  std::vector<std::string> texts;
};

void section(std::vector<BodyLine>& body, const std::string& title, const Table& table,
             const std::vector<std::vector<std::string>>& rows) {
  body.push_back({BodyLine::Kind::title, &table, {title}});
  body.push_back({BodyLine::Kind::rule, &table, {}});
  body.push_back({BodyLine::Kind::headings, &table, table.headings});
  body.push_back({BodyLine::Kind::rule, &table, {}});
  for (const std::vector<std::string>& row : rows) {
    std::vector<std::vector<std::string>> parts;
    size_t height = 1;
    for (size_t c = 0; c < row.size(); ++c) {
      parts.push_back(wrap_text(row[c], static_cast<size_t>(table.widths[c])));
      height = std::max(height, parts.back().size());
    }
    for (size_t i = 0; i < height; ++i) {
      BodyLine line{BodyLine::Kind::cells, &table, std::vector<std::string>(row.size())};
      for (size_t c = 0; c < row.size(); ++c)
        if (i < parts[c].size()) line.texts[c] = parts[c][i];
      body.push_back(std::move(line));
    }
  }
}

// The stations of the net, each once with its identity as the roster left it; a net
// control station that never checked in has its callsign alone.
std::vector<std::vector<std::string>> resource_rows(const netlog::NetReading& reading,
                                                    const NetTally& tally) {
  netlog::NetState state;
  state.net = reading.net;
  for (const netlog::Event& event : reading.events) netlog::apply(state, event);
  std::vector<std::vector<std::string>> rows;
  for (const std::string& call : tally.stations) {
    std::vector<std::string> row{utf8(call), "", "", ""};
    for (int n = state.roster.count(); n >= 1; --n) {
      const netlog::RosterEntry& e = state.roster.at(n);
      if (trimmed(e.callsign) != call) continue;
      row = {utf8(call), utf8(trimmed(e.name)), utf8(trimmed(e.location)),
             utf8(trimmed(e.state_zip))};
      break;
    }
    rows.push_back(std::move(row));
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
std::vector<std::vector<std::string>> activity_rows(const netlog::NetReading& reading,
                                                    const NetTally& tally) {
  std::vector<std::vector<std::string>> rows;
  std::optional<Moment> last = tally.opened;
  for (const NetRow& row : rows_of_net(reading)) {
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

void foot(FormLayout& page, const NetTally& tally, const Ics214Options& options, size_t number,
          size_t pages) {
  page.rule();
  preparer_lines(page, "8. Prepared By: ", options.prepared_by, options.position, tally);
  page.labelled("   Date/Time: ",
                prepared_time(tally, options.prepared_utc, options.prepared_local));
  page.labelled("   Page ", std::to_string(number) + " of " + std::to_string(pages));
  page.rule();
}

int lines_of(void (*part)(FormLayout&, const NetTally&, const Ics214Options&),
             const NetTally& tally, const Ics214Options& options) {
  FormPage page;
  FormLayout layout(page);
  part(layout, tally, options);
  return layout.line() - 1;
}

// The body's lines in pages of `room`; a table that runs on to the next page gets its title
// and headings there again.
std::vector<std::vector<BodyLine>> paged(const std::vector<BodyLine>& body, size_t room) {
  std::vector<std::vector<BodyLine>> pages(1);
  const BodyLine* title = nullptr;
  for (size_t i = 0; i < body.size(); ++i) {
    const BodyLine& line = body[i];
    if (line.kind == BodyLine::Kind::title) title = &line;
    // A title keeps its rules, headings and first row with it.
    size_t keep = line.kind == BodyLine::Kind::title ? 5 : 1;
    if (pages.back().size() + keep > room) {
      pages.emplace_back();
      if (line.kind == BodyLine::Kind::cells) {
        BodyLine again = *title;
        again.texts[0] += " (continued)";
        pages.back().push_back(again);
        for (size_t h = 1; h <= 3; ++h)
          pages.back().push_back(body[static_cast<size_t>(title - body.data()) + h]);
      }
    }
    pages.back().push_back(line);
  }
  return pages;
}

FormPage page_of(const std::vector<BodyLine>& lines, int room, const NetTally& tally,
                 const Ics214Options& options, size_t number, size_t pages) {
  FormPage page;
  FormLayout layout(page);
  head(layout, tally, options);
  int body_top = layout.line();
  for (const BodyLine& line : lines) {
    std::vector<int> bars = line.table->bars();
    switch (line.kind) {
      case BodyLine::Kind::title:
        if (layout.line() > body_top) layout.rule();
        layout.text(3, line.texts[0], true);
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
  FormLayout bottom(page, body_top + room);
  foot(bottom, tally, options, number, pages);
  page.bars.push_back({1, 2, page_lines});
  page.bars.push_back({page_columns, 2, page_lines});
  return page;
}

}  // namespace

std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options) {
  int around = lines_of(head, tally, options) +
               lines_of([](FormLayout& l, const NetTally& t, const Ics214Options& o) {
                 foot(l, t, o, 1, 1);
               }, tally, options);
  if (around + min_body_lines > page_lines)
    throw CommandFault(
        "the incident, name, position or agency is too long for the form's page");
  // A title after the first has a rule above it: one line more than the body counts.
  int room = page_lines - around - 1;
  std::vector<BodyLine> body;
  section(body, "6. Resources Assigned", resources, resource_rows(reading, tally));
  section(body, "7. Activity Log", activities, activity_rows(reading, tally));
  std::vector<std::vector<BodyLine>> lines = paged(body, static_cast<size_t>(room));
  std::vector<FormPage> pages;
  for (size_t p = 0; p < lines.size(); ++p)
    pages.push_back(page_of(lines[p], room + 1, tally, options, p + 1, lines.size()));
  return pages;
}

std::string ics214_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics214Options& options) {
  return draw_pages_as_text(ics214_pages(reading, tally, options));
}

}  // namespace commands
