// Recording the net's events, the one way the net's state changes: each event goes to the
// journal and is synced there first, then its log lines are printed to the log (made durable
// before the next key is read), then the net's state changes; last, when the printer is
// on-line, the event's lines on paper.
#pragma once
#include <string>
#include <string_view>

#include "flow/program.h"
#include "netlog/events.h"

namespace flow {

// Starts a new net from the values typed at set-up: the net's state is emptied and takes
// them, the journal is opened beside the net's open log and gets the net's header line, and
// the first event's line goes with it in the same write, so that a journal never holds a
// header alone. A full disk or a journal in use by another copy throws the fault naming the
// journal.
void start_journal(Program& program, const netlog::NetParameters& net,
                   const netlog::Event& first_event);

// Carries on a net from the state its journal's events rebuilt (with this run's printer answer
// and running DTG), `last_seq` being the number of its last event: the journal beside the
// net's open log is opened for the events to come. Throws as start_journal does.
void resume_journal(Program& program, netlog::NetState state, long last_seq);

// Records an event of the running net.
void record(Program& program, const netlog::Event& event);

// A net followed from another machine, whose events were recorded there: the state is emptied
// and starts from the values of the net's journal header.
void start_followed_net(Program& program, const netlog::NetParameters& net);

// An event of a followed net, as the stream brings it, changes the state as it did where it
// was recorded; its log lines go to `log` when one is given (a mirror's), nothing to the
// journal or the paper.
void apply_followed_event(Program& program, const netlog::Event& event,
                          console::PrintChannel* log);

// The running DTG follows the system clock while the roster prompt waits; it is no event of
// its own, but the stamp the next event carries.
void set_current_dtg(Program& program, std::string dtg);

}  // namespace flow
