// The first item of a typed line: a part of the line, never longer than it; a line typed key
// by key into the line entry, editing keys included, gives back what the keys mean.
#include "console/line_entry.h"
#include "console/testing/fakes.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view line = fuzz::as_text(data, size);
  std::string item = console::first_item(line);
  fuzz::require(item.size() <= line.size(), "the item is no longer than the line");
  fuzz::require(line.find(item) != std::string_view::npos, "the item is part of the line");

  static console::testing::FakeConsole fake;
  fake.console.screen.clear();
  // What the operator means by the keys: Backspace and DEL take the last character back, Esc
  // the whole line, other control keys nothing; at most 255 characters are kept.
  std::string typed;
  for (char c : line) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte == console::key_enter) continue;
    fake.keys.press(console::Key::byte(byte));
    if (byte == console::key_backspace || byte == 127) {
      if (!typed.empty()) typed.pop_back();
    } else if (byte == console::key_escape) {
      typed.clear();
    } else if (byte >= 32 && typed.size() < console::max_line_length) {
      typed += c;
    }
  }
  fake.keys.press(console::Key::byte(console::key_enter));
  std::string entered = console::enter_whole_line(fake.console, "");
  fuzz::require(entered == typed, "the line entered is the line typed");
  fuzz::require(fake.keys.remaining() == 0, "every key is taken");
  return 0;
}
