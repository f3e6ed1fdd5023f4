// The shapes of the net log's lines, read back: the number format, fields at the print
// zones (1, 15, 29, ...) and the identity of a station, whose fields are either a member's,
// each at its full width, or a stranger's callsign with "???" three times.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "commands/trim.h"

namespace commands {

struct Identity {
  std::string callsign;  // without the blanks that fill it
  std::string name;      // as logged: a member's fields keep their blank fill
  std::string location;
  std::string state_zip;
};

// The zone column at or after the column (from 1).
int next_zone(int column);

// The number the line begins with in the number format (" 12 "), and the column after it.
struct LeadingNumber {
  int value = 0;
  int next_column = 0;
};
std::optional<LeadingNumber> leading_number(std::string_view line);

// The identity whose callsign starts the text, the text standing at `column` of its line:
// the callsign, then the name, the location and the state/ZIP, each after a zone advance.
std::optional<Identity> parse_identity(std::string_view text, int column);

// The text from `column` on, after the blanks of a zone advance made at `column`;
// nothing when something else stands there.
std::optional<std::string_view> after_zone_advance(std::string_view line, int column);

}  // namespace commands
