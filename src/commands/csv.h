// CSV text as RFC 4180 has it: rows of fields separated by commas, fields with commas,
// quotes or line ends between double quotes, a quote inside one doubled. Reading is done
// by libcsv in its strict mode; every row keeps the line it began on, for messages.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

struct CsvRow {
  int line = 0;  // the line of the text the row begins on, from 1
  std::vector<std::string> fields;
};

// A text that is not well-formed CSV: the line where reading stopped, and why.
struct CsvError : std::runtime_error {
  CsvError(int line, const std::string& why) : std::runtime_error(why), line(line) {}
  int line;
};

// The rows of the text; empty lines are skipped. Blanks are part of a field.
std::vector<CsvRow> read_csv(std::string_view text);

// The value as a CSV field: quoted when it holds a comma, a quote, a line end or a blank
// at its start or end (which spreadsheets might drop), else as it is.
std::string csv_field(std::string_view value);

// A text as a spreadsheet's cell: one that begins with "=", "+", "-", "@", a tab or a CR
// would be run as a formula, so it gets a leading "'" (as does one whose run of "'" comes
// before such a character, so that taking the guard off again gives every text back).
std::string guarded_cell(std::string_view text);
// The text of a cell written by guarded_cell: its one guarding "'" taken off.
std::string unguarded_cell(std::string_view cell);

// The fields as one CSV row ended by CR LF, each a guarded cell.
std::string csv_row(const std::vector<std::string>& fields);
// The same row appended to `out`.
void append_csv_row(std::string& out, std::initializer_list<std::string_view> fields);

}  // namespace commands
