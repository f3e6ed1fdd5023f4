#include "licences/licence_files.h"

#include <charconv>

namespace licences {
namespace {

constexpr std::string_view ised_header_start = "callsign;first_name;surname;";

// Positions of the fields read (counted from 1), as the FCC's definitions give them: every
// record has the unique system identifier second and the call sign fifth.
constexpr size_t fcc_usi = 2, fcc_callsign = 5;
namespace en {
constexpr size_t first_name = 9, middle_initial = 10, last_name = 11, city = 17, state = 18,
                 zip = 19;
}
namespace hd {
constexpr size_t status = 6, expiry = 9;
}
namespace am {
constexpr size_t operator_class = 6;
}
namespace ised {
constexpr size_t callsign = 1, first_name = 2, surname = 3, city = 5, province = 6, postal_code = 7,
                 qual_a = 8, qual_d = 11, qual_e = 12, club_name = 13, club_city = 16,
                 club_province = 17, club_postal_code = 18;
}

std::string field_at(const std::vector<std::string_view>& fields, size_t position) {
  return clean_text(fields[position - 1]);
}

// The length of the UTF-8 sequence at the start of the bytes, or 0 when none starts there.
size_t utf8_sequence(std::string_view s) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(0);
  size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
  if (length == 0 || length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  if (length == 3 && lead == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
  if (length == 3 && lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
  if (length == 4 && lead == 0xF0 && byte(1) < 0x90) return 0;
  if (length == 4 && lead == 0xF4 && byte(1) >= 0x90) return 0;
  return length;
}

// The record's unique system identifier; false when the field is not a number.
bool read_usi(std::string_view field, long long& usi) {
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), usi);
  return error == std::errc() && end == field.data() + field.size() && usi > 0;
}

// The common start of the three FCC records: the type, enough fields, a number, a callsign.
std::string read_fcc_start(std::string_view line, std::string_view type, size_t min_fields,
                           std::vector<std::string_view>& fields, long long& usi) {
  fields = split_fields(line, '|');
  if (fields[0] != type) return "not an " + std::string(type) + " record";
  if (fields.size() < min_fields)
    return "too few fields (" + std::to_string(fields.size()) + ", at least " +
           std::to_string(min_fields) + " wanted)";
  if (!read_usi(fields[fcc_usi - 1], usi)) return "the unique system identifier is not a number";
  if (clean_text(fields[fcc_callsign - 1]).empty()) return "no call sign";
  return {};
}

std::string ised_class(const std::vector<std::string_view>& fields) {
  if (!clean_text(fields[ised::qual_d - 1]).empty()) return "ADVANCED";
  if (!clean_text(fields[ised::qual_e - 1]).empty()) return "BASIC HONOURS";
  if (!clean_text(fields[ised::qual_a - 1]).empty()) return "BASIC";
  return {};
}

}  // namespace

FileKind kind_of_first_line(std::string_view line) {
  if (line.starts_with("EN|")) return FileKind::fcc_entity;
  if (line.starts_with("HD|")) return FileKind::fcc_header;
  if (line.starts_with("AM|")) return FileKind::fcc_amateur;
  if (line.starts_with(ised_header_start)) return FileKind::ised;
  return FileKind::unknown;
}

std::string_view kind_name(FileKind kind) {
  switch (kind) {
    case FileKind::fcc_entity: return "EN";
    case FileKind::fcc_header: return "HD";
    case FileKind::fcc_amateur: return "AM";
    case FileKind::ised: return "ISED amateur list";
    case FileKind::unknown: break;
  }
  return "unknown";
}

std::vector<std::string_view> split_fields(std::string_view line, char separator) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (;;) {
    size_t at = line.find(separator);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

std::string clean_text(std::string_view bytes) {
  size_t first = bytes.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  bytes = bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    size_t length = utf8_sequence(bytes);
    if (length > 0 && static_cast<unsigned char>(bytes[0]) >= 0x20) {
      text.append(bytes.substr(0, length));
    } else if (length == 1) {
      text += ' ';  // a control byte
      length = 1;
    } else {
      unsigned char byte = static_cast<unsigned char>(bytes[0]);
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
      length = 1;
    }
    bytes.remove_prefix(length);
  }
  return text;
}

std::string iso_date(std::string_view d) {
  if (d.size() != 10 || d[2] != '/' || d[5] != '/') return {};
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (d[i] < '0' || d[i] > '9') return {};
  return std::string(d.substr(6, 4)) + "-" + std::string(d.substr(0, 2)) + "-" +
         std::string(d.substr(3, 2));
}

std::string_view fcc_class_name(std::string_view letter) {
  if (letter == "A") return "ADVANCED";
  if (letter == "E") return "EXTRA";
  if (letter == "G") return "GENERAL";
  if (letter == "N") return "NOVICE";
  if (letter == "P") return "TECHNICIAN PLUS";
  if (letter == "T") return "TECHNICIAN";
  return {};
}

std::string read_entity(std::string_view line, EntityRecord& r) {
  std::vector<std::string_view> f;
  if (std::string fault = read_fcc_start(line, "EN", en::zip, f, r.usi); !fault.empty())
    return fault;
  r.callsign = members::upper_letters(field_at(f, fcc_callsign));
  r.first_name = field_at(f, en::first_name);
  r.middle_initial = field_at(f, en::middle_initial);
  r.last_name = field_at(f, en::last_name);
  r.city = field_at(f, en::city);
  r.state = field_at(f, en::state);
  r.zip = field_at(f, en::zip);
  return {};
}

std::string read_header(std::string_view line, HeaderRecord& r) {
  std::vector<std::string_view> f;
  if (std::string fault = read_fcc_start(line, "HD", hd::expiry, f, r.usi); !fault.empty())
    return fault;
  r.callsign = members::upper_letters(field_at(f, fcc_callsign));
  r.status = field_at(f, hd::status);
  r.expiry = iso_date(clean_text(f[hd::expiry - 1]));
  return {};
}

std::string read_amateur(std::string_view line, AmateurRecord& r) {
  std::vector<std::string_view> f;
  if (std::string fault = read_fcc_start(line, "AM", am::operator_class, f, r.usi);
      !fault.empty())
    return fault;
  r.callsign = members::upper_letters(field_at(f, fcc_callsign));
  r.operator_class = std::string(fcc_class_name(field_at(f, am::operator_class)));
  return {};
}

std::string read_ised(std::string_view line, members::Licence& r) {
  std::vector<std::string_view> f = split_fields(line, ';');
  if (f.size() < ised::club_postal_code)
    return "too few fields (" + std::to_string(f.size()) + ", " +
           std::to_string(ised::club_postal_code) + " wanted)";
  r = members::Licence{};
  r.callsign = members::upper_letters(field_at(f, ised::callsign));
  if (r.callsign.empty()) return "no call sign";
  r.first_name = field_at(f, ised::first_name);
  r.last_name = field_at(f, ised::surname);
  r.city = field_at(f, ised::city);
  r.state = field_at(f, ised::province);
  r.zip = field_at(f, ised::postal_code);
  if (r.first_name.empty() && r.last_name.empty()) {
    r.last_name = field_at(f, ised::club_name);
    r.city = field_at(f, ised::club_city);
    r.state = field_at(f, ised::club_province);
    r.zip = field_at(f, ised::club_postal_code);
  }
  r.operator_class = ised_class(f);
  r.status = "A";
  return {};
}

}  // namespace licences
