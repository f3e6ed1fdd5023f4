#include "commands/report/utf8_text.h"

#include <cwctype>
#include <locale>

namespace commands {
namespace {

// The length of the sequence a lead byte starts, 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The character at `at`, and how many bytes it takes; {U+FFFD, 1} for a malformed one.
std::pair<char32_t, std::size_t> next_character(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = sequence_length(lead);
  if (length == 0 || at + length > text.size()) return {U'\uFFFD', 1};
  if (length == 1) return {lead, 1};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto byte = static_cast<unsigned char>(text[at + i]);
    if ((byte & 0xC0) != 0x80) return {U'\uFFFD', 1};
    c = (c << 6) | (byte & 0x3F);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {U'\uFFFD', 1};
  return {c, length};
}

// Letters' cases as the C.UTF-8 locale knows them; ASCII alone where it is missing.
const std::ctype<wchar_t>* wide_ctype() {
  static const std::ctype<wchar_t>* ctype = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale utf8("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (const std::runtime_error&) {
      return nullptr;
    }
  }();
  return ctype;
}

char32_t upper(char32_t c) {
  if (const std::ctype<wchar_t>* ctype = wide_ctype())
    return static_cast<char32_t>(ctype->toupper(static_cast<wchar_t>(c)));
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

bool letter_or_digit(char32_t c) {
  if (const std::ctype<wchar_t>* ctype = wide_ctype())
    return ctype->is(std::ctype_base::alnum, static_cast<wchar_t>(c));
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

}  // namespace

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto [c, length] = next_character(text, at);
    if (c == U'\uFFFD' && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
    at += length;
  }
  return true;
}

std::pair<char32_t, std::size_t> utf8_character_at(std::string_view text, std::size_t at) {
  return next_character(text, at);
}

void append_utf8(std::string& bytes, char32_t c) {
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (c >> 18));
    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string characters;
  for (std::size_t at = 0; at < text.size();) {
    auto [c, length] = next_character(text, at);
    characters.push_back(c);
    at += length;
  }
  return characters;
}

std::string encode_utf8(std::u32string_view text) {
  std::string bytes;
  for (char32_t c : text) append_utf8(bytes, c);
  return bytes;
}

std::size_t utf8_length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) at += next_character(text, at).second;
  return count;
}

std::string pad_utf8(std::string_view text, std::size_t width) {
  std::size_t length = utf8_length(text);
  return std::string(text) + std::string(length < width ? width - length : 0, ' ');
}

std::string radiogram_words(std::string_view text) {
  std::u32string words;
  for (char32_t c : decode_utf8(text)) {
    if (c == U'\'' || c == U'\u2019') continue;
    bool kept = c == U'/' || letter_or_digit(c);
    if (!kept && (words.empty() || words.back() == U' ')) continue;
    words.push_back(kept ? upper(c) : U' ');
  }
  while (!words.empty() && words.back() == U' ') words.pop_back();
  return encode_utf8(words);
}

}  // namespace commands
