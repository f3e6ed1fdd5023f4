// The ICS-214 activity log of a net, laid out as pages of 80 columns and 66 lines: the
// incident, the operational period, the operator's name, ICS position and home agency on
// every page; the resources assigned (the stations of the net: call, name, location,
// state/ZIP) and the notable activities (the net opened, net control changes, traffic
// handled, stations closed, the net resumed and closed) with their dates and times, running
// on from page to page; who prepared it, with a signature line; the page.
#pragma once
#include <memory>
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
// What the form keeps from one net to the next: the room of its rows and their tables' texts.
struct Ics214Room {
  Ics214Room();
  ~Ics214Room();
  struct Tables;
  NetRows rows;
  std::unique_ptr<Tables> tables;
};

// The same, made in the room kept from the net before.
std::vector<FormPage> ics214_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics214Options& options, Ics214Room& room);

// The pages as text appended to `out`, made in the room kept from the net before.
void ics214_text(const netlog::NetReading& reading, const NetTally& tally,
                 const Ics214Options& options, Ics214Room& room, std::string& out);

// The pages as text, in UTF-8, a form feed between pages.
std::string ics214_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics214Options& options);

}  // namespace commands
