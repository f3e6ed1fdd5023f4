// The licence files as the authorities publish them: the FCC's pipe-delimited EN (names and
// addresses), HD (licence status and dates) and AM (operator class) records, joined by their
// unique system identifier, and ISED's semicolon-delimited amateur list with its header line.
// Pure functions over one line each; a line that cannot be read gives the reason instead.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "members/licence_book.h"

namespace licences {

enum class FileKind { fcc_entity, fcc_header, fcc_amateur, ised, unknown };

// What a file holds, told by its first line: an FCC record type ("EN|", "HD|", "AM|") or
// ISED's header line.
FileKind kind_of_first_line(std::string_view line);
// "EN", "HD", "AM", "ISED amateur list".
std::string_view kind_name(FileKind kind);

// The line's fields between the separators (a line end's CR dropped first).
std::vector<std::string_view> split_fields(std::string_view line, char separator);

// A field as stored: blanks around it trimmed; bytes that are not UTF-8 are each read as the
// Latin-1 character of that byte, so that what is stored is always UTF-8 text.
std::string clean_text(std::string_view bytes);

// "05/01/2031" as "2031-05-01"; empty for anything else.
std::string iso_date(std::string_view month_day_year);

// The FCC's operator class letter in words ("G" GENERAL, "E" EXTRA); empty for another.
std::string_view fcc_class_name(std::string_view letter);

struct EntityRecord {
  long long usi = 0;
  std::string callsign, first_name, middle_initial, last_name, city, state, zip;
};
struct HeaderRecord {
  long long usi = 0;
  std::string callsign, status, expiry;
};
struct AmateurRecord {
  long long usi = 0;
  std::string callsign, operator_class;
};

// Each reads one record of its kind; gives the reason the line is refused, or empty.
std::string read_entity(std::string_view line, EntityRecord& record);
std::string read_header(std::string_view line, HeaderRecord& record);
std::string read_amateur(std::string_view line, AmateurRecord& record);
// ISED's records carry no status or expiry: a certificate is for life. A club's record names
// the club and its address in the club fields.
std::string read_ised(std::string_view line, members::Licence& record);

}  // namespace licences
