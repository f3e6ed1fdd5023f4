#include "text/print_channel.h"

#include <algorithm>

namespace console {
namespace {

constexpr int zone_width = 14;
constexpr int last_zone_on_line = 57;

}  // namespace

std::string format_number(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

PrintChannel& PrintChannel::text(std::string_view item) {
  int limit = width();
  int length = static_cast<int>(item.size());
  if (limit > 0 && length > 0 && length <= limit && column() - 1 + length > limit) line_end();
  if (limit == 0) {  // a file's line: never broken
    put_run(item);
    return *this;
  }
  // In runs that fill the rest of the line, each after a line end once the line is full.
  while (!item.empty()) {
    if (limit > 0 && column() > limit) line_end();
    size_t room = limit > 0 ? static_cast<size_t>(std::max(limit - column() + 1, 1)) : item.size();
    size_t run = std::min(room, item.size());
    put_run(item.substr(0, run));
    item.remove_prefix(run);
  }
  return *this;
}

// Formatted in place: a number is printed on every numbered line of the log.
PrintChannel& PrintChannel::number(long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  *--at = ' ';
  unsigned long rest = static_cast<unsigned long>(value);
  if (value < 0) rest = 0UL - rest;
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  *--at = value < 0 ? '-' : ' ';
  return text(std::string_view(at, static_cast<std::size_t>(end - at)));
}

PrintChannel& PrintChannel::zone() {
  if (width() > 0 && column() >= last_zone_on_line) return end_line();
  int past = (column() - 1) % zone_width;
  if (past != 0) put_run(std::string_view("              ", static_cast<size_t>(zone_width - past)));
  return *this;
}

PrintChannel& PrintChannel::tab(int target) {
  if (column() > target) line_end();
  while (column() < target) put(' ');
  return *this;
}

PrintChannel& PrintChannel::end_line() {
  line_end();
  return *this;
}

void ByteChannel::put(char byte) {
  emit(std::string_view(&byte, 1));
  ++column_;
}

void ByteChannel::put_run(std::string_view bytes) {
  emit(bytes);
  column_ += static_cast<int>(bytes.size());
}

void ByteChannel::line_end() {
  emit("\r\n");
  column_ = 1;
}

}  // namespace console
