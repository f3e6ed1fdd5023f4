// The PC character set (code page 437): every byte the program stores or shows has one
// Unicode glyph, and typed characters map back to their byte.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The Unicode code point shown for a byte (control bytes show their PC glyphs).
char32_t cp437_to_unicode(std::uint8_t byte);

// The byte of a typed character, or nothing when the PC set has no form for it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// The bytes as UTF-8 text, each byte through its glyph; used for host file names and screen dumps.
std::string cp437_to_utf8(std::string_view bytes);
// The same text appended to `out`.
void append_cp437_as_utf8(std::string& out, std::string_view bytes);

// As cp437_to_utf8, but CR, LF and form feed stay themselves: printed text for today's
// spoolers and viewers, with its line and page ends.
std::string cp437_to_utf8_text(std::string_view bytes);

// UTF-8 text as PC bytes, each character through the glyph that shows it, the control
// glyphs included, so that what cp437_to_utf8 gives comes back. Nothing when the text is
// not UTF-8 or a character has no PC form; `fault` then says which and where.
std::optional<std::string> utf8_to_cp437(std::string_view text, std::string& fault);

}  // namespace console
