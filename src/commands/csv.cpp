#include "commands/csv.h"

#include <csv.h>

namespace commands {
namespace {

struct Collector {
  std::vector<CsvRow> rows;
  std::vector<std::string> fields;
  int start_line = 0;  // 0 until the line a row begins on is known
};

void end_field(void* text, size_t length, void* data) {
  auto* collector = static_cast<Collector*>(data);
  if (text == nullptr)
    collector->fields.emplace_back();
  else
    collector->fields.emplace_back(static_cast<const char*>(text), length);
}

void end_row(int, void* data) {
  auto* collector = static_cast<Collector*>(data);
  collector->rows.push_back({collector->start_line, std::move(collector->fields)});
  collector->fields.clear();
  collector->start_line = 0;
}

// Blanks and tabs are data: libcsv would otherwise trim them from unquoted fields.
int no_blank_is_space(unsigned char) { return 0; }

bool is_empty_line(std::string_view line) { return line == "\n" || line == "\r\n"; }

// The parser with its buffers; freed on every way out.
class Parser {
 public:
  Parser() {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) throw std::bad_alloc();
    csv_set_space_func(&parser_, no_blank_is_space);
  }
  ~Parser() { csv_free(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  csv_parser* get() { return &parser_; }

 private:
  csv_parser parser_{};
};

}  // namespace

std::vector<CsvRow> read_csv(std::string_view text) {
  Parser parser;
  Collector collector;
  // Fed one line at a time, so that the line a row begins or fails on is known.
  int line = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view piece = text.substr(at, end - at);
    ++line;
    if (collector.start_line == 0 && !is_empty_line(piece)) collector.start_line = line;
    if (csv_parse(parser.get(), piece.data(), piece.size(), end_field, end_row, &collector) !=
        piece.size()) {
      if (csv_error(parser.get()) == CSV_EPARSE)
        throw CsvError(line, "a quote inside an unquoted field or text after a closing quote");
      throw std::bad_alloc();
    }
    at = end;
  }
  if (csv_fini(parser.get(), end_field, end_row, &collector) != 0)
    throw CsvError(collector.start_line, "a quoted field has no closing quote");
  return std::move(collector.rows);
}

std::string csv_field(std::string_view value) {
  bool quoted = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quoted) return std::string(value);
  std::string field = "\"";
  for (char c : value) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

namespace {

// A cell whose first character, after any run of "'", a spreadsheet takes for a formula.
bool formula_like(std::string_view text) {
  size_t at = text.find_first_not_of('\'');
  return at != std::string_view::npos && std::string_view("=+-@\t\r").find(text[at]) !=
                                             std::string_view::npos;
}

}  // namespace

std::string guarded_cell(std::string_view text) {
  return formula_like(text) ? "'" + std::string(text) : std::string(text);
}

std::string unguarded_cell(std::string_view cell) {
  if (!cell.empty() && cell.front() == '\'' && formula_like(cell.substr(1)))
    cell.remove_prefix(1);
  return std::string(cell);
}

namespace {

// csv_field(guarded_cell(text)) appended, without building either.
void append_csv_cell(std::string& out, std::string_view text) {
  bool guard = formula_like(text);  // a text to guard begins with no blank
  bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (quoted) out += '"';
  if (guard) out += '\'';
  if (!quoted) {
    out.append(text);
    return;
  }
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

template <class Fields>
void append_row(std::string& out, const Fields& fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) out += ',';
    first = false;
    append_csv_cell(out, field);
  }
  out += "\r\n";
}

}  // namespace

std::string csv_row(const std::vector<std::string>& fields) {
  std::string row;
  append_row(row, fields);
  return row;
}

void append_csv_row(std::string& out, std::initializer_list<std::string_view> fields) {
  append_row(out, fields);
}

}  // namespace commands
