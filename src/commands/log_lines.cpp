#include "commands/log_lines.h"

#include <algorithm>
#include <array>

namespace commands {
namespace {

constexpr int zone_width = 14;
constexpr std::string_view unknown = "???";

// The line the log would hold for these fields, the first standing at `column`.
std::string zoned(int column, const std::array<std::string_view, 4>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      int target = next_zone(column);
      line.append(static_cast<size_t>(target - column), ' ');
      column = target;
    }
    line.append(fields[i]);
    column += static_cast<int>(fields[i].size());
  }
  return line;
}

std::optional<Identity> member_identity(std::string_view text, int column) {
  constexpr std::array<size_t, 4> widths = {7, 10, 20, 14};
  std::array<std::string_view, 4> fields;
  size_t at = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) {
      std::optional<std::string_view> rest =
          after_zone_advance(text.substr(at), column + static_cast<int>(at));
      if (!rest) return std::nullopt;
      at = text.size() - rest->size();
    }
    if (text.size() < at + widths[i]) return std::nullopt;
    fields[i] = text.substr(at, widths[i]);
    at += widths[i];
  }
  if (at != text.size()) return std::nullopt;
  return Identity{without_trailing_blanks(fields[0]), std::string(fields[1]),
                  std::string(fields[2]), std::string(fields[3])};
}

// After a stranger's callsign "???" stands at the next zone and at the two zones behind it,
// so the line's length fixes where the first "???" stands; the callsign is what stands
// before it, its blanks the fill up to that zone. One pass, however long the line.
std::optional<Identity> stranger_identity(std::string_view text, int column) {
  constexpr size_t tail = 2 * zone_width + unknown.size();
  if (text.size() < tail) return std::nullopt;
  size_t first = text.size() - tail;
  int first_column = column + static_cast<int>(first);
  if (next_zone(first_column) != first_column) return std::nullopt;
  size_t length = text.substr(0, first).find_last_not_of(' ') + 1;
  // The shortest callsign whose zone advance reaches that zone: blanks behind it are fill.
  length = std::max(length, static_cast<size_t>(std::max(0, first_column - zone_width + 1 - column)));
  std::string_view callsign = text.substr(0, length);
  if (zoned(column, {callsign, unknown, unknown, unknown}) != text) return std::nullopt;
  return Identity{std::string(callsign), std::string(unknown), std::string(unknown),
                  std::string(unknown)};
}

}  // namespace

int next_zone(int column) {
  int past = (column - 1) % zone_width;
  return past == 0 ? column : column + zone_width - past;
}

std::optional<LeadingNumber> leading_number(std::string_view line) {
  if (line.size() < 3 || (line[0] != ' ' && line[0] != '-')) return std::nullopt;
  size_t at = 1;
  int value = 0;
  while (at < line.size() && at < 6 && line[at] >= '0' && line[at] <= '9')
    value = value * 10 + (line[at++] - '0');
  if (at == 1 || at >= line.size() || line[at] != ' ') return std::nullopt;
  if (line[0] == '-') value = -value;
  return LeadingNumber{value, static_cast<int>(at) + 2};
}

std::optional<std::string_view> after_zone_advance(std::string_view line, int column) {
  size_t blanks = static_cast<size_t>(next_zone(column) - column);
  if (line.size() < blanks ||
      line.substr(0, blanks).find_first_not_of(' ') != std::string_view::npos)
    return std::nullopt;
  return line.substr(blanks);
}

std::optional<Identity> parse_identity(std::string_view text, int column) {
  if (std::optional<Identity> member = member_identity(text, column)) return member;
  return stranger_identity(text, column);
}

}  // namespace commands
