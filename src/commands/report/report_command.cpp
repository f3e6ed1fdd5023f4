#include "commands/report/report_command.h"

#include <filesystem>
#include <map>
#include <memory>

#include "commands/command_fault.h"
#include "commands/report/ics309.h"
#include "commands/report/net_report.h"
#include "commands/report/radiogram.h"
#include "commands/report/totals.h"
#include "commands/report/utf8_text.h"
#include "console/clock.h"
#include "console/cp437.h"
#include "console/fatal_error.h"
#include "console/host_disk.h"
#include "console/line_entry.h"
#include "console/standard_output.h"
#include "netlog/journal.h"

namespace commands {
namespace {

using Form = ReportOptions::Form;

// Options that take the next argument as their value, and the form each belongs to.
struct ValueOption {
  const char* name;
  Form form;
  std::string ReportOptions::*value;
};
constexpr ValueOption value_options[] = {
    {"--incident", Form::ics309, &ReportOptions::incident},
    {"--prepared-by", Form::ics309, &ReportOptions::prepared_by},
    {"--to", Form::radiogram, &ReportOptions::to},
    {"--place", Form::radiogram, &ReportOptions::place},
};

const char* form_option(Form form) {
  switch (form) {
    case Form::ics309:
      return "--ics309";
    case Form::radiogram:
      return "--radiogram";
    case Form::totals:
      return "--totals";
    case Form::numbers:
      break;
  }
  return "";
}

void choose_form(ReportOptions& options, Form form) {
  if (options.form != Form::numbers && options.form != form)
    throw UsageError{std::string("report: ") + form_option(options.form) + " and " +
                     form_option(form) + " do not go together"};
  options.form = form;
}

long whole_number(const std::string& text) {
  bool digits = !text.empty() && text.size() <= 6 &&
                text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || std::stol(text) < 1)
    throw UsageError{"report: --number needs a whole number from 1 to 999999"};
  return std::stol(text);
}

// The options of one form may not be given to another.
void check_form_options(const ReportOptions& options, const std::vector<std::string>& given) {
  for (const std::string& name : given) {
    for (const ValueOption& option : value_options)
      if (name == option.name && option.form != options.form)
        throw UsageError{"report: " + name + " goes with " + form_option(option.form)};
    if (name == "--number" && options.form != Form::radiogram)
      throw UsageError{"report: --number goes with --radiogram"};
  }
  if (options.csv && options.form == Form::radiogram)
    throw UsageError{"report: --csv does not go with --radiogram"};
  if (options.form == Form::radiogram && radiogram_words(options.place).empty())
    throw UsageError{"report: --radiogram needs --place PLACE, the place of origin"};
  size_t logs = options.logs.size();
  if (logs == 0 || (options.form != Form::totals && logs > 1))
    throw UsageError{"report: wrong number of arguments"};
}

// One way of writing the nets read.
class Writer {
 public:
  virtual ~Writer() = default;
  virtual void begin_log(const std::string&, const NetFile&) {}
  virtual void net(const std::string& log, const netlog::NetReading&, const NetTally&) = 0;
  virtual void end_log(const std::string&, long) {}
  virtual void finish() {}
  virtual bool wants_rows() const { return false; }
};

// Standard output in pieces of some 64 KiB: one write per net would cost more than the net's
// reading, and the whole report held back would grow with the log.
class Output {
 public:
  static constexpr size_t piece = 64 * 1024;
  void add(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= piece) flush();
  }
  void flush() {
    std::string bytes = std::move(pending_);
    pending_.clear();
    if (!bytes.empty()) console::write_standard_output(bytes);
  }

 private:
  std::string pending_;
};
Output output;

void out(std::string_view bytes) { output.add(bytes); }

class NumbersWriter final : public Writer {
 public:
  explicit NumbersWriter(bool csv) : csv_(csv) {
    if (csv_) out(report_csv_header());
  }
  bool wants_rows() const override { return csv_; }
  // The source is named with the first net read, so that a log refused at once shows nothing.
  void begin_log(const std::string&, const NetFile& file) override {
    source_ = report_source_line(file.source, file.path, file.unused_journal);
  }
  void net(const std::string& log, const netlog::NetReading&, const NetTally& tally) override {
    if (n_++ == 0 && !csv_) out(source_);
    out(csv_ ? report_csv_rows(tally, n_) : report_block(tally, n_, log));
  }
  void end_log(const std::string& log, long nets) override {
    if (!csv_ && nets == 0) out(source_ + report_no_net(log));
  }

 private:
  bool csv_;
  long n_ = 0;
  std::string source_;
};

class Ics309Writer final : public Writer {
 public:
  Ics309Writer(const ReportOptions& options, const console::ClockReading& now)
      : options_{options.incident, options.prepared_by, console::UtcClock().now(), now},
        csv_(options.csv) {
    if (csv_) out(ics309_csv_header());
  }
  void net(const std::string&, const netlog::NetReading& reading, const NetTally& tally) override {
    if (csv_) return out(ics309_csv_rows(reading, tally));
    if (forms_++ > 0) out("\f");
    out(ics309_form(reading, tally, options_));
  }

 private:
  Ics309Options options_;
  bool csv_;
  long forms_ = 0;
};

class RadiogramWriter final : public Writer {
 public:
  explicit RadiogramWriter(const ReportOptions& options)
      : options_{options.to, options.place, options.number} {}
  void net(const std::string&, const netlog::NetReading&, const NetTally& tally) override {
    if (options_.number > first_) out("\n");
    out(radiogram_text(tally, options_));
    ++options_.number;
  }

 private:
  RadiogramOptions options_;
  long first_ = options_.number;
};

class TotalsWriter final : public Writer {
 public:
  explicit TotalsWriter(bool csv) : totals_(csv) {}
  void net(const std::string& log, const netlog::NetReading&, const NetTally& tally) override {
    totals_.add(tally, log);
  }
  void finish() override { out(totals_.text()); }

 private:
  Totals totals_;
};

std::unique_ptr<Writer> writer_for(const ReportOptions& options, const console::ClockReading& now) {
  switch (options.form) {
    case Form::ics309:
      return std::make_unique<Ics309Writer>(options, now);
    case Form::radiogram:
      return std::make_unique<RadiogramWriter>(options);
    case Form::totals:
      return std::make_unique<TotalsWriter>(options.csv);
    case Form::numbers:
      break;
  }
  return std::make_unique<NumbersWriter>(options.csv);
}

// Reads one log into the writer; gives the fault that stopped it, empty when it read.
std::string report_log(const std::string& log, Writer& writer, const console::ClockReading& now) {
  long nets = 0;
  try {
    read_nets_of(
        log, [&](const NetFile& file) { writer.begin_log(log, file); },
        [&](netlog::NetReading&& reading) {
          ++nets;
          writer.net(log, reading, tally_net(reading, log, now, writer.wants_rows()));
        });
  } catch (const netlog::ReadFault& fault) {
    return fault.what();
  } catch (const console::PlatformFault& fault) {
    return fault.report();
  }
  writer.end_log(log, nets);
  return {};
}

}  // namespace

ReportOptions parse_report_options(const std::vector<std::string>& arguments) {
  ReportOptions options;
  std::vector<std::string> given;
  bool options_end = false;  // "--" ends the options: what follows are logs, "-x" too
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (options_end || arg.rfind("--", 0) != 0) {
      options.logs.push_back(arg);
      continue;
    }
    given.push_back(arg);
    if (arg == "--") {
      options_end = true;
    } else if (arg == "--csv") {
      options.csv = true;
    } else if (arg == "--ics309") {
      choose_form(options, Form::ics309);
    } else if (arg == "--radiogram") {
      choose_form(options, Form::radiogram);
    } else if (arg == "--totals") {
      choose_form(options, Form::totals);
    } else if (arg == "--number" ||
               std::any_of(std::begin(value_options), std::end(value_options),
                           [&](const ValueOption& o) { return arg == o.name; })) {
      if (i + 1 == arguments.size()) throw UsageError{"report: " + arg + " needs a value"};
      const std::string& value = arguments[++i];
      if (!is_utf8(value)) throw UsageError{"report: " + arg + " takes UTF-8 text"};
      if (utf8_length(value) > console::max_line_length)
        throw UsageError{"report: " + arg + " takes at most 255 characters"};
      if (arg == "--number") options.number = whole_number(value);
      for (const ValueOption& option : value_options)
        if (arg == option.name) options.*option.value = value;
    } else {
      throw UsageError{"report: unknown option " + arg};
    }
  }
  check_form_options(options, given);
  return options;
}

namespace {

// A file the operator names by its path, read piece by piece from its start (a pipe too).
class PathReader {
 public:
  explicit PathReader(const std::string& path)
      : disk_(directory_of(path), console::HostDisk::Names::host),
        file_(disk_.open(name_of(path), console::OpenMode::read)) {}
  size_t read(char* buffer, size_t size) {
    size_t n = file_->read_at(offset_, buffer, size);
    offset_ += n;
    return n;
  }
  std::uint64_t size() { return file_->size(); }
  static bool exists(const std::string& path) {
    console::HostDisk disk(directory_of(path), console::HostDisk::Names::host);
    return disk.kind(name_of(path)) != console::FileKind::missing;
  }

 private:
  static std::filesystem::path directory_of(const std::string& path) {
    std::filesystem::path directory = std::filesystem::path(path).parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
  }
  static std::string name_of(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }

  console::HostDisk disk_;
  std::unique_ptr<console::OpenFile> file_;
  std::uint64_t offset_ = 0;
};

netlog::LineReader lines_of(PathReader& reader, const NetFile& file) {
  return netlog::LineReader(
      [&reader](char* buffer, size_t size) { return reader.read(buffer, size); }, file.path,
      file.source == netlog::NetSource::log ? netlog::LineReader::Ends::crlf_to_ctrl_z
                                            : netlog::LineReader::Ends::lf);
}

}  // namespace

// The journal is read twice: its headers first, to find the nets the log still holds and to
// see that the log reaches where the last one begins; then those nets.
void read_nets_of(const std::string& log_path, const std::function<void(const NetFile&)>& begin,
                  const netlog::TakeNet& take) {
  PathReader log(log_path);
  NetFile file{netlog::NetSource::journal, netlog::journal_name(log_path), {}};
  netlog::JournalSpan span;
  if (PathReader::exists(file.path)) {
    PathReader headers(file.path);
    netlog::LineReader lines = lines_of(headers, file);
    span = netlog::journal_span(lines);
    if (span.nets > 0 && span.last_offset > log.size()) {
      file = {netlog::NetSource::log, log_path, file.path};
    }
  } else {
    file = {netlog::NetSource::log, log_path, {}};
  }
  begin(file);
  if (file.source == netlog::NetSource::log) {
    netlog::LineReader lines = lines_of(log, file);
    return netlog::read_log_nets(lines, take);
  }
  PathReader journal(file.path);
  netlog::LineReader lines = lines_of(journal, file);
  netlog::read_journal_nets(lines, take, span.first_kept);
}

SubcommandResult run_report(const std::vector<std::string>& arguments) {
  ReportOptions options = parse_report_options(arguments);
  console::SystemClock clock;
  console::ClockReading now = clock.now();
  std::unique_ptr<Writer> writer = writer_for(options, now);
  std::string faults;
  for (const std::string& log : options.logs) {
    std::string fault = report_log(log, *writer, now);
    if (fault.empty()) continue;
    // A log of many that does not read is named and left out; one alone is the fault.
    if (options.logs.size() == 1) {
      output.flush();
      throw CommandFault(fault);
    }
    faults += (faults.empty() ? "" : "\ntallynet: ") + fault + " (left out)";
  }
  writer->finish();
  output.flush();
  return {faults.empty() ? 0 : 1, faults};
}

}  // namespace commands
