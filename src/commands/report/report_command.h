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
  enum class Form { numbers, ics309, radiogram, totals };
  Form form = Form::numbers;
  bool csv = false;
  std::string incident;
  std::string prepared_by;
  std::string to;
  std::string place;
  long number = 1;
  std::vector<std::string> logs;
};

// The options of `report ARGUMENTS...` (the first argument is "report"); a wrong call
// throws UsageError.
ReportOptions parse_report_options(const std::vector<std::string>& arguments);

// Which file a log's nets are read from.
struct NetFile {
  netlog::NetSource source = netlog::NetSource::log;
  std::string path;
  std::string unused_journal;  // a journal beside the log that is not the log's
};

// Reads the log's nets, through its journal when there is one, handing each to `take`
// after `begin` has been told which file is read. A file that does not read throws.
void read_nets_of(const std::string& log_path, const std::function<void(const NetFile&)>& begin,
                  const netlog::TakeNet& take);

SubcommandResult run_report(const std::vector<std::string>& arguments);

}  // namespace commands
