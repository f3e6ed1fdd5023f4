/*
 * Reads a line key by key, keeping the string and its echo on the screen in step. Each key goes
 * through edit_line, and the observer hears only of those that changed the line. Enter ends the
 * loop before any editing, so it is never stored or reported. The item form then cuts the first
 * item out of the finished line.
 */
#include "console/line_entry.h"

namespace console {
namespace {

bool is_typed_character(const Key& key) {
  // Bytes from 128 up are characters of the PC set and count as typed; 127 is DEL and deletes.
  return !key.is_extended() && key.code >= 32 && key.code != 127;
}

bool deletes_last(const Key& key) {
  return key.is(static_cast<char>(key_backspace)) || key.code == 127 ||
         key == Key::extended(scan_left);
}

// Applies one editing key to the line and its echo; true when the line changed.
bool edit_line(Console& console, std::string& line, const Key& key) {
  // On an empty line a deleting key falls through to the last branch, as no deleting key is a
  // typed character.
  if (deletes_last(key) && !line.empty()) {
    line.pop_back();
    console.screen.erase_back();
  } else if (key.is(static_cast<char>(key_escape)) && !line.empty()) {
    // Erases once per character, so the echo is taken back even where it wrapped over several
    // rows.
    for (; !line.empty(); line.pop_back()) console.screen.erase_back();
  } else if (is_typed_character(key) && line.size() < max_line_length) {
    line += static_cast<char>(key.code);
    console.screen.put(static_cast<std::uint8_t>(key.code));
  } else {
    return false;
  }
  return true;
}

std::string type_line(Console& console, const LineObserver& observer) {
  std::string line;
  for (;;) {
    Key key = console.wait_key();
    if (key.is(static_cast<char>(key_enter))) break;
    // The edit stands first in the condition; the other way round, an empty observer would skip
    // the editing.
    if (edit_line(console, line, key) && observer) observer(line);
  }
  console.display.end_line();
  return line;
}

}  // namespace

std::string enter_line(Console& console, std::string_view prompt, const LineObserver& observer) {
  console.display.text(std::string(prompt) + "? ");
  return type_line(console, observer);
}

std::string enter_whole_line(Console& console, std::string_view prompt,
                             const LineObserver& observer) {
  console.display.text(prompt);
  return type_line(console, observer);
}

std::string enter_item(Console& console, std::string_view prompt, const LineObserver& observer) {
  return first_item(enter_line(console, prompt, observer));
}

std::string first_item(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  if (line.front() == '"') {
    size_t close = line.find('"', 1);
    // For "A, B",C the closing quote is at index 5, so 4 characters from index 1 give A, B.
    // Without a closing quote the item runs to the end.
    return std::string(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
  }
  // With no comma, find gives npos and the rest of the line is taken.
  return std::string(line.substr(0, line.find(',')));
}

}  // namespace console
