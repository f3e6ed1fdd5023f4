#include "commands/csv.h"

#include <gtest/gtest.h>

namespace commands {
namespace {

using Rows = std::vector<std::pair<int, std::vector<std::string>>>;

// Turns each CsvRow into a pair, because CsvRow has no comparison of its own and pairs of vectors
// can be compared and printed by the test library.
Rows rows_of(std::string_view text) {
  Rows rows;
  for (const CsvRow& row : read_csv(text)) rows.emplace_back(row.line, row.fields);
  return rows;
}

TEST(Csv, ReadsFieldsAsRfc4180HasThemWithTheLineEachRowBeginsOn) {
  struct Case {
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
      {"a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},  // LF ends, no end at the end
      {" a , b ,\r\n", {{1, {" a ", " b ", ""}}}},       // blanks are data
      {"\"x, y\",\"say \"\"hi\"\"\"\r\n", {{1, {"x, y", "say \"hi\""}}}},
      {"\"two\r\nlines\",z\r\nnext\r\n", {{1, {"two\r\nlines", "z"}}, {3, {"next"}}}},
      {"a\r\n\r\n\nb\r\n", {{1, {"a"}}, {4, {"b"}}}},  // empty lines are skipped
      {",\r\n", {{1, {"", ""}}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows_of(c.text), c.rows) << c.text;
}

TEST(Csv, MalformedTextNamesTheLineWhereReadingStopped) {
  struct Case {
    std::string text;
    int line;
    std::string why;
  };
  const std::string quote_inside = "a quote inside an unquoted field or text after a closing quote";
  const Case cases[] = {
      {"a,b\r\nab\"c,d\r\n", 2, quote_inside},
      {"a\r\n\"quoted\"x,y\r\n", 2, quote_inside},
      {"a\r\nb\r\n\"never closed,\r\nstill\r\n", 3, "a quoted field has no closing quote"},
  };
  for (const Case& c : cases) {
    try {
      read_csv(c.text);
      // Records the failure without leaving the loop, so the other cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const CsvError& error) {
      EXPECT_EQ(error.line, c.line) << c.text;
      EXPECT_EQ(error.what(), c.why) << c.text;
    }
  }
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(csv_row({"W1ABC", "", "NEW YORK"}), "W1ABC,,NEW YORK\r\n");
  EXPECT_EQ(csv_row({"A,B", "say \"hi\"", " lead", "two\nlines"}),
            "\"A,B\",\"say \"\"hi\"\"\",\" lead\",\"two\nlines\"\r\n");
}

// A cell a spreadsheet would run as a formula is written behind a "'"; taking the guard off
// gives back every text, one that begins with "'" itself too.
TEST(Csv, CellsThatReadAsFormulasAreGuarded) {
  struct Case {
    std::string text, cell;
  };
  const Case cases[] = {
      {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
      {"+1", "'+1"},
      {"-2", "'-2"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTAB", "'\tTAB"},
      {"\rCR", "'\rCR"},
      {"'=X", "''=X"},  // a text that begins with the guard itself
      {"''", "''"},
      {"'TIS", "'TIS"},
      {"A=B", "A=B"},
      {" =X", " =X"},
      {"", ""},
      {"=A ", "'=A "},  // guarded, then quoted for its last blank
      {"-1,2", "'-1,2"},
      {"=\"Q\"", "'=\"Q\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guarded_cell(c.text), c.cell) << c.text;
    EXPECT_EQ(unguarded_cell(c.cell), c.text) << c.cell;
    // A row writes each cell at once, as the guarded cell made a field.
    EXPECT_EQ(csv_row({c.text, "X"}), csv_field(c.cell) + ",X\r\n") << c.text;
  }
  EXPECT_EQ(csv_row({"=1+2", "-", "OK"}), "'=1+2,'-,OK\r\n");
}

}  // namespace
}  // namespace commands
