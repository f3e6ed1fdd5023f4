#include "console/signals.h"

#include <csignal>

#include "console/fatal_error.h"

namespace console {
namespace {

volatile std::sig_atomic_t pending_signal = 0;

void note_signal(int number) { pending_signal = number; }

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait must wake up
  for (int number : {SIGHUP, SIGTERM, SIGQUIT, SIGINT}) sigaction(number, &action, nullptr);
}

int pending_stop_signal() { return pending_signal; }

void check_stop_signal() {
  if (pending_signal != 0) throw SignalStop{pending_signal};
}

void clear_stop_signal() { pending_signal = 0; }

}  // namespace console
