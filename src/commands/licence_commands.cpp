#include "commands/licence_commands.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "commands/command_fault.h"
#include "commands/csv.h"
#include "licences/licence_database.h"
#include "licences/licence_fault.h"
#include "licences/licence_import.h"
#include "platform/standard_output.h"

namespace commands {
namespace {

// So many refused lines are named one by one; the rest are counted.
constexpr std::uint64_t refused_lines_named = 100;

struct LicenceArguments {
  std::string database;
  std::vector<std::string> values;
  bool daily = false;
  bool csv = false;
};

LicenceArguments licence_arguments(const std::vector<std::string>& arguments, bool importing) {
  LicenceArguments parsed;
  const std::string& name = arguments.front();
  bool options_end = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (options_end || !arg.starts_with("--")) {
      parsed.values.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--db") {
      if (i + 1 == arguments.size()) throw UsageError{name + ": --db needs a file"};
      parsed.database = arguments[++i];
    } else if (arg.starts_with("--db=")) {
      parsed.database = arg.substr(5);
    } else if (importing && arg == "--daily") {
      parsed.daily = true;
    } else if (!importing && arg == "--csv") {
      parsed.csv = true;
    } else {
      throw UsageError{name + ": unknown option " + arg};
    }
  }
  if (parsed.values.empty())
    throw UsageError{name + (importing ? ": no file to import" : ": no callsign to look up")};
  return parsed;
}

std::string database_path(const LicenceArguments& arguments) {
  std::string path = licences::licence_database_path(arguments.database, std::getenv);
  if (path.empty())
    throw CommandFault("no place for the licence database: give --db FILE or set "
                       "TALLYNET_LICENCES (HOME is not set)");
  return path;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The progress line, rewritten in place on a terminal at most a few times a second.
class ProgressLine {
 public:
  explicit ProgressLine(bool on_terminal) : on_terminal_(on_terminal) {}
  void show(const licences::ImportProgress& p) {
    if (!on_terminal_) return;
    double elapsed = seconds_since(start_);
    if (elapsed - shown_at_ < 0.25) return;
    shown_at_ = elapsed;
    int percent = p.bytes_total ? static_cast<int>(100.0 * p.bytes_read / p.bytes_total) : 0;
    std::fprintf(stderr, "\r%llu records read, %d%% of the bytes, %.0f records a second   ",
                 static_cast<unsigned long long>(p.records), std::min(percent, 100),
                 elapsed > 0 ? p.records / elapsed : 0.0);
    std::fflush(stderr);
    shown_ = true;
  }
  // Ends the line it has shown, so that what follows starts on a line of its own.
  void end() {
    if (shown_) std::fputs("\n", stderr);
    shown_ = false;
  }
 private:
  bool on_terminal_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double shown_at_ = 0;
  bool shown_ = false;
};

std::string count_of(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::vector<std::string> lookup_fields(const std::string& asked, const members::Licence& l) {
  return {asked, members::licence_holder(l), members::licence_place(l), l.operator_class,
          members::licence_status_text(l)};
}

std::string lookup_line(const std::string& asked, const members::Licence& l) {
  std::string line;
  for (const std::string& field : lookup_fields(asked, l)) {
    if (field.empty()) continue;
    if (!line.empty()) line += "  ";
    line += field;
  }
  return line;
}

const char* const lookup_csv_header =
    "callsign,first_name,middle_initial,last_name,city,state,zip,operator_class,status,expiry,"
    "source_file,source_date\r\n";

std::string status_word(const std::string& status) {
  if (status == "A") return "ACTIVE";
  if (status == "E") return "EXPIRED";
  if (status == "C") return "CANCELLED";
  if (status == "T") return "TERMINATED";
  return status;
}

std::string lookup_csv_row(const members::Licence& l) {
  return csv_row({l.callsign, l.first_name, l.middle_initial, l.last_name, l.city, l.state,
                  members::licence_zip(l), l.operator_class, status_word(l.status),
                  l.expiry, l.source_file, l.source_date});
}

}  // namespace

SubcommandResult import_licences(const std::vector<std::string>& arguments) {
  LicenceArguments args = licence_arguments(arguments, true);
  std::string path = database_path(args);
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  ProgressLine progress(::isatty(STDERR_FILENO) == 1);
  std::uint64_t refused = 0;
  licences::ImportRequest request{
      args.values, path, args.daily, [&](const licences::ImportProgress& p) { progress.show(p); },
      [&](const licences::RefusedLine& r) {
        if (++refused > refused_lines_named) return;
        progress.end();
        std::fprintf(stderr, "tallynet: %s:%ld: %s\n", r.file.c_str(), r.line, r.reason.c_str());
      }};
  try {
    licences::ImportSummary summary = licences::import_licences(request);
    progress.end();
    if (refused > refused_lines_named)
      std::fprintf(stderr, "tallynet: and %llu more lines refused\n",
                   static_cast<unsigned long long>(refused - refused_lines_named));
    console::write_standard_output(
        path + ": " + count_of(summary.records, "record", "records") + " read, " +
        count_of(summary.refused, "line", "lines") + " refused; " +
        count_of(summary.licences, "licence", "licences") + " in the database\n");
  } catch (const licences::LicenceFault& fault) {
    progress.end();
    return {1, std::string("import-licences: ") + fault.what() +
                   "; the licence database is as it was"};
  }
  return {};
}

SubcommandResult lookup(const std::vector<std::string>& arguments) {
  LicenceArguments args = licence_arguments(arguments, false);
  std::string path = database_path(args);
  std::unique_ptr<licences::LicenceDatabase> db;
  try {
    db = licences::LicenceDatabase::open(path);
  } catch (const licences::LicenceFault& fault) {
    return {1, std::string("lookup: ") + fault.what()};
  }
  if (!db)
    return {1, "lookup: no licence database at " + path + " (tallynet import-licences makes one)"};
  std::string out = args.csv ? lookup_csv_header : "";
  // CSV keeps its rows to the licences found; the others are named on standard error.
  std::string missing;
  bool any_missing = false;
  for (const std::string& value : args.values) {
    std::string asked = members::upper_letters(value);
    members::LicenceAnswer answer = db->look_up(asked);
    if (answer.licence) {
      out += args.csv ? lookup_csv_row(*answer.licence) : lookup_line(asked, *answer.licence) + "\n";
      continue;
    }
    any_missing = true;
    (args.csv ? missing : out) += asked + ": not in the licence database\n";
  }
  console::write_standard_output(out);
  if (!missing.empty()) std::fputs(missing.c_str(), stderr);
  return {any_missing ? 1 : 0, ""};
}

}  // namespace commands
