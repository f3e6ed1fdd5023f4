// What the screens make of a licence: the licence aid at the callsign prompt, and the
// identity a non-member takes from its licence when the net fills from the licences. The
// licence texts are UTF-8; what the screens, the printer and the log hold is PC bytes.
#pragma once
#include <string>
#include <string_view>

#include "members/licence_book.h"
#include "members/member_directory.h"

namespace netops {

// "LICENCE: JOHN Q SMITH, PEORIA IL (GENERAL)", "LICENCE EXPIRED 2024-05-01",
// "LICENCE CANCELLED", "NO LICENCE FOUND" when the callsign's country file was imported and
// holds none; empty when the book has nothing to say.
std::string licence_aid_text(const members::LicenceAnswer& answer);

// UTF-8 text as PC bytes, each character through its glyph, "?" for one the PC set lacks.
std::string pc_text(std::string_view utf8);

// The identity of a non-member from its licence, as a member record holds one: the first
// name, the city, and the state with the ZIP, each blank-filled and cut to its width.
members::FoundMember identity_from_licence(const std::string& entry, const members::Licence& licence);

}  // namespace netops
