#include "members/licence_book.h"


namespace members {
namespace {

bool between(char c, char low, char high) { return c >= low && c <= high; }

// The parts that are not empty, one blank between them.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

bool all_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string upper_letters(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string licence_holder(const Licence& l) {
  return upper_letters(joined({l.first_name, l.middle_initial, l.last_name}));
}

std::string licence_zip(const Licence& l) {
  if (l.zip.size() == 9 && all_digits(l.zip)) return l.zip.substr(0, 5) + "-" + l.zip.substr(5);
  return upper_letters(l.zip);
}

std::string licence_place(const Licence& l) {
  return upper_letters(joined({l.city, l.state, licence_zip(l)}));
}

std::string licence_town(const Licence& l) { return upper_letters(joined({l.city, l.state})); }

std::string licence_state_zip(const Licence& l) {
  return upper_letters(joined({l.state, licence_zip(l)}));
}

std::string licence_status_text(const Licence& l) {
  if (l.status == "A") return l.expiry.empty() ? "ACTIVE" : "ACTIVE TO " + l.expiry;
  if (l.status == "E") return joined({"EXPIRED", l.expiry});
  if (l.status == "C") return "CANCELLED";
  if (l.status == "T") return "TERMINATED";
  return "STATUS " + l.status;
}

LicenceCountry licence_country(std::string_view callsign) {
  if (callsign.empty()) return LicenceCountry::none;
  char first = callsign[0];
  char second = callsign.size() > 1 ? callsign[1] : '\0';
  if (first == 'K' || first == 'N' || first == 'W') return LicenceCountry::us;
  if (first == 'A' && between(second, 'A', 'L')) return LicenceCountry::us;
  if (first == 'V' && (between(second, 'A', 'G') || second == 'O' || second == 'X' || second == 'Y'))
    return LicenceCountry::canada;
  if (first == 'C' && (between(second, 'F', 'K') || second == 'Y' || second == 'Z'))
    return LicenceCountry::canada;
  if (first == 'X' && between(second, 'J', 'O')) return LicenceCountry::canada;
  return LicenceCountry::none;
}

std::string base_callsign(std::string_view callsign) {
  size_t first = callsign.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  callsign = callsign.substr(first, callsign.find_last_not_of(' ') - first + 1);
  std::string_view longest;
  while (true) {
    size_t stroke = callsign.find('/');
    std::string_view part = callsign.substr(0, stroke);
    if (part.size() > longest.size()) longest = part;
    if (stroke == std::string_view::npos) break;
    callsign.remove_prefix(stroke + 1);
  }
  return std::string(longest);
}

}  // namespace members
