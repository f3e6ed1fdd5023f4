// Traffic handling: the priority, routine and contacts lists shown in pages of ten, and the
// handling of an item chosen by its number. The three lists share one mechanism and differ
// only in their texts.
#pragma once
#include "flow/program.h"

namespace traffic {

// The list of the kind.
const netlog::TrafficList& traffic_list(const flow::Program& program, netlog::TrafficKind kind);

// Shows the list from item 1, ten items to a page, and handles the items chosen by number;
// ends with the roster page.
flow::ScreenId show_traffic_list(flow::Program& program, netlog::TrafficKind kind);

// Draws the page of the list that begins at item `first` as the list screen shows it (the
// title on the first page, its choice lines), reading no key: for the screen and for a
// read-only view of the net. Gives the first item of the next page, or 0 after the last.
int draw_traffic_page(flow::Program& program, netlog::TrafficKind kind, int first);

// Shows item n (1 to the list's count), asks for the station and, unless the answer is
// empty, appends the clause to the item, prints the handling and logs it. Returns to the
// list.
void handle_traffic_item(flow::Program& program, netlog::TrafficKind kind, int n);

}  // namespace traffic
