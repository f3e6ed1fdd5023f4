// The member-file loader over any file: the members up to the end record, or nothing when no
// end record stands among the first records; a table loaded and rewritten loads again as the
// same members.
#include <optional>

#include "console/testing/fakes.h"
#include "fuzz/fuzz_support.h"
#include "members/member_file.h"
#include "platform/fatal_error.h"

namespace {

bool same_members(const members::MemberTable& a, const members::MemberTable& b) {
  if (a.record_count != b.record_count) return false;
  for (int n = 1; n < a.record_count; ++n) {
    const auto& x = a.at(n);
    const auto& y = b.at(n);
    if (x.callsign != y.callsign || x.name != y.name || x.location != y.location ||
        x.state_zip != y.state_zip) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static console::testing::FakeConsole fake;
  fake.directory.write("NFUZZ.DAT", fuzz::as_text(data, size));
  std::optional<members::MemberTable> loaded = members::load_member_file(fake.console.disk, "FUZZ");
  if (!loaded) return 0;
  const members::MemberTable& table = *loaded;
  fuzz::require(table.record_count >= 1 && table.record_count <= members::member_scan_limit,
                "1 to 51 records loaded");
  fuzz::require(members::is_end_record(table.at(table.record_count)), "ends at its end record");
  // Deleted members are left out by the rewrite; without any, it gives the same members.
  bool has_deleted = false;
  for (int n = 1; n < table.record_count; ++n) {
    has_deleted = has_deleted || table.at(n).callsign == members::deleted_marker;
  }
  members::rewrite_member_file(fake.console.disk, "FUZZ", table, table.member_count());
  std::optional<members::MemberTable> again = members::load_member_file(fake.console.disk, "FUZZ");
  fuzz::require(again.has_value(), "a rewritten file ends at its end record");
  if (!has_deleted) fuzz::require(same_members(table, *again), "a rewrite keeps the members");
  return 0;
}
