// The painter over random screen sequences on every kind of terminal it supports: after each
// paint the model terminal shows exactly the screen that was meant, cells and cursor.
// First byte: the kind of terminal. Then operations on the screen, one byte each and the
// bytes they take: colours, positioning, text, clearing, new lines, erasing back, a paint,
// and a resize (the terminal shows anything, the painter is told to forget).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "terminal/terminal_painter.h"
#include "terminal_model/terminal_model.h"

namespace {

using console::testing::TerminalKind;

const console::TerminalCodes& codes(size_t kind) {
  static std::vector<console::TerminalCodes> made = [] {
    std::vector<console::TerminalCodes> all;
    for (const TerminalKind& k : console::testing::terminal_kinds()) {
      all.push_back(console::testing::codes_for(k));
    }
    return all;
  }();
  return made[kind];
}

class Input {
 public:
  Input(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void paint_and_check(console::TerminalPainter& painter, console::testing::TerminalModel& model,
                     const console::Screen& screen, const TerminalKind& kind) {
  model.feed(painter.paint(screen));
  std::string differences = model.differences(screen);
  if (differences.empty()) return;
  std::fprintf(stderr, "on %s the terminal does not show the screen:\n%s", kind.name().c_str(),
               differences.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input input(data, size);
  size_t kind_index = input.next() % console::testing::terminal_kinds().size();
  const TerminalKind& kind = console::testing::terminal_kinds()[kind_index];
  console::TerminalPainter painter(codes(kind_index));
  console::testing::TerminalModel model(kind);
  console::Screen screen;
  while (!input.done()) {
    switch (input.next() % 8) {
      case 0: {
        int foreground = input.next() % 32;
        screen.set_colours(foreground, input.next() % 16);
        break;
      }
      case 1: {
        int row = input.next() % console::screen_rows + 1;
        screen.locate(row, input.next() % console::screen_columns + 1);
        break;
      }
      case 2:
        for (int n = input.next() % 24 + 1; n > 0; --n) screen.put(input.next());
        break;
      case 3:
        screen.clear();
        break;
      case 4:
        screen.new_line();
        break;
      case 5:
        screen.erase_back();
        break;
      case 6:
        paint_and_check(painter, model, screen, kind);
        break;
      default:
        model.scramble();
        model.feed("\x1b[35;46;1;4;7m");
        painter.forget();
        break;
    }
  }
  paint_and_check(painter, model, screen, kind);
  return 0;
}
