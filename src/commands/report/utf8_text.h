// UTF-8 text as the forms handle it: counted, cut and padded in characters rather than
// bytes, checked for well-formedness, and put in upper case as a radiogram's words.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace commands {

// Whether the text is well-formed UTF-8.
bool is_utf8(std::string_view text);
// The text's characters; a malformed byte gives U+FFFD.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);
// The character at byte `at` and the bytes it takes: what decode_utf8 gives for it, without
// building the whole text's characters.
std::pair<char32_t, std::size_t> utf8_character_at(std::string_view text, std::size_t at);
// The character's bytes appended.
void append_utf8(std::string& bytes, char32_t c);

// The number of characters.
std::size_t utf8_length(std::string_view text);

// The text padded with blanks to `width` characters; a longer one is left as it is.
std::string pad_utf8(std::string_view text, std::size_t width);

// A radiogram's words: letters in upper case, an apostrophe dropped, every other mark but
// "/" (a callsign's stroke) made a blank, and blanks run together and trimmed:
// "St. Louis, Mo" -> "ST LOUIS MO", "O'Brien" -> "OBRIEN".
std::string radiogram_words(std::string_view text);

}  // namespace commands
