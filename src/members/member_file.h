// Member files "N" + designator + ".DAT": record access, loading up to the end record, and the
// rewrite of a maintenance table, which replaces the file in one step so that a crash leaves
// the old file or the new one, never a mix.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "members/member_record.h"
#include "platform/disk.h"

namespace members {

std::string member_file_name(std::string_view designator);

// Record operations over a record store; remembers the last record written for the end record.
class MemberFile {
 public:
  explicit MemberFile(console::RecordStore& store) : store_(store) {}
  MemberRecord read_member_record(long n) const;
  void write_member_record(long n, const MemberRecord& record);
  void write_end_record(long n);
  // The end record as record n, its last fields those of the member that will stand before
  // it, so that it can be written ahead of that member.
  void write_end_record_after(long n, const MemberRecord& last);

 private:
  console::RecordStore& store_;
  std::string last_written_ = encode_record(MemberRecord{});
};

// Up to 50 members and the end record behind them, slots numbered from 1.
struct MemberTable {
  std::array<MemberRecord, member_scan_limit> slots{};
  int record_count = 0;  // members and the end record
  int member_count() const { return record_count - 1; }
  MemberRecord& at(int n) { return slots[n - 1]; }
  const MemberRecord& at(int n) const { return slots[n - 1]; }
};

// Reads records 1, 2, ... up to the end record into the table (creating an empty file when
// there is none). Nothing when no end record stands among the first 51 records (a missing or
// empty file, one of more than 50 members): the caller's screen reports it.
std::optional<MemberTable> load_member_file(const console::Disk& disk, std::string_view designator);

// Locks the member file against other copies' edits until the lock is dropped, for an edit
// that will rewrite it; null when there is no file yet. A file another copy edits throws
// "in use by another copy of the program", one that may not be written "read-only". A net's
// read needs no lock.
std::unique_ptr<console::FileLock> lock_member_file(const console::Disk& disk,
                                                    std::string_view designator);

// Writes the first member_count entries (leaving out deleted ones) and the end record behind
// them over the old file; older records behind the new end record stay.
void rewrite_member_file(const console::Disk& disk, std::string_view designator,
                         const MemberTable& table, int member_count);

}  // namespace members
