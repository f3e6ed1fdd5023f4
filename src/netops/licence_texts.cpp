#include "netops/licence_texts.h"

#include "members/member_record.h"
#include "text/cp437.h"

namespace netops {
namespace {

// The code point of the UTF-8 sequence at the text's start and its length; a byte that
// starts none gives 0xFFFD and 1.
std::pair<char32_t, size_t> next_code_point(std::string_view s) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(0);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || length > s.size()) return {0xFFFD, 1};
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return {cp, length};
}

}  // namespace

std::string pc_text(std::string_view utf8) {
  std::string bytes;
  while (!utf8.empty()) {
    auto [cp, length] = next_code_point(utf8);
    std::optional<std::uint8_t> byte = cp >= 0x20 ? console::unicode_to_cp437(cp) : std::nullopt;
    bytes += byte ? static_cast<char>(*byte) : '?';
    utf8.remove_prefix(length);
  }
  return bytes;
}

std::string licence_aid_text(const members::LicenceAnswer& answer) {
  if (!answer.licence) return answer.missing_in_imported_country ? "NO LICENCE FOUND" : "";
  const members::Licence& l = *answer.licence;
  if (l.status == "E") return "LICENCE EXPIRED " + l.expiry;
  if (l.status == "C" || l.status == "T") return "LICENCE CANCELLED";
  std::string text = "LICENCE: " + members::licence_holder(l);
  std::string place = members::licence_town(l);
  if (!place.empty()) text += ", " + place;
  if (!l.operator_class.empty()) text += " (" + l.operator_class + ")";
  return pc_text(text);
}

members::FoundMember identity_from_licence(const std::string& entry, const members::Licence& l) {
  auto field = [](const std::string& text, const members::FieldLayout& layout) {
    return members::fit_to_width(pc_text(members::upper_letters(text)), layout.width);
  };
  return {entry, field(l.first_name, members::name_field), field(l.city, members::location_field),
          field(members::licence_state_zip(l), members::state_zip_field)};
}

}  // namespace netops
