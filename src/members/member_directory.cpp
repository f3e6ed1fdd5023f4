#include "members/member_directory.h"

namespace members {

std::optional<MemberDirectory> load_member_directory(const console::Disk& disk,
                                                     std::string_view designator) {
  return load_member_file(disk, designator);
}

FoundMember lookup_member(const MemberDirectory& directory, std::string_view callsign) {
  for (int n = 1; n <= directory.record_count; ++n) {
    const MemberRecord& slot = directory.at(n);
    if (is_end_record(slot)) break;
    if (slot.callsign == callsign) return slot;
  }
  std::string unknown(unknown_field);
  return FoundMember{std::string(callsign), unknown, unknown, unknown};
}

std::string pad_callsign(std::string_view callsign) {
  if (callsign.size() < 3 || callsign.size() > 6) return std::string(callsign);
  return fit_to_width(callsign, callsign_field.width);
}

std::string fill_callsign(std::string_view callsign) {
  if (callsign.empty() || callsign.size() >= callsign_field.width) return std::string(callsign);
  return fit_to_width(callsign, callsign_field.width);
}

}  // namespace members
