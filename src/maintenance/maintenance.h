// File maintenance: the menu with its directory listings and the loading of a member file,
// creating, listing, editing, adding and deleting members, and showing and printing a net log
// file. The operations work on the program's maintenance table and return to the menu; only
// the menu's M, the member limit and a member file without its end record leave it.
#pragma once
#include <memory>
#include <optional>

#include "flow/program.h"

namespace maintenance {

// Entered from the main menu: forgets the last hard-copy answer, the printer's line count and
// the designator, then shows the menu and runs the chosen operations. Gives restart for M and
// the main menu after the member limit.
flow::ScreenId maintenance_menu(flow::Program& program);

// The listings shown before an operation. With no member file the operator can only go on by
// answering Y to the first-file question; with no log file a pause follows. A directory that
// cannot be read shows the fault and is listed again after Enter.
void list_member_files(flow::Program& program);
void list_log_files(flow::Program& program);

// Whether the operation that loads the table rewrites the file at its end.
enum class Rewrite { no, yes };

// Asks for the net designator and loads its member file into the maintenance table; a file
// without its end record stops the program with the end-of-file message. For an operation
// that rewrites the file, the file is locked first, against other copies' edits, and the
// lock is given back to be held until the rewrite. Nothing when the file cannot be had for
// a rewrite (another copy edits it, or it is read-only): the fault was shown, and Enter
// pressed.
std::optional<std::unique_ptr<console::FileLock>> load_maintenance_table(flow::Program& program,
                                                                         Rewrite rewrite);

// Takes a new member file from the keyboard, writing each member through to the disk as soon
// as it is typed. An existing file of that name is first copied to N<designator>.BAK.
void create_member_file(flow::Program& program);

// The members of the table as a numbered list, on the screen and, when asked, on paper.
void list_member_file(flow::Program& program);

// Replaces items of members named by callsign; the file is rewritten once, at the end.
void edit_members(flow::Program& program);

// Appends members up to the limit of 50, then rewrites the file. Nothing when the operation
// ends back at the maintenance menu; the main menu once the limit was reached.
std::optional<flow::ScreenId> add_members(flow::Program& program);

// Marks members deleted after the operator confirmed each; the rewrite at the end drops them.
void delete_members(flow::Program& program);

// Shows a net log file item by item, pausing every 21 items, and prints it when asked.
void print_log_file(flow::Program& program);

}  // namespace maintenance
