#include "netlog/identity_lines.h"

namespace netlog {
namespace {

// The check-in screen keeps its callsign here from entry 1 to entry 51.
constexpr int check_in_callsign_column = 5;

// The printer's tab columns.
constexpr int callsign_column = 5;
constexpr int name_column = 15;
constexpr int location_column = 40;
constexpr int state_zip_column = 60;

void print_lead(console::PrintChannel& out, const IdentityLead& lead) {
  out.text(lead.indent);
  // Without a number the gap is skipped as well: the callsign follows the indent directly, and a
  // default lead prints nothing.
  if (!lead.number) return;
  out.number(*lead.number);
  switch (lead.gap) {
    case NumberGap::blank:
      out.text(" ");
      break;
    case NumberGap::full_stop:
      out.text(". ");
      break;
    case NumberGap::callsign_column:
      out.tab(check_in_callsign_column);
      break;
    case NumberGap::zone:
      out.zone();
      break;
  }
}

}  // namespace

void print_identity_line(console::PrintChannel& out, const IdentityLead& lead,
                         const members::StationIdentity& station) {
  print_lead(out, lead);
  out.text(station.callsign);
  out.zone().text(station.name).zone().text(station.location).zone().text(station.state_zip);
  out.end_line();
}

void print_columned_identity(console::PrintChannel& out, int n,
                             const members::StationIdentity& station) {
  out.number(n).tab(callsign_column).text(station.callsign).tab(name_column).text(station.name);
  out.tab(location_column).text(station.location).tab(state_zip_column).text(station.state_zip);
  out.end_line();
}

}  // namespace netlog
