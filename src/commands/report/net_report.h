// The report of a net log: one block of numbers per net, or one CSV row per check-in, each net
// written as soon as it is read. The report says what it read: the net's journal (exact) or
// the log alone, where a count resting on a guessed split of traffic lines says "uncertain".
#pragma once
#include <string>
#include <string_view>

#include "commands/report/net_tally.h"

namespace commands {

// The line before the nets of the text report read from one file: which file the numbers
// come from, and the note of why not the journal beside the log, or what of it was not read.
// A log read without a note has no journal.
std::string report_source_line(netlog::NetSource source, std::string_view read_path,
                               std::string_view note = {});

// The block of the n-th net of the log, in UTF-8.
std::string report_block(const NetTally& net, long n, std::string_view log_name);

// The text when the log holds no net.
std::string report_no_net(std::string_view log_name);

// The CSV header, and the rows of the n-th net's check-ins, in UTF-8.
std::string report_csv_header();
std::string report_csv_rows(const NetTally& net, long n);
// The same rows appended to `out`.
void report_csv_rows(const NetTally& net, long n, std::string& out);

}  // namespace commands
