// The report of a net log: one block of numbers per net, or one CSV row per check-in, each net
// written as soon as it is read. The report says what it read: the net's journal (exact) or
// the log alone, where a count resting on a guessed split of traffic lines says "uncertain".
#pragma once
#include <string>
#include <string_view>

#include "commands/report/net_tally.h"

namespace commands {

// The first line of the text report: which file the numbers come from.
// A journal beside the log that does not match it is named.
std::string report_source_line(netlog::NetSource source, std::string_view read_path,
                               std::string_view unused_journal = {});

// The block of the n-th net of the log, in UTF-8.
std::string report_block(const NetTally& net, long n, std::string_view log_name);

// The text when the log holds no net.
std::string report_no_net(std::string_view log_name);

// The CSV header, and the rows of the n-th net's check-ins, in UTF-8.
std::string report_csv_header();
std::string report_csv_rows(const NetTally& net, long n);

}  // namespace commands
