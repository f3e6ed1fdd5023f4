// The ICS-309 communications log of a net, laid out as pages of 80 columns and 66 lines with
// the form's blocks (incident and activation, operational period, net name, every net
// control station; the log of messages with their numbers; who prepared it, position and
// signature; when; the page) on every page, and block 5 alone as CSV.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "commands/report/form_page.h"
#include "commands/report/net_rows.h"
#include "commands/report/net_tally.h"

namespace commands {

struct Ics309Options {
  std::string incident;     // UTF-8, as given; blank when not given
  std::string activation;   // UTF-8; blank when not given
  std::string prepared_by;  // UTF-8, "NAME CALL"; the last net control station when empty
  std::string position;     // UTF-8; blank when not given
  console::ClockReading prepared_utc;    // when the form is made, in UTC
  console::ClockReading prepared_local;  // and on the local clock, for a net of no zone
};

// The form's pages. Values too long for a page with room for ten rows throw CommandFault.
std::vector<FormPage> ics309_pages(const netlog::NetReading& reading, const NetTally& tally,
                                   const Ics309Options& options);

// The form drawn as text net after net; its room is kept from one net to the next.
class Ics309Drawing {
 public:
  Ics309Drawing();
  ~Ics309Drawing();
  // The net's pages as ics309_form gives them, appended to `out`.
  void draw(const netlog::NetReading& reading, const NetTally& tally,
            const Ics309Options& options, std::string& out);

 private:
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
};

// The pages as text, in UTF-8, a form feed between pages; the last page ends with its last line.
std::string ics309_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics309Options& options);

std::string ics309_csv_header();
std::string ics309_csv_rows(const netlog::NetReading& reading, const NetTally& tally);
// The same rows appended to `out`, made in the room `rows` kept from the net before.
void ics309_csv_rows(const netlog::NetReading& reading, NetRows& rows, std::string& out);

}  // namespace commands
