// The report subcommand: the numbers of each net in a net log (text or CSV), the ICS-309
// communications log, the session report as a radiogram, and the totals of many logs. Each
// log is read through its journal when one stands beside it, else alone, one net at a time.
#pragma once
#include <string>
#include <vector>

#include "commands/subcommands.h"
#include "netlog/net_reading.h"

namespace commands {

struct ReportOptions {
  enum class Form { numbers, ics309, radiogram, totals, ics214 };
  Form form = Form::numbers;
  bool csv = false;
  std::string incident;
  std::string activation;
  std::string prepared_by;
  std::string position;
  std::string agency;
  std::string pdf;    // the PDF file to write the pages to; text on standard output when empty
  std::string paper;  // "letter" or "a4", with --pdf
  std::string to;
  std::string place;
  long number = 1;
  std::vector<std::string> logs;
};

// The options of `report ARGUMENTS...` (the first argument is "report"); a wrong call
// throws UsageError.
ReportOptions parse_report_options(const std::vector<std::string>& arguments);

// The files of a log: the log's path, and its journal's when one stands beside it.
struct NetFile {
  std::string log;
  std::string journal;
};

// Reads the log's nets, each from the journal where it stands beside the log and replaying
// the net's events writes the log's bytes of the net, else from the log; hands each to `take`
// after `begin` has been told the files. A file that does not read throws; a journal that is
// not an ordinary file throws "not a regular file".
void read_nets_of(const std::string& log_path, const std::function<void(const NetFile&)>& begin,
                  const netlog::TakeNet& take);

SubcommandResult run_report(const std::vector<std::string>& arguments);

}  // namespace commands
