#include "platform/signals.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/fatal_error.h"

namespace console {
namespace {

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t suspend_requested = 0;
volatile std::sig_atomic_t continued = 0;

// The terminal's modes as the program found them, for a crash to put back.
struct termios saved_modes {};
bool modes_saved = false;

// Signals whose default is to end the program: each ends it the ordinary way instead.
constexpr int stop_signals[] = {SIGHUP,  SIGTERM, SIGQUIT,   SIGINT,  SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGXCPU, SIGPROF};
// Faults of the program itself: it cannot go on, but the terminal is put back first.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};

void note_signal(int number) { pending_signal = number; }
void note_suspend(int) { suspend_requested = 1; }
void note_continue(int) { continued = 1; }

void restore_modes_and_die(int number) {
  if (modes_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  // Leave the alternate screen and show the cursor, so that the shell's screen comes back.
  constexpr char leave[] = "\033[?1049l\033[?25h\r\n";
  ssize_t ignored = ::write(STDOUT_FILENO, leave, sizeof leave - 1);
  (void)ignored;
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void handle(int number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a wait must wake up
  sigaction(number, &action, nullptr);
}

// A sanitizer build reports a crash itself; its report must not be taken over.
constexpr bool sanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace

void install_signal_handlers() {
  modes_saved = ::tcgetattr(STDIN_FILENO, &saved_modes) == 0;
  for (int number : stop_signals) handle(number, note_signal);
  handle(SIGTSTP, note_suspend);
  handle(SIGCONT, note_continue);
  // A write past the file-size limit fails with EFBIG, reported by name with the file.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (!sanitized) {
    for (int number : crash_signals) handle(number, restore_modes_and_die, SA_RESETHAND);
  }
}

int pending_stop_signal() { return pending_signal; }

void check_stop_signal() {
  if (pending_signal != 0) throw SignalStop{pending_signal};
}

void clear_stop_signal() { pending_signal = 0; }

bool take_suspend_request() {
  if (suspend_requested == 0) return false;
  suspend_requested = 0;
  return true;
}

void suspend_program() {
  std::signal(SIGTSTP, SIG_DFL);
  std::raise(SIGTSTP);
  // Stopped here until continued; a program whose process group has no shell to continue
  // it is not stopped at all. Either way the screen is to be painted again.
  handle(SIGTSTP, note_suspend);
  continued = 1;
}

bool take_continued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

}  // namespace console
