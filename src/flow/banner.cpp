/*
 * Prints a box of asterisks, indented by 14 and 43 wide, building each row as a whole string
 * before sending it.
 */
#include "flow/banner.h"

#include <string>

namespace flow {
namespace {

constexpr int banner_inner_width = 41;
const std::string banner_indent(14, ' ');

std::string boxed(const std::string& inner) { return banner_indent + "*" + inner + "*"; }

// An odd space goes to the right. The text must not exceed 41 characters, or the room turns
// negative.
std::string centred(const std::string& text) {
  int room = banner_inner_width - static_cast<int>(text.size());
  int left = room / 2;
  return std::string(left, ' ') + text + std::string(room - left, ' ');
}

}  // namespace

const char* edition_text() { return "Edition " TALLYNET_VERSION " - December 2026"; }

void print_banner(console::PrintChannel& out) {
  std::string border = banner_indent + std::string(banner_inner_width + 2, '*');
  std::string blank = boxed(std::string(banner_inner_width, ' '));
  out.line(border).line(blank);
  // Already 41 wide; centred would shift it one place left.
  out.line(boxed("        QUILLO NET CONTROL PROGRAM       "));
  out.line(blank).line(boxed(centred(edition_text()))).line(blank);
  out.line(border).line();
}

}  // namespace flow
