// The ICS-309 communications log of a net: plain text pages of 80 columns and 66 lines with the
// form's blocks (incident, operational period, net name, operator; the log of messages; who
// prepared it and when; the page), and block 5 alone as CSV.
#pragma once
#include <string>

#include "commands/report/net_tally.h"

namespace commands {

struct Ics309Options {
  std::string incident;     // UTF-8, as given; blank when not given
  std::string prepared_by;  // UTF-8; the net control station when empty
  console::ClockReading prepared_utc;    // when the form is made, in UTC
  console::ClockReading prepared_local;  // and on the local clock, for a net of no zone
};

inline constexpr int ics309_width = 80;
inline constexpr int ics309_page_lines = 66;

// The pages of one net's form, in UTF-8, a form feed between pages; the last page ends with
// its last line.
std::string ics309_form(const netlog::NetReading& reading, const NetTally& tally,
                        const Ics309Options& options);

std::string ics309_csv_header();
std::string ics309_csv_rows(const netlog::NetReading& reading, const NetTally& tally);

// A text broken into lines of at most `width` characters at its blanks; a word longer than a
// line is broken inside. Nothing is cut off.
std::vector<std::string> wrap_text(std::string_view text, size_t width);

}  // namespace commands
