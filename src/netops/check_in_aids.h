// The check-in aids, shown only when the program was started with them: while a callsign is
// typed, one line below the prompt says that the station is on the roster already, which
// members contain what is typed, or which members it was probably meant to be; the listing
// of a station that is not in the member file names the members it may have been. They only
// show: what is recorded, logged and printed is what the operator typed.
#pragma once
#include <string>
#include <string_view>

#include "console/line_entry.h"
#include "flow/program.h"
#include "terminal/screen.h"

namespace netops {

// Every aid line stands on its row from column 6 to the end of the row (rows and columns
// from 1).
inline constexpr int aid_column = 6;
inline constexpr size_t aid_width = console::screen_columns - aid_column + 1;
inline constexpr int callsign_aid_row = 6;
inline constexpr int listing_aid_row = 10;

// The aid for the line typed so far at the callsign prompt, at most aid_width characters;
// empty when nothing applies:
//   "ALREADY IN AS #n AT dtg", netlog's closed-entry mark added for a closed entry, when the
//   callsign the check-in would take equals a roster entry's (the latest such entry);
//   otherwise, from 2 characters on, "MEMBERS: " and the member callsigns that contain it,
//   those that begin with it first, as many as fit;
//   otherwise, from 3 characters on, "CLOSE: " and the members it was probably meant to be;
//   and for a call in no member record and on no roster entry, shaped like a call (3
//   characters or more, a digit, a letter at the end), the licence aid (licence_texts.h)
//   behind those, two blanks between.
std::string callsign_aid_line(std::string_view typed, const netlog::NetRoster& roster,
                              const members::MemberDirectory& directory,
                              const members::LicenceBook* licences = nullptr);

// "NOT IN MEMBER FILE - CLOSE: " and the members the entry was probably meant to be; empty
// when the entry is a member or no member is close.
std::string listing_aid_line(std::string_view entry, const members::MemberDirectory& directory);

// Shows the text on the aid row from aid_column, blanks behind it to the end of the row.
// The line being typed ends at the cursor and keeps its cells: once it has put a character
// on the aid row, the row's cells from the cursor on are blanked instead, and a row it has
// passed is left alone.
void show_aid_row(console::Screen& screen, int row, std::string_view text);
// Blanks the aid row from aid_column, or from the cursor when the cursor stands on it; a row
// the cursor has passed is left alone.
void hide_aid_row(console::Screen& screen, int row);

// The screens' hooks; with the aids off each does nothing (an observer that is empty).
console::LineObserver callsign_aid(flow::Program& program);
// Blanks the callsign prompt's aid once the callsign is taken: what follows prints below.
void clear_callsign_aid(flow::Program& program);
// The listing's aid for program.entry, worked out once for the whole listing (the entry and
// the member file stay as they are while it is shown); empty with the aids off.
std::string listing_aid_text(const flow::Program& program);
// Shows that aid (or hides it where the typed lines have reached its row), and keeps it so
// while a traffic line is typed.
void show_listing_aid(flow::Program& program, std::string_view aid);
console::LineObserver listing_aid(flow::Program& program, std::string_view aid);
// Hides the listing's aid where a refused line's message has moved the prompt onto its row.
void hide_listing_aid(flow::Program& program);

}  // namespace netops
