#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "text/byte_runs.h"

namespace console {
namespace {

constexpr std::array<char32_t, 32> low_glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr std::array<char32_t, 128> high_glyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at `at`, moving past it; nothing for a malformed sequence,
// an overlong form or a surrogate.
std::optional<char32_t> next_code_point(std::string_view text, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

struct GlyphByte {
  char32_t glyph;
  std::uint8_t byte;
  friend bool operator<(const GlyphByte& a, const GlyphByte& b) {
    return a.glyph != b.glyph ? a.glyph < b.glyph : a.byte < b.byte;
  }
};

// The glyphs of bytes 1 to 255 in order, each with its byte, sorted once: a text read back is
// looked up in a few steps per character, not by going through the code page.
const std::array<GlyphByte, 255>& glyphs_in_order() {
  static const std::array<GlyphByte, 255> table = [] {
    std::array<GlyphByte, 255> glyphs{};
    for (int b = 1; b < 256; ++b)
      glyphs[b - 1] = {cp437_to_unicode(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b)};
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
  }();
  return table;
}

// The PC byte shown by a glyph, the lowest where two show alike. Byte 0 shows as a blank, so
// a blank always reads as 32.
std::optional<std::uint8_t> byte_of_glyph(char32_t c) {
  if (c == U' ') return 32;
  if (c > U' ' && c < 127) return static_cast<std::uint8_t>(c);  // ASCII's glyphs are its own
  const std::array<GlyphByte, 255>& glyphs = glyphs_in_order();
  auto at = std::lower_bound(glyphs.begin(), glyphs.end(), GlyphByte{c, 0});
  if (at == glyphs.end() || at->glyph != c) return std::nullopt;
  return at->byte;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 32) return low_glyphs[byte];
  if (byte == 127) return U'\u2302';
  if (byte < 128) return byte;
  return high_glyphs[byte - 128];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point) {
  if (code_point >= 32 && code_point < 127) return static_cast<std::uint8_t>(code_point);
  for (int b = 128; b < 256; ++b) {
    if (high_glyphs[b - 128] == code_point) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

namespace {
// Whether the byte is a printable ASCII character, which the code page and UTF-8 write alike.
bool plain_ascii(char ch) { return ch >= ' ' && ch < 127; }
}  // namespace

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_cp437_as_utf8(out, bytes);
  return out;
}

void append_cp437_as_utf8(std::string& out, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t run = printable_run_end(bytes, at);
    out.append(bytes.substr(at, run - at));
    if (run == bytes.size()) break;
    append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(bytes[run])));
    at = run + 1;
  }
}

std::string cp437_to_utf8_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    if (ch == '\r' || ch == '\n' || ch == '\f')
      out += ch;
    else
      append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(ch)));
  }
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view text, std::string& fault) {
  std::string bytes;
  bytes.reserve(text.size());
  size_t at = 0;
  for (size_t n = 1; at < text.size(); ++n) {
    if (plain_ascii(text[at])) {  // a run of characters whose glyphs are their own bytes
      std::size_t run = at;
      while (run < text.size() && plain_ascii(text[run])) ++run;
      bytes.append(text.substr(at, run - at));
      n += run - at - 1;
      at = run;
      continue;
    }
    std::optional<char32_t> c = next_code_point(text, at);
    if (!c) {
      fault = "character " + std::to_string(n) + " is not UTF-8";
      return std::nullopt;
    }
    std::optional<std::uint8_t> b = byte_of_glyph(*c);
    if (!b) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
      fault =
          "character " + std::to_string(n) + " (" + code + ") has no form in the PC character set";
      return std::nullopt;
    }
    bytes += static_cast<char>(*b);
  }
  return bytes;
}

}  // namespace console
