// Member files to and from CSV for spreadsheets: a header row callsign,name,location,
// state_zip and one row per member, UTF-8, the blank fill left off. A CSV becomes a
// member file only when every row fits it exactly; otherwise nothing is made.
#pragma once
#include <string>
#include <string_view>

namespace commands {

inline constexpr std::string_view member_csv_header = "callsign,name,location,state_zip";

// The members of a member file's bytes as CSV. A file without its end record among the
// first 51 records throws a CommandFault naming `file_name`.
std::string members_to_csv(std::string_view member_file, std::string_view file_name);

// The bytes of the member file holding the CSV's members, in the exact record layout. Each
// callsign is stored as stations are looked up: blanks around it taken off, in upper case;
// `callsigns_changed`, when given, receives how many were changed so. A row that does not
// fit (a callsign holding anything but letters, digits and "/" among them) throws a
// CommandFault naming `csv_name`, the line and the field.
std::string members_from_csv(std::string_view csv, std::string_view csv_name,
                             int* callsigns_changed = nullptr);

// A callsign given as text (UTF-8), as stations are looked up: blanks around it taken off, in
// upper case, in the PC character set. `fault` says what a callsign cannot hold (empty,
// longer than the field, a character other than letters, digits and "/"), else is empty.
struct TypedCallsign {
  std::string callsign;
  std::string fault;
};
TypedCallsign typed_callsign(const std::string& text);

}  // namespace commands
