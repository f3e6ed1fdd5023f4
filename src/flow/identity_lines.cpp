/*
 * Prints a roster entry's fields either at successive print zones or at fixed columns.
 */
#include "flow/identity_lines.h"

namespace flow {
namespace {

constexpr int callsign_column = 5;
constexpr int name_column = 15;
constexpr int location_column = 40;
constexpr int state_zip_column = 60;

}  // namespace

// Starts with a zone advance and leaves the line open, so the caller prints the lead before it and
// ends the line.
void print_zoned_fields(console::PrintChannel& out, const RosterEntry& entry) {
  out.zone().text(entry.name).zone().text(entry.location).zone().text(entry.state_zip);
}

void print_columned_identity(console::PrintChannel& out, int n, const RosterEntry& entry) {
  out.number(n).tab(callsign_column).text(entry.callsign).tab(name_column).text(entry.name);
  out.tab(location_column).text(entry.location).tab(state_zip_column).text(entry.state_zip);
  out.end_line();
}

}  // namespace flow
