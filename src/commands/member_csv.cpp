#include "commands/member_csv.h"

#include <array>
#include <map>

#include "commands/command_fault.h"
#include "commands/csv.h"
#include "commands/trim.h"
#include "members/member_file.h"
#include "platform/disk.h"
#include "text/cp437.h"

namespace commands {
namespace {

using members::FieldLayout;
using members::MemberRecord;

// The pointer to member lets one loop read or fill whichever field of a MemberRecord the column
// stands for.
struct Column {
  std::string_view name;
  FieldLayout layout;
  std::string MemberRecord::*field;
};

// The order is that of the CSV row and must agree with member_csv_header. The callsign has to stay
// first, since callsign_value and member_of take it from index 0 and treat it apart from the rest.
const std::array<Column, 4> columns = {{
    {"callsign", members::callsign_field, &MemberRecord::callsign},
    {"name", members::name_field, &MemberRecord::name},
    {"location", members::location_field, &MemberRecord::location},
    {"state_zip", members::state_zip_field, &MemberRecord::state_zip},
}};

// Text of nothing but blanks gives an empty string. Only the space character is looked for at the
// start, so a leading tab stays.
std::string trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string()
                                         : without_trailing_blanks(text.substr(start));
}

// Touches only a to z, whatever the locale, so the accented letters of the PC character set keep
// their bytes.
std::string upper_case(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

bool is_callsign_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

// A row a spreadsheet writes for cells that were only formatted: no member, nothing lost.
bool is_blank_row(const CsvRow& row) {
  for (const std::string& field : row.fields)
    if (field.find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

std::string lower_case(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

}  // namespace

TypedCallsign typed_callsign(const std::string& text) {
  TypedCallsign typed;
  std::optional<std::string> bytes = console::utf8_to_cp437(text, typed.fault);
  if (!bytes) return typed;
  typed.callsign = upper_case(trimmed(*bytes));
  const std::string& callsign = typed.callsign;
  size_t width = members::callsign_field.width;
  if (callsign.empty()) {
    typed.fault = "empty; every member needs a callsign";
  } else if (callsign.size() > width) {
    typed.fault = std::to_string(callsign.size()) + " characters; the field holds " +
                  std::to_string(width);
  }
  for (size_t i = 0; i < callsign.size() && typed.fault.empty(); ++i) {
    if (is_callsign_character(callsign[i])) continue;
    std::string what = callsign[i] == ' '
                           ? std::string("a blank")
                           : "\"" + console::cp437_to_utf8(callsign.substr(i, 1)) + "\"";
    typed.fault = console::cp437_to_utf8(callsign) + " holds " + what + " as character " +
                  std::to_string(i + 1) + "; a callsign holds only letters, digits and /";
  }
  return typed;
}

namespace {

// Builds the faults, each beginning with the CSV's name and the line. Both methods are marked
// noreturn, so callers can go on as if the check had passed, and rows_of needs no return after its
// catch.
class Refuser {
 public:
  explicit Refuser(std::string_view csv_name) : csv_name_(csv_name) {}
  [[noreturn]] void line(int line, const std::string& why) const {
    throw CommandFault(csv_name_ + " line " + std::to_string(line) + ": " + why);
  }
  [[noreturn]] void field(int line, std::string_view field, const std::string& why) const {
    throw CommandFault(csv_name_ + " line " + std::to_string(line) + ", field " +
                       std::string(field) + ": " + why);
  }

 private:
  std::string csv_name_;
};

// Case and surrounding blanks in the header names do not count: "CALLSIGN, Name
// ,LOCATION,State_ZIP" is joined again as callsign,name,location,state_zip and matches.
void check_header(const std::vector<CsvRow>& rows, const Refuser& refuse) {
  std::string wanted = "the first row must be the header " + std::string(member_csv_header);
  if (rows.empty()) refuse.line(1, wanted);
  std::string header;
  for (const std::string& name : rows.front().fields) {
    if (!header.empty()) header += ',';
    header += lower_case(trimmed(name));
  }
  if (header != member_csv_header) refuse.line(rows.front().line, wanted);
}

// One CSV value in the PC character set; refused when a character has no form there.
std::string pc_bytes(const std::string& text, const Column& column, int line,
                     const Refuser& refuse) {
  std::string fault;
  std::optional<std::string> bytes = console::utf8_to_cp437(text, fault);
  if (!bytes) refuse.field(line, column.name, fault);
  return *bytes;
}

// Expects the value already in the PC character set, where each character is one byte, so size()
// counts characters. Measured in UTF-8, an accented letter would count twice.
void check_width(const std::string& value, const Column& column, int line, const Refuser& refuse) {
  if (value.size() > column.layout.width) {
    refuse.field(line, column.name,
                 std::to_string(value.size()) + " characters; the field holds " +
                     std::to_string(column.layout.width));
  }
}

// One CSV value as the bytes of its field, blank fill left off; refused when it does not fit.
std::string field_value(const std::string& text, const Column& column, int line,
                        const Refuser& refuse) {
  // Blanks at the end go before the width is measured: "JOHNATHANX" with three blanks behind it
  // fits the ten of the name field. Blanks at the start are kept and do count.
  std::string value = without_trailing_blanks(pc_bytes(text, column, line, refuse));
  check_width(value, column, line, refuse);
  return value;
}

std::string callsign_value(const std::string& text, int line, const Refuser& refuse) {
  TypedCallsign typed = typed_callsign(text);
  if (!typed.fault.empty()) refuse.field(line, columns[0].name, typed.fault);
  return typed.callsign;
}

void check_callsign(const std::string& callsign, int line, std::map<std::string, int>& seen,
                    const Refuser& refuse) {
  // The markers and the keys of seen are compared at full field width, the way callsigns stand in
  // the file. The width must have been checked before this.
  std::string filled = members::fit_to_width(callsign, members::callsign_field.width);
  if (filled == members::end_marker)
    refuse.field(line, "callsign", "ZZZZEND marks the end of a member file; no member may have it");
  if (filled == members::deleted_marker)
    refuse.field(line, "callsign", "XXXXXXX marks a deleted member; no member may have it");
  // emplace leaves an existing entry alone, so earlier still holds the line where the callsign
  // first stood, and that is the line the message gives.
  auto [earlier, is_new] = seen.emplace(filled, line);
  if (!is_new) {
    refuse.field(line, "callsign",
                 console::cp437_to_utf8(callsign) + " repeats the callsign of line " +
                     std::to_string(earlier->second) + "; the program could only reach the first");
  }
}

// Order matters here: the number of fields is checked before any is indexed, and the callsign's
// form before it is looked up among those seen.
MemberRecord member_of(const CsvRow& row, std::map<std::string, int>& seen, const Refuser& refuse,
                       int& callsigns_changed) {
  if (row.fields.size() != columns.size()) {
    refuse.line(row.line, std::to_string(row.fields.size()) + " fields; a row needs 4 (" +
                              std::string(member_csv_header) + ")");
  }
  MemberRecord member;
  member.callsign = callsign_value(row.fields[0], row.line, refuse);
  // Blanks behind it are the field's fill either way; only other changes are counted.
  if (member.callsign !=
      without_trailing_blanks(pc_bytes(row.fields[0], columns[0], row.line, refuse)))
    ++callsigns_changed;
  // Starts at 1 because the callsign has its own rules and is already stored.
  for (size_t i = 1; i < columns.size(); ++i)
    member.*columns[i].field = field_value(row.fields[i], columns[i], row.line, refuse);
  check_callsign(member.callsign, row.line, seen, refuse);
  return member;
}

std::vector<CsvRow> rows_of(std::string_view csv, const Refuser& refuse) {
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (csv.substr(0, byte_order_mark.size()) == byte_order_mark)
    csv.remove_prefix(byte_order_mark.size());
  try {
    std::vector<CsvRow> rows = read_csv(csv);
    // An exported cell that would read as a formula carries a guarding "'".
    for (CsvRow& row : rows)
      for (std::string& field : row.fields) field = unguarded_cell(field);
    return rows;
  } catch (const CsvError& error) {
    refuse.line(error.line, std::string("malformed CSV: ") + error.what());
  }
}

}  // namespace

// Returns at the end record, so whatever lies behind it is not read as members. Running out of the
// scan limit without meeting one is the only way to the fault at the bottom.
std::string members_to_csv(std::string_view member_file, std::string_view file_name) {
  console::RecordImage image{std::string(member_file), members::record_length};
  members::MemberFile records(image);
  std::string csv = std::string(member_csv_header) + "\r\n";
  for (int n = 1; n <= members::member_scan_limit; ++n) {
    MemberRecord member = records.read_member_record(n);
    if (members::is_end_record(member)) return csv;
    std::vector<std::string> fields;
    for (const Column& column : columns)
      fields.push_back(console::cp437_to_utf8(without_trailing_blanks(member.*column.field)));
    csv += csv_row(fields);
  }
  throw CommandFault(std::string(file_name) +
                     ": no end record among the first 51 records (END-OF-FILE NOT DETECTED)");
}

std::string members_from_csv(std::string_view csv, std::string_view csv_name,
                             int* callsigns_changed) {
  Refuser refuse(csv_name);
  std::vector<CsvRow> rows = rows_of(csv, refuse);
  check_header(rows, refuse);
  console::RecordImage image{std::string(), members::record_length};
  members::MemberFile records(image);
  std::map<std::string, int> seen;
  long written = 0;
  int changed = 0;
  // Row 0 is the header. Blank rows are passed over before anything is checked, so they need not
  // have four fields and do not count towards the limit.
  for (size_t i = 1; i < rows.size(); ++i) {
    if (is_blank_row(rows[i])) continue;
    // Tested before the write, so the fault names the line of the first member too many; a full
    // file followed by blank rows still passes.
    if (written == members::max_members) {
      refuse.line(rows[i].line, "a member file holds at most " +
                                    std::to_string(members::max_members) + " members");
    }
    records.write_member_record(++written, member_of(rows[i], seen, refuse, changed));
  }
  // Goes directly behind the last member; with no members it is record 1, and the file holds
  // nothing else.
  records.write_end_record(written + 1);
  // Set only once every row has been accepted; after a fault the caller's variable is as it was.
  if (callsigns_changed) *callsigns_changed = changed;
  return image.bytes();
}

}  // namespace commands
