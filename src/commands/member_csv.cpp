#include "commands/member_csv.h"

#include <array>
#include <map>

#include "commands/command_fault.h"
#include "commands/csv.h"
#include "commands/trim.h"
#include "console/cp437.h"
#include "console/disk.h"
#include "members/member_file.h"

namespace commands {
namespace {

using members::FieldLayout;
using members::MemberRecord;

struct Column {
  std::string_view name;
  FieldLayout layout;
  std::string MemberRecord::*field;
};

const std::array<Column, 4> columns = {{
    {"callsign", members::callsign_field, &MemberRecord::callsign},
    {"name", members::name_field, &MemberRecord::name},
    {"location", members::location_field, &MemberRecord::location},
    {"state_zip", members::state_zip_field, &MemberRecord::state_zip},
}};

std::string trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string()
                                         : without_trailing_blanks(text.substr(start));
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

// One CSV value as the bytes of its field, blank fill left off; refused when it does not fit.
std::string field_value(const std::string& text, const Column& column, int line,
                        const Refuser& refuse) {
  std::string fault;
  std::optional<std::string> bytes = console::utf8_to_cp437(text, fault);
  if (!bytes) refuse.field(line, column.name, fault);
  std::string value = without_trailing_blanks(*bytes);
  if (value.size() > column.layout.width) {
    refuse.field(line, column.name,
                 std::to_string(value.size()) + " characters; the field holds " +
                     std::to_string(column.layout.width));
  }
  return value;
}

void check_callsign(const std::string& callsign, int line, std::map<std::string, int>& seen,
                    const Refuser& refuse) {
  if (callsign.empty()) refuse.field(line, "callsign", "empty; every member needs a callsign");
  std::string filled = members::fit_to_width(callsign, members::callsign_field.width);
  if (filled == members::end_marker)
    refuse.field(line, "callsign", "ZZZZEND marks the end of a member file; no member may have it");
  if (filled == members::deleted_marker)
    refuse.field(line, "callsign", "XXXXXXX marks a deleted member; no member may have it");
  auto [earlier, is_new] = seen.emplace(filled, line);
  if (!is_new) {
    refuse.field(line, "callsign",
                 console::cp437_to_utf8(callsign) + " repeats the callsign of line " +
                     std::to_string(earlier->second) + "; the program could only reach the first");
  }
}

MemberRecord member_of(const CsvRow& row, std::map<std::string, int>& seen, const Refuser& refuse) {
  if (row.fields.size() != columns.size()) {
    refuse.line(row.line, std::to_string(row.fields.size()) + " fields; a row needs 4 (" +
                              std::string(member_csv_header) + ")");
  }
  MemberRecord member;
  for (size_t i = 0; i < columns.size(); ++i)
    member.*columns[i].field = field_value(row.fields[i], columns[i], row.line, refuse);
  check_callsign(member.callsign, row.line, seen, refuse);
  return member;
}

std::vector<CsvRow> rows_of(std::string_view csv, const Refuser& refuse) {
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  if (csv.substr(0, byte_order_mark.size()) == byte_order_mark)
    csv.remove_prefix(byte_order_mark.size());
  try {
    return read_csv(csv);
  } catch (const CsvError& error) {
    refuse.line(error.line, std::string("malformed CSV: ") + error.what());
  }
}

}  // namespace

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

std::string members_from_csv(std::string_view csv, std::string_view csv_name) {
  Refuser refuse(csv_name);
  std::vector<CsvRow> rows = rows_of(csv, refuse);
  check_header(rows, refuse);
  console::RecordImage image{std::string(), members::record_length};
  members::MemberFile records(image);
  std::map<std::string, int> seen;
  long written = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (is_blank_row(rows[i])) continue;
    if (written == members::max_members) {
      refuse.line(rows[i].line, "a member file holds at most " +
                                    std::to_string(members::max_members) + " members");
    }
    records.write_member_record(++written, member_of(rows[i], seen, refuse));
  }
  records.write_end_record(written + 1);
  return image.bytes();
}

}  // namespace commands
