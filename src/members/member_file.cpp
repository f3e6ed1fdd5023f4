/*
 * Loading decodes records into table slots until the end record turns up. Rewriting goes the other
 * way, but on an image of the old bytes in memory, and the disk sees the result in one replacement
 * at the end. Both go through MemberFile, whose end record is built from the bytes it wrote last,
 * so the members have to be written before it.
 */
#include "members/member_file.h"

namespace members {

std::string member_file_name(std::string_view designator) {
  std::string name = "N";
  name.append(designator).append(".DAT");
  return name;
}

MemberRecord MemberFile::read_member_record(long n) const { return decode_record(store_.read(n)); }

void MemberFile::write_member_record(long n, const MemberRecord& record) {
  last_written_ = encode_record(record);
  store_.write(n, last_written_);
}

void MemberFile::write_end_record(long n) {
  last_written_ = encode_end_record(last_written_);
  store_.write(n, last_written_);
}

std::optional<MemberTable> load_member_file(const console::Disk& disk,
                                            std::string_view designator) {
  MemberTable table;
  std::string name = member_file_name(designator);
  // A missing file is made, empty, as opening it for records always did; the load itself
  // only reads, so that a write-protected file runs a net.
  if (!disk.exists(name)) disk.open(name, console::OpenMode::update);
  console::RecordFile file(disk, name, record_length, console::OpenMode::read);
  MemberFile records(file);
  // The limit of 51 leaves room for 50 members and the end record in the last slot.
  for (int n = 1; n <= member_scan_limit; ++n) {
    table.at(n) = records.read_member_record(n);
    if (is_end_record(table.at(n))) {
      table.record_count = n;
      return table;
    }
  }
  return std::nullopt;
}

std::unique_ptr<console::FileLock> lock_member_file(const console::Disk& disk,
                                                    std::string_view designator) {
  return disk.lock_for_edit(member_file_name(designator));
}

void rewrite_member_file(const console::Disk& disk, std::string_view designator,
                         const MemberTable& table, int member_count) {
  std::string name = member_file_name(designator);
  // Starting from the old bytes keeps the records behind the new end: with one of three members
  // deleted, records 1 to 3 are overwritten and the old record 4 stays.
  std::string old_bytes = disk.exists(name) ? disk.read_all(name) : std::string();
  console::RecordImage image(std::move(old_bytes), record_length);
  MemberFile records(image);
  long written = 0;
  for (int i = 1; i <= member_count; ++i) {
    // The written count doesn't advance here, so later members close the gap.
    if (table.at(i).callsign == deleted_marker) continue;
    records.write_member_record(++written, table.at(i));
  }
  records.write_end_record(written + 1);
  disk.replace_atomically(name, image.bytes());
}

}  // namespace members
