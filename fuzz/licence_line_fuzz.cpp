// The licence files' line readers over any bytes: each record kind reads the line or gives a
// reason, never more; what it keeps is UTF-8 with no control character, and the screens'
// texts of it are PC bytes of the same length as its characters.
#include "fuzz/fuzz_support.h"
#include "licences/licence_files.h"
#include "netops/licence_texts.h"

namespace {

// True when the text is UTF-8 (each sequence as clean_text writes them) without control bytes.
bool is_clean_utf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size() || lead < 0x20) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

size_t characters(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

void check(const std::string& text) {
  fuzz::require(is_clean_utf8(text), "a kept field is UTF-8 without control bytes");
  fuzz::require(netops::pc_text(text).size() == characters(text), "one PC byte a character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string line(fuzz::as_text(data, size));
  check(licences::clean_text(line));
  licences::EntityRecord en;
  if (licences::read_entity(line, en).empty()) {
    fuzz::require(line.starts_with("EN|") && en.usi > 0 && !en.callsign.empty(), "an EN record");
    for (const std::string* f : {&en.callsign, &en.first_name, &en.last_name, &en.city, &en.zip})
      check(*f);
  }
  licences::HeaderRecord hd;
  if (licences::read_header(line, hd).empty())
    fuzz::require(hd.expiry.empty() || hd.expiry.size() == 10, "an ISO date or none");
  licences::AmateurRecord am;
  if (licences::read_amateur(line, am).empty())
    fuzz::require(line.starts_with("AM|") && !am.callsign.empty(), "an AM record");
  members::Licence ised;
  if (licences::read_ised(line, ised).empty()) {
    for (const std::string* f : {&ised.callsign, &ised.first_name, &ised.last_name, &ised.city})
      check(*f);
    fuzz::require(netops::licence_aid_text({ised, false}).starts_with("LICENCE: "), "an aid");
  }
  return 0;
}
