// Recording the net's events: each goes to the journal and is synced there first, then its
// log lines are printed to the log (made durable before the next key is read), then the net's
// state changes; last, when the printer is on-line, the event's lines on paper.
#pragma once
#include <string_view>

#include "flow/program.h"
#include "netlog/events.h"

namespace flow {

// Opens the journal beside the net's open log and writes the net's header line; the first
// event's line goes with it in the same write, so that a journal never holds a header alone.
// A full disk or a journal in use by another copy throws the fault naming the journal.
void start_journal(Program& program, const netlog::Event& first_event);

// Records an event of the running net.
void record(Program& program, const netlog::Event& event);

}  // namespace flow
