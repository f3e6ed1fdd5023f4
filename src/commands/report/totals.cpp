/*
 * Builds the report's text a piece at a time, as a padded table or as CSV. The caller prints
 * header(), then calls session() for each net, then summary(). session() both returns a row and
 * adds the net to the running sums, so it must be called once per net and before summary(), which
 * only reads those sums.
 */
#include "commands/report/totals.h"

#include <cstdio>

#include "commands/csv.h"
#include "console/cp437.h"

namespace commands {
namespace {

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

// The text in a column of the width, to the left; a longer one pushes the rest on.
std::string left(std::string_view text, size_t width) {
  std::string cell(text);
  // Pads but never cuts, and the blank added below keeps even an overlong cell apart from the next
  // one. A column of width 10 thus takes 11 places.
  if (cell.size() < width) cell.resize(width, ' ');
  return cell + " ";
}
std::string right(std::string_view text, size_t width) {
  std::string cell(text);
  if (cell.size() < width) cell.insert(0, width - cell.size(), ' ');
  return cell + " ";
}

std::string date_of(const NetTally& net) {
  if (!net.opened) return "?";
  char text[16];
  // The remainders bound the digits, so the text fits the 16 bytes: a usual date takes 10 and the
  // closing null.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", net.opened->year % 10000,
                net.opened->month % 100, net.opened->day % 100);
  return text;
}

std::string without_blanks_at_end(std::string text) {
  // When the text is empty or all blanks the search gives npos, and adding 1 wraps to 0, so
  // everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string average(long qni, long sessions) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", sessions == 0 ? 0.0 : double(qni) / double(sessions));
  return text;
}

}  // namespace

std::string Totals::header() const {
  if (csv_) return csv_row({"net_call", "date", "qni", "qtc_listed", "qtc", "qtr", "ncs", "log"});
  return "Sessions\n" +
         without_blanks_at_end(left("NET CALL", 10) + left("DATE", 10) + right("QNI", 4) +
                               right("LISTED", 6) + right("QTC", 4) + right("QTR", 5) +
                               left("NCS", 8) + "LOG") +
         "\n";
}

std::string Totals::session(const NetTally& net, std::string_view log) {
  // The key is the raw PC bytes, not the UTF-8 form, and a call seen for the first time starts
  // with zero sums.
  Sum& sum = sums_[net.net.net_call];
  ++sum.sessions;
  sum.qni += net.qni();
  sum.qtc += net.qtc();
  // A net without a QTR adds 0 here, while its own row shows "open" in the table and an empty
  // field in CSV.
  sum.qtr += net.qtr().value_or(0);
  std::string qtr = net.qtr() ? std::to_string(*net.qtr()) : "open";
  std::string call = utf8(net.net.net_call), ncs = utf8(net.ncs);
  if (csv_)
    return csv_row({call, date_of(net), std::to_string(net.qni()), std::to_string(net.listed()),
                    std::to_string(net.qtc()), net.qtr() ? qtr : "", ncs, std::string(log)});
  return without_blanks_at_end(
             left(call, 10) + left(date_of(net), 10) + right(std::to_string(net.qni()), 4) +
             right(std::to_string(net.listed()), 6) + right(std::to_string(net.qtc()), 4) +
             right(qtr, 5) + left(ncs, 8) + std::string(log)) +
         "\n";
}

std::string Totals::summary() const {
  std::string text =
      csv_ ? "\r\n" + csv_row({"net_call", "sessions", "qni", "qtc", "qtr", "average_qni"})
           : "\nTotals by net call\n" +
                 without_blanks_at_end(left("NET CALL", 10) + right("SESSIONS", 8) +
                                       right("QNI", 5) + right("QTC", 5) + right("QTR", 6) +
                                       "AVERAGE QNI") +
                 "\n";
  // The map yields the calls in byte order, whatever order the sessions came in.
  for (const auto& [call, sum] : sums_) {
    if (csv_) {
      text += csv_row({utf8(call), std::to_string(sum.sessions), std::to_string(sum.qni),
                       std::to_string(sum.qtc), std::to_string(sum.qtr),
                       average(sum.qni, sum.sessions)});
      continue;
    }
    text += without_blanks_at_end(
                left(utf8(call), 10) + right(std::to_string(sum.sessions), 8) +
                right(std::to_string(sum.qni), 5) + right(std::to_string(sum.qtc), 5) +
                right(std::to_string(sum.qtr), 6) + right(average(sum.qni, sum.sessions), 11)) +
            "\n";
  }
  return text;
}

}  // namespace commands
