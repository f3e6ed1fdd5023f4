// What the maintenance screens share: the member count of the maintenance table, the pause,
// the member display and its not-found message, and the printer page of 66 lines.
#pragma once
#include <string_view>

#include "flow/program.h"

namespace maintenance {

inline constexpr int printer_page_lines = 66;
// A page is filled out once more lines than this were counted on it.
inline constexpr int printer_page_body = 54;

int member_count(const flow::Program& program);
void set_member_count(flow::Program& program, int count);

inline constexpr std::string_view continue_prompt = "Press <ENTER> To Continue ";

// A line entry whose answer is not used.
void pause_for_enter(flow::Program& program, std::string_view prompt);

// The notice that the table holds its 50 members, and the pause after it.
void show_member_table_full(flow::Program& program);

// Clears the screen and shows the four items of the entry, each at the next print zone.
void show_member(flow::Program& program, int entry);
// The entry number of the first member whose callsign is the typed one filled to 7, from
// `from` on; 0 when there is none.
int find_member(const flow::Program& program, std::string_view typed, int from = 1);
void report_member_not_found(flow::Program& program);
// Writes the table back to the file of the current designator.
void rewrite_maintenance_file(flow::Program& program);

// A printer line holding one blank.
void print_blank_line(flow::Program& program);
// Six blank printer lines at the top of a page, counted.
void top_margin(flow::Program& program);
// With a hard copy, blank lines to the end of the 66-line page; the count starts again.
void fill_page(flow::Program& program);
bool hard_copy_on(const flow::Program& program);

}  // namespace maintenance
