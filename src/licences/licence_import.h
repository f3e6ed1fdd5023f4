// Importing the licence files into the database. A full set (the FCC's weekly files, ISED's
// list) builds a new database file beside the old one, which is synced and renamed over it
// only when all is read: until then the old one answers, and a fault leaves it as it was.
// The records of a country not in the set are carried over. A day's changes are applied to
// the database in one transaction.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace licences {

struct ImportProgress {
  std::uint64_t records = 0;
  std::uint64_t bytes_read = 0;
  std::uint64_t bytes_total = 0;
};

// A line that was not taken: the data file, its line number from 1, and why.
struct RefusedLine {
  std::string file;
  long line = 0;
  std::string reason;
};

struct ImportRequest {
  std::vector<std::string> paths;
  std::string database;
  // The FCC files given unpacked are a day's changes (the FCC's daily archives, l_am_*.zip,
  // are always taken as changes).
  bool daily = false;
  std::function<void(const ImportProgress&)> progress;
  std::function<void(const RefusedLine&)> refused;
};

struct ImportSummary {
  std::uint64_t records = 0;  // records read
  std::uint64_t refused = 0;  // lines refused
  std::uint64_t licences = 0;  // licences in the database afterwards
};

// Imports the files; throws LicenceFault (the old database then unchanged) when a file cannot
// be read, is cut, is not a licence file, or the database cannot be written.
ImportSummary import_licences(const ImportRequest& request);

}  // namespace licences
