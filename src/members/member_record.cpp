/*
 * Turns a member record into fixed-width bytes and back, with every text field passing through
 * fit_to_width on its way out. Both directions work on a buffer already record_length long, so the
 * field offsets lie inside it. The end record overwrites the front of an earlier record's bytes.
 */
#include "members/member_record.h"

namespace members {
namespace {

std::string field_of(std::string_view bytes, FieldLayout field) {
  return std::string(bytes.substr(field.offset, field.width));
}

void put_field(std::string& bytes, FieldLayout field, std::string_view value) {
  // Fitting first makes the replacement exactly as long as what it replaces, so later fields do
  // not shift.
  bytes.replace(field.offset, field.width, fit_to_width(value, field.width));
}

}  // namespace

std::string fit_to_width(std::string_view value, std::size_t width) {
  std::string fitted(value.substr(0, width));
  fitted.resize(width, ' ');
  return fitted;
}

MemberRecord decode_record(std::string_view bytes) {
  // Without this padding, substr would throw for a field whose offset lies past the end of a short
  // input.
  std::string record = fit_to_width(bytes, record_length);
  return MemberRecord{field_of(record, callsign_field), field_of(record, name_field),
                      field_of(record, location_field), field_of(record, state_zip_field)};
}

std::string encode_record(const MemberRecord& record) {
  std::string bytes(record_length, ' ');
  put_field(bytes, callsign_field, record.callsign);
  put_field(bytes, name_field, record.name);
  put_field(bytes, location_field, record.location);
  put_field(bytes, state_zip_field, record.state_zip);
  bytes.replace(line_end_field.offset, line_end_field.width, "\r\n");
  return bytes;
}

std::string encode_end_record(std::string_view previous) {
  std::string bytes(previous.substr(0, record_length));
  bytes.resize(record_length, ' ');
  put_field(bytes, callsign_field, end_marker);
  put_field(bytes, name_field, std::string(1, '\x1a'));
  return bytes;
}

bool is_end_record(const MemberRecord& record) { return record.callsign == end_marker; }

}  // namespace members
