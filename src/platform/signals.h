// Signals: hang-up, termination and every other signal that would end the program are noted
// when they arrive and acted on by whatever waits (the keyboard, the printer), which ends its
// wait with SignalStop, so that the terminal is restored on the way out. A stop from the job
// control (SIGTSTP) and a continue (SIGCONT) are noted too, for the terminal to give itself
// back and to paint the screen again. A closed pipe and a file-size limit are write errors,
// never a silent death.
#pragma once

namespace console {

// Installs the handlers, without restarting interrupted calls, so that every wait wakes up;
// remembers the terminal's modes for a crash to put back. Safe to call once at start.
void install_signal_handlers();
// The signal that asks the program to end, 0 when none came.
int pending_stop_signal();
// Throws SignalStop when such a signal came.
void check_stop_signal();
// Forgets a signal that came (for tests that send one).
void clear_stop_signal();

// True once after a SIGTSTP came: the terminal is to be given back before the program stops.
bool take_suspend_request();
// Stops the program as SIGTSTP would have; returns once it is continued.
void suspend_program();
// True once after a SIGCONT came: what the terminal shows is to be painted again.
bool take_continued();

}  // namespace console
