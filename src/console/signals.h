// Hang-up and termination signals: noted when they arrive and acted on by whatever waits (the
// keyboard, the printer), which ends its wait with SignalStop.
#pragma once

namespace console {

// Installs the hang-up and termination handlers, without restarting interrupted calls, so that
// every wait wakes up; safe to call once at start.
void install_signal_handlers();
// The signal that asks the program to end, 0 when none came.
int pending_stop_signal();
// Throws SignalStop when such a signal came.
void check_stop_signal();
// Forgets a signal that came (for tests that send one).
void clear_stop_signal();

}  // namespace console
