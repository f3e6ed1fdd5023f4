// The member file's fixed 53-byte record: callsign, name, location, state/ZIP and CR LF.
// Text fields are left-justified, blank-filled and cut to their widths.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace members {

struct FieldLayout {
  std::size_t offset;
  std::size_t width;
};

inline constexpr FieldLayout callsign_field{0, 7};
inline constexpr FieldLayout name_field{7, 10};
inline constexpr FieldLayout location_field{17, 20};
inline constexpr FieldLayout state_zip_field{37, 14};
inline constexpr FieldLayout line_end_field{51, 2};
inline constexpr std::size_t record_length = 53;

inline constexpr std::string_view end_marker = "ZZZZEND";
inline constexpr std::string_view deleted_marker = "XXXXXXX";
inline constexpr int max_members = 50;
inline constexpr int member_scan_limit = 51;

// Who a station is: its callsign, name, location and state/ZIP. A member file's record, a
// member found in the directory, a roster entry and the events that name a station all hold
// it as this one value.
struct StationIdentity {
  std::string callsign;
  std::string name;
  std::string location;
  std::string state_zip;
  bool operator==(const StationIdentity&) const = default;
};

using MemberRecord = StationIdentity;

// The value blank-filled on the right to the width, or cut to it.
std::string fit_to_width(std::string_view value, std::size_t width);

// The four fields of a 53-byte record, each at its full width.
MemberRecord decode_record(std::string_view bytes);

// The record's 53 bytes: the four text fields fitted to their widths, then CR LF.
std::string encode_record(const MemberRecord& record);

// The end record over the last record written: callsign "ZZZZEND", name Ctrl-Z and nine
// blanks; location, state/ZIP and line end keep the bytes of `previous`.
std::string encode_end_record(std::string_view previous);

bool is_end_record(const MemberRecord& record);

}  // namespace members
