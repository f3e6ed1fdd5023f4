#include "text/numeric.h"

#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

namespace console {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return 99;
}

double based_value(std::string_view text) {
  int base = 8;
  if (!text.empty() && !is_digit(text.front())) {
    switch (std::toupper(static_cast<unsigned char>(text.front()))) {
      case 'H':
        base = 16;
        break;
      case 'B':
        base = 2;
        break;
      case 'O':
      case 'Q':
        base = 8;
        break;
      default:
        return 0;
    }
    text.remove_prefix(1);
  }
  double value = 0;
  for (char c : text) {
    int d = digit_value(c);
    if (d >= base) break;
    value = value * base + d;
  }
  return value;
}

// Copies the longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
std::string decimal_prefix(std::string_view text) {
  std::string out;
  size_t i = 0;
  auto take_digits = [&] {
    while (i < text.size() && is_digit(text[i])) out += text[i++];
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
  take_digits();
  if (i < text.size() && text[i] == '.') {
    out += text[i++];
    take_digits();
  }
  bool has_mantissa = out.find_first_of("0123456789") != std::string::npos;
  if (has_mantissa && i < text.size() && std::strchr("EeDd", text[i]) != nullptr) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      out += 'e';
      out.append(text.substr(i + 1, j - i - 1));
      i = j;
      take_digits();
    }
  }
  return has_mantissa ? out : std::string();
}

}  // namespace

double numeric_value(std::string_view text) {
  text = skip_blanks(text);
  if (!text.empty() && text.front() == '&') return based_value(text.substr(1));
  std::string prefix = decimal_prefix(text);
  if (prefix.empty()) return 0;
  return std::strtod(prefix.c_str(), nullptr);
}

double round_half_even(double value) {
  int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  double rounded = std::nearbyint(value);
  std::fesetround(saved);
  return rounded;
}

std::optional<int> whole_number_in(double value, int low, int high) {
  double rounded = round_half_even(value);
  if (!(rounded >= low && rounded <= high)) return std::nullopt;
  return static_cast<int>(rounded);
}

std::optional<std::int16_t> to_int16(double value) {
  auto n = whole_number_in(value, INT16_MIN, INT16_MAX);
  if (!n) return std::nullopt;
  return static_cast<std::int16_t>(*n);
}

bool begins_with_number(std::string_view text) {
  text = skip_blanks(text);
  if (text.empty()) return false;
  return text.front() == '&' || !decimal_prefix(text).empty();
}

}  // namespace console
