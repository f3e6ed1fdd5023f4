#include "commands/report/radiogram.h"

#include <algorithm>
#include <array>
#include <vector>

#include "commands/command_fault.h"
#include "commands/report/form_text.h"
#include "commands/report/utf8_text.h"
#include "text/cp437.h"

namespace commands {
namespace {

constexpr size_t words_per_line = 5;

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; find then gives npos, and the minimum makes the word
    // end with the text.
    size_t end = std::min(text.find(' ', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

std::string trimmed(std::string_view text) {
  std::vector<std::string> words = words_of(text);
  std::string joined;
  // Runs of blanks inside become one, and those at either end go.
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

}  // namespace

int radiogram_check(std::string_view text) { return static_cast<int>(words_of(text).size()); }

Radiogram radiogram_of(const NetTally& net, const RadiogramOptions& options) {
  if (!net.closing_dtg || !net.qtr())
    throw CommandFault("the net " + console::cp437_to_utf8(net.net.net_call) + " opened " +
                       console::cp437_to_utf8(net.net.opening_dtg) +
                       " has no close record whose time reads: its session report needs one");
  Radiogram r;
  r.number = std::to_string(options.number);
  r.origin = radiogram_words(console::cp437_to_utf8(trimmed(net.ncs)));
  r.words = words_of("NET " + console::cp437_to_utf8(trimmed(net.net.net_call)) + " QNI " +
                     std::to_string(net.qni()) + " QTC " + std::to_string(net.qtc()) + " QTR " +
                     std::to_string(*net.qtr()) + " NCS " + r.origin);
  r.check = std::to_string(r.words.size());
  r.place = radiogram_words(options.place);
  const std::string& dtg = *net.closing_dtg;
  r.filed = dtg.substr(2, 4) + (dtg.size() > 6 ? dtg.substr(6, 1) : "");
  r.date = std::string(month_names[static_cast<size_t>(net.closed->month - 1)]) + " " +
           std::to_string(net.closed->day);
  r.to = radiogram_words(options.to);
  if (r.to.empty()) r.to = "NET MANAGER";
  r.signature = r.origin;
  return r;
}

std::string radiogram_text(const NetTally& net, const RadiogramOptions& options) {
  Radiogram r = radiogram_of(net, options);
  std::string out = "NR " + r.number + " " + r.precedence + " " + r.origin + " " + r.check +
                    (r.place.empty() ? "" : " " + r.place) + " " + r.filed + " " + r.date + "\n" +
                    r.to + "\nBT\n";
  for (size_t i = 0; i < r.words.size(); ++i)
    out += r.words[i] + ((i + 1) % words_per_line == 0 || i + 1 == r.words.size() ? "\n" : " ");
  return out + "BT\n" + r.signature + "\n";
}

// The message form: the preamble's boxes, the address, the text five words to a line in
// columns, the signature, and the page below.
FormPage radiogram_page(const Radiogram& r, size_t number, size_t pages) {
  FormPage page;
  FormLayout layout(page);
  layout.text(1, "RADIOGRAM", true);
  layout.next();
  layout.rule();
  const std::vector<int> widths = {6, 4, 2, 9, 5, 17, 6, 6};
  std::vector<int> bars{1};
  for (int width : widths) bars.push_back(bars.back() + width + 3);
  constexpr std::array<std::string_view, 8> headings = {
      "NUMBER", "PREC", "HX", "STATION", "CHECK", "PLACE OF ORIGIN", "FILED", "DATE"};
  layout.cells(bars, headings, true);
  std::vector<std::vector<std::string>> values = {{r.number}, {r.precedence}, {""}, wrap_text(r.origin, 9),
                                                  {r.check}, wrap_text(r.place, 17), {r.filed}, {r.date}};
  size_t height = 1;
  for (const auto& v : values) height = std::max(height, v.size());
  for (size_t i = 0; i < height; ++i) {
    std::vector<std::string_view> texts;
    for (const auto& v : values) texts.push_back(i < v.size() ? std::string_view(v[i]) : "");
    layout.cells(bars, texts);
  }
  for (int bar : bars) page.bars.push_back({bar, layout.line(), layout.line()});
  layout.rule();
  layout.labelled("TO: ", r.to);
  layout.rule();
  for (size_t i = 0; i < r.words.size(); i += words_per_line) {
    for (size_t w = i; w < std::min(r.words.size(), i + words_per_line); ++w)
      layout.text(3 + static_cast<int>(w - i) * 15, r.words[w]);
    layout.next();
  }
  layout.rule();
  layout.labelled("SIGNATURE: ", r.signature);
  layout.rule();
  page.bars.push_back({1, 3, layout.line() - 1});
  page.bars.push_back({page_columns, 3, layout.line() - 1});
  layout.text(3, "Page " + std::to_string(number) + " of " + std::to_string(pages));
  return page;
}

}  // namespace commands
