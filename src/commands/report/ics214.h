// The ICS-214 activity log of a net, laid out as pages of 80 columns and 66 lines: the
// incident, the operational period, the operator's name, ICS position and home agency on
// every page; the resources assigned (the stations of the net: call, name, location,
// state/ZIP) and the notable activities (the net opened, net control changes, traffic
// handled, stations closed, the net resumed and closed) with their dates and times, running
// on from page to page; who prepared it, with a signature line; the page.
#pragma once
#include <string>
#include <vector>

#include "commands/report/form_page.h"
#include "commands/report/net_rows.h"
#include "commands/report/net_tally.h"

namespace commands {

struct Ics214Options {
  std::string incident;     // UTF-8; blank when not given
  std::string prepared_by;  // UTF-8, "NAME CALL"; the last net control station when empty
  std::string position;     // UTF-8; blank when not given
  std::string agency;       // UTF-8, home agency and unit; blank when not given
  console::ClockReading prepared_utc;
  console::ClockReading prepared_local;
};

std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options);
// The same, the net's rows made in the room `rows` kept from the net before.
std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options, NetRows& rows);

// The pages as text appended to `out`, the net's rows made in the room `rows` kept.
void ics214_text(const netlog::NetReading& reading, const NetTally& tally,
                 const Ics214Options& options, NetRows& rows, std::string& out);

// The pages as text, in UTF-8, a form feed between pages.
std::string ics214_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics214Options& options);

}  // namespace commands
