#include "commands/report/radiogram.h"

#include <array>
#include <vector>

#include "commands/command_fault.h"
#include "commands/report/form_text.h"
#include "commands/report/utf8_text.h"
#include "console/cp437.h"

namespace commands {
namespace {

constexpr size_t words_per_line = 5;

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    size_t end = std::min(text.find(' ', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

std::string trimmed(std::string_view text) {
  std::vector<std::string> words = words_of(text);
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

}  // namespace

int radiogram_check(std::string_view text) { return static_cast<int>(words_of(text).size()); }

std::string radiogram_text(const NetTally& net, const RadiogramOptions& options) {
  if (!net.closing_dtg || !net.qtr())
    throw CommandFault("the net " + console::cp437_to_utf8(net.net.net_call) + " opened " +
                       console::cp437_to_utf8(net.net.opening_dtg) +
                       " has no close record whose time reads: its session report needs one");
  std::string ncs = radiogram_words(console::cp437_to_utf8(trimmed(net.ncs)));
  std::string text = "NET " + console::cp437_to_utf8(trimmed(net.net.net_call)) + " QNI " +
                     std::to_string(net.qni()) + " QTC " + std::to_string(net.qtc()) + " QTR " +
                     std::to_string(*net.qtr()) + " NCS " + ncs;
  const std::string& dtg = *net.closing_dtg;
  std::string filed = dtg.substr(2, 4) + (dtg.size() > 6 ? dtg.substr(6, 1) : "");
  std::string date = std::string(month_names[static_cast<size_t>(net.closed->month - 1)]) + " " +
                     std::to_string(net.closed->day);
  std::string preamble = "NR " + std::to_string(options.number) + " R " + ncs + " " +
                         std::to_string(radiogram_check(text)) +
                         (options.place.empty() ? "" : " " + radiogram_words(options.place)) +
                         " " + filed + " " + date + "\n";
  std::string to = radiogram_words(options.to);
  std::string out = preamble + (to.empty() ? "NET MANAGER" : to) + "\nBT\n";
  std::vector<std::string> words = words_of(text);
  for (size_t i = 0; i < words.size(); ++i)
    out += words[i] + ((i + 1) % words_per_line == 0 || i + 1 == words.size() ? "\n" : " ");
  return out + "BT\n" + ncs + "\n";
}

}  // namespace commands
