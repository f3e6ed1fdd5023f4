// The net's member directory, loaded once at set-up, and the callsign rules that make a typed
// callsign comparable with the 7-character callsign field.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "members/member_file.h"
#include "platform/disk.h"

namespace members {

using MemberDirectory = MemberTable;

// The member a lookup found, or the callsign with "???" for the other three fields.
using FoundMember = StationIdentity;
inline constexpr std::string_view unknown_field = "???";

// Loads the net's member file; nothing when it has no end record among its first 51 records.
std::optional<MemberDirectory> load_member_directory(const console::Disk& disk,
                                                     std::string_view designator);

// The first slot before the end record whose callsign equals the callsign exactly.
FoundMember lookup_member(const MemberDirectory& directory, std::string_view callsign);

// 3 to 6 characters get blanks appended to 7; other lengths stay as they are.
std::string pad_callsign(std::string_view callsign);

// File maintenance's rule: 1 to 6 characters are filled with blanks to 7.
std::string fill_callsign(std::string_view callsign);

}  // namespace members
