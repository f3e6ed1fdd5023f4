#include "commands/report/report_command.h"

#include <filesystem>
#include <map>
#include <memory>

#include "commands/command_fault.h"
#include "commands/report/form_text.h"
#include "commands/report/ics214.h"
#include "commands/report/ics309.h"
#include "commands/report/net_report.h"
#include "commands/report/pdf_pages.h"
#include "commands/report/radiogram.h"
#include "commands/report/totals.h"
#include "commands/report/utf8_text.h"
#include "members/member_directory.h"
#include "netlog/journal.h"
#include "platform/clock.h"
#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "platform/standard_output.h"
#include "text/cp437.h"
#include "text/line_length.h"

namespace commands {
namespace {

using Form = ReportOptions::Form;

// Options that take the next argument as their value, and the forms each belongs to.
constexpr unsigned form_bit(Form form) { return 1u << static_cast<unsigned>(form); }
constexpr unsigned agency_forms = form_bit(Form::ics309) | form_bit(Form::ics214);
struct ValueOption {
  const char* name;
  unsigned forms;
  std::string ReportOptions::*value;
};
constexpr ValueOption value_options[] = {
    {"--incident", agency_forms, &ReportOptions::incident},
    {"--activation", form_bit(Form::ics309), &ReportOptions::activation},
    {"--prepared-by", agency_forms, &ReportOptions::prepared_by},
    {"--position", agency_forms, &ReportOptions::position},
    {"--agency", form_bit(Form::ics214), &ReportOptions::agency},
    {"--to", form_bit(Form::radiogram), &ReportOptions::to},
    {"--pdf", agency_forms | form_bit(Form::radiogram), &ReportOptions::pdf},
    {"--paper", agency_forms | form_bit(Form::radiogram), &ReportOptions::paper},
    {"--place", form_bit(Form::radiogram), &ReportOptions::place},
};

const char* form_option(Form form) {
  switch (form) {
    case Form::ics309:
      return "--ics309";
    case Form::ics214:
      return "--ics214";
    case Form::radiogram:
      return "--radiogram";
    case Form::totals:
      return "--totals";
    case Form::numbers:
      break;
  }
  return "";
}

// "--ics309 or --ics214": the forms an option goes with.
std::string forms_named(unsigned forms) {
  std::string names;
  for (Form form : {Form::ics309, Form::ics214, Form::radiogram})
    if (forms & form_bit(form)) names += (names.empty() ? "" : " or ") + std::string(form_option(form));
  return names;
}

void choose_form(ReportOptions& options, Form form) {
  // The same form given twice is accepted; a second, different one is refused.
  if (options.form != Form::numbers && options.form != form)
    throw UsageError{std::string("report: ") + form_option(options.form) + " and " +
                     form_option(form) + " do not go together"};
  options.form = form;
}

long whole_number(const std::string& text) {
  // Six digits at most keep std::stol within range and set the upper limit of 999999. The test on
  // digits comes first, so stol is not called on text it would throw for; "007" passes as 7 and
  // "0" is refused.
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
      if (name == option.name && !(option.forms & form_bit(options.form)))
        throw UsageError{"report: " + name + " goes with " + forms_named(option.forms)};
    if (name == "--number" && options.form != Form::radiogram)
      throw UsageError{"report: --number goes with --radiogram"};
  }
  if (options.csv && (options.form == Form::radiogram || options.form == Form::ics214))
    throw UsageError{std::string("report: --csv does not go with ") + form_option(options.form)};
  if (options.csv && !options.pdf.empty()) throw UsageError{"report: --csv does not go with --pdf"};
  if (!options.paper.empty() && options.pdf.empty())
    throw UsageError{"report: --paper goes with --pdf"};
  if (!options.paper.empty() && options.paper != "letter" && options.paper != "a4")
    throw UsageError{"report: --paper takes letter or a4"};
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
  // Whether the output itself says which file each net was read from.
  virtual bool names_sources() const { return false; }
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
  // Bytes written straight behind the pending ones, then sent when a piece is full.
  template <class Write>
  void add_by(Write&& write) {
    write(pending_);
    if (pending_.size() >= piece) flush();
  }
  // The pending bytes keep their room: the next piece is gathered where this one was.
  void flush() {
    if (pending_.empty()) return;
    // Cleared however the write ends, so that a failed write is not written again.
    struct Clear {
      std::string& bytes;
      ~Clear() { bytes.clear(); }
    } clear{pending_};
    console::write_standard_output(pending_);
  }

 private:
  std::string pending_;
};
// Nothing is written when this object is destroyed: bytes still pending then are lost, hence the
// flushes in run_report.
Output output;

void out(std::string_view bytes) { output.add(bytes); }

class NumbersWriter final : public Writer {
 public:
  explicit NumbersWriter(bool csv) : csv_(csv) {
    if (csv_) out(report_csv_header());
  }
  bool wants_rows() const override { return csv_; }
  bool names_sources() const override { return !csv_; }
  // The source is named with the first net read from it, so that a log refused at once shows
  // nothing, and again where the next net comes from elsewhere.
  void begin_log(const std::string&, const NetFile& file) override {
    file_ = file;
    source_.clear();
  }
  void net(const std::string& log, const netlog::NetReading& reading,
           const NetTally& tally) override {
    ++n_;
    if (!csv_) {
      bool journal = reading.source == netlog::NetSource::journal;
      std::string source =
          report_source_line(reading.source, journal ? file_.journal : file_.log, reading.source_note);
      if (source != source_) out(source);
      source_ = std::move(source);
    }
    if (!csv_) return out(report_block(tally, n_, log));
    output.add_by([&](std::string& pending) { report_csv_rows(tally, n_, pending); });
  }
  void end_log(const std::string& log, long nets) override {
    if (csv_ || nets > 0) return;
    out((file_.journal.empty() ? report_source_line(netlog::NetSource::log, file_.log)
                               : report_source_line(netlog::NetSource::journal, file_.journal)) +
        report_no_net(log));
  }

 private:
  bool csv_;
  long n_ = 0;
  NetFile file_;
  std::string source_;
};

// Whether the host name is one of the program's own files (a log, a journal, a member
// file), which a form never replaces.
bool is_program_file(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* pattern : {"*.LOG", "*.JNL", "*.DAT"})
    if (console::matches_pattern(name, pattern)) return true;
  return false;
}

// The forms' pages gathered net by net and written as one PDF document at the end: to
// standard output for "-", to a device as it is, else as a file replaced whole.
class PdfOutput {
 public:
  explicit PdfOutput(const ReportOptions& options)
      : path_(options.pdf), paper_(options.paper == "a4" ? Paper::a4 : Paper::letter) {}
  bool wanted() const { return !path_.empty(); }
  void add(std::vector<FormPage> pages) {
    for (FormPage& page : pages) pages_.push_back(std::move(page));
  }
  void write() const {
    if (path_ == "-") return output.add(pdf_document(pages_, paper_, path_));
    std::filesystem::path whole(path_);
    std::string name = whole.filename().string();
    if (is_program_file(name))
      throw CommandFault(path_ + ": a log, journal or member file is never the destination of a form");
    std::string bytes = pdf_document(pages_, paper_, path_);
    try {
      console::HostDisk disk(whole.parent_path().empty() ? "." : whole.parent_path(),
                             console::HostDisk::Names::host);
      switch (disk.kind(name)) {
        case console::FileKind::other:
          disk.open(name, console::OpenMode::device)->write_at(0, bytes);
          return;
        case console::FileKind::directory:
          throw console::PlatformFault("is a directory", path_);
        case console::FileKind::regular:
        case console::FileKind::missing:
          disk.replace_atomically(name, bytes);
      }
    } catch (const console::PlatformFault& fault) {
      throw CommandFault(path_ + ": " + fault.fault());
    }
  }

 private:
  std::string path_;
  Paper paper_;
  std::vector<FormPage> pages_;
};

// A writer of forms: each net's pages drawn as text on standard output, a form feed between
// nets, or gathered into one PDF document.
class PagesWriter : public Writer {
 public:
  explicit PagesWriter(const ReportOptions& options) : pdf_(options) {}
  void finish() override {
    if (pdf_.wanted()) pdf_.write();
  }

 protected:
  bool pdf_wanted() const { return pdf_.wanted(); }
  void pages_out(std::vector<FormPage> pages) {
    if (pdf_.wanted()) return pdf_.add(std::move(pages));
    text_out([&](std::string& bytes) { draw_pages_as_text(pages, bytes); });
  }
  // A net's form drawn as text straight behind the bytes before it; a net whose form cannot
  // be drawn leaves nothing of it, its form feed neither.
  template <class Draw>
  void text_out(Draw&& draw) {
    output.add_by([&](std::string& bytes) {
      size_t before = bytes.size();
      if (forms_ > 0) bytes += '\f';
      try {
        draw(bytes);
      } catch (...) {
        bytes.resize(before);
        throw;
      }
    });
    ++forms_;
  }

 private:
  PdfOutput pdf_;
  long forms_ = 0;
};

class Ics309Writer final : public PagesWriter {
 public:
  Ics309Writer(const ReportOptions& options, const console::ClockReading& now)
      : PagesWriter(options),
        options_{options.incident,          options.activation,
                 options.prepared_by,       options.position,
                 console::UtcClock().now(), now},
        csv_(options.csv) {
    if (csv_) out(ics309_csv_header());
  }
  void net(const std::string&, const netlog::NetReading& reading, const NetTally& tally) override {
    if (csv_)
      return output.add_by([&](std::string& bytes) { ics309_csv_rows(reading, rows_, bytes); });
    if (pdf_wanted()) return pages_out(ics309_pages(reading, tally, options_));
    text_out([&](std::string& bytes) { drawing_.draw(reading, tally, options_, bytes); });
  }

 private:
  Ics309Options options_;
  Ics309Drawing drawing_;
  NetRows rows_;
  bool csv_;
};

class Ics214Writer final : public PagesWriter {
 public:
  Ics214Writer(const ReportOptions& options, const console::ClockReading& now)
      : PagesWriter(options),
        options_{options.incident, options.prepared_by,       options.position,
                 options.agency,   console::UtcClock().now(), now} {}
  void net(const std::string&, const netlog::NetReading& reading, const NetTally& tally) override {
    if (pdf_wanted()) return pages_out(ics214_pages(reading, tally, options_, room_));
    text_out([&](std::string& bytes) { ics214_text(reading, tally, options_, room_, bytes); });
  }

 private:
  Ics214Options options_;
  Ics214Room room_;
};

class RadiogramWriter final : public Writer {
 public:
  explicit RadiogramWriter(const ReportOptions& options)
      : options_{options.to, options.place, options.number}, pdf_(options) {}
  void net(const std::string&, const netlog::NetReading&, const NetTally& tally) override {
    if (pdf_.wanted()) {
      radiograms_.push_back(radiogram_of(tally, options_));
    } else {
      if (options_.number > first_) out("\n");
      out(radiogram_text(tally, options_));
    }
    ++options_.number;
  }
  void finish() override {
    if (!pdf_.wanted()) return;
    std::vector<FormPage> pages;
    for (size_t i = 0; i < radiograms_.size(); ++i)
      pages.push_back(radiogram_page(radiograms_[i], i + 1, radiograms_.size()));
    pdf_.add(std::move(pages));
    pdf_.write();
  }

 private:
  RadiogramOptions options_;
  long first_ = options_.number;
  PdfOutput pdf_;
  std::vector<Radiogram> radiograms_;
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
    case Form::ics214:
      return std::make_unique<Ics214Writer>(options, now);
    case Form::numbers:
      break;
  }
  return std::make_unique<NumbersWriter>(options.csv);
}

// The net's member file beside its log, read only when a net control station lacks the
// name a check-in gives; a net without one (or with a file that does not read) keeps
// the names it has.
class MemberNames {
 public:
  void name(NetTally& tally, const std::string& log) {
    bool unnamed = std::any_of(tally.net_controls.begin(), tally.net_controls.end(),
                               [](const NetControl& c) { return c.name.empty(); });
    if (!unnamed) return;
    if (!tried_ || designator_ != tally.net.net_designator) load(tally.net.net_designator, log);
    if (directory_) name_net_controls(tally, *directory_);
  }

 private:
  void load(const std::string& designator, const std::string& log) {
    tried_ = true;
    designator_ = designator;
    directory_.reset();
    std::filesystem::path folder = std::filesystem::path(log).parent_path();
    try {
      console::HostDisk disk(folder.empty() ? std::filesystem::path(".") : folder);
      directory_ = members::load_member_directory(disk, designator);
    } catch (const console::PlatformFault&) {
    }
  }

  bool tried_ = false;
  std::string designator_;
  std::optional<members::MemberDirectory> directory_;
};

// Reads one log into the writer; gives the fault that stopped it, empty when it read.
// A form without a source line says on the error output which nets were read from the log
// though a journal stands beside it, and why.
std::string report_log(const std::string& log, Writer& writer, const console::ClockReading& now,
                       std::string& notes) {
  long nets = 0;
  MemberNames members;
  try {
    read_nets_of(
        log, [&](const NetFile& file) { writer.begin_log(log, file); },
        [&](netlog::NetReading&& reading) {
          ++nets;
          if (!writer.names_sources() && reading.source == netlog::NetSource::log &&
              !reading.source_note.empty())
            notes += (notes.empty() ? "" : "\ntallynet: ") + log + " net " +
                     std::to_string(nets) + " read from the log: " + reading.source_note;
          NetTally tally = tally_net(reading, log, now, writer.wants_rows());
          members.name(tally, log);
          writer.net(log, reading, tally);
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
    } else if (arg == "--ics214") {
      choose_form(options, Form::ics214);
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
      : file_(disk_of(path).open(name_of(path), console::OpenMode::read)) {}
  explicit PathReader(std::unique_ptr<console::OpenFile> file) : file_(std::move(file)) {}
  size_t read(char* buffer, size_t size) {
    size_t n = file_->read_at(offset_, buffer, size);
    offset_ += n;
    return n;
  }
  size_t read_at(std::uint64_t offset, char* buffer, size_t size) {
    return file_->read_at(offset, buffer, size);
  }
  std::uint64_t size() { return file_->size(); }
  void rewind() { offset_ = 0; }
  // The ordinary file under the path opened, or nothing when none stands there; anything
  // else is refused under the path as given.
  static std::unique_ptr<console::OpenFile> open_if_present(const std::string& path) {
    try {
      return disk_of(path).open_if_present(name_of(path));
    } catch (const console::PlatformFault& fault) {
      if (fault.fault() == "is a directory" || fault.fault() == "not a regular file")
        throw console::PlatformFault(fault.fault(), path);
      throw;
    }
  }

 private:
  static console::HostDisk disk_of(const std::string& path) {
    std::filesystem::path directory = std::filesystem::path(path).parent_path();
    return console::HostDisk(directory.empty() ? std::filesystem::path(".") : directory,
                             console::HostDisk::Names::host);
  }
  static std::string name_of(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }

  std::unique_ptr<console::OpenFile> file_;
  std::uint64_t offset_ = 0;
};

// The log read at any offset, the journal from its start for each pass.
class PathFiles final : public netlog::LogAndJournal {
 public:
  PathFiles(const std::string& log, std::unique_ptr<console::OpenFile> journal)
      : log_(log), journal_(std::move(journal)) {}
  std::uint64_t log_size() override { return log_.size(); }
  std::size_t read_log_at(std::uint64_t offset, char* buffer, std::size_t size) override {
    return log_.read_at(offset, buffer, size);
  }
  netlog::ReadPiece journal() override {
    journal_.rewind();
    return [this](char* buffer, size_t size) { return journal_.read(buffer, size); };
  }

 private:
  PathReader log_;
  PathReader journal_;
};

}  // namespace

void read_nets_of(const std::string& log_path, const std::function<void(const NetFile&)>& begin,
                  const netlog::TakeNet& take) {
  NetFile file{log_path, netlog::journal_name(log_path)};
  // A pipe or device is never read as a journal: opening it could wait for ever.
  std::unique_ptr<console::OpenFile> journal = PathReader::open_if_present(file.journal);
  if (!journal) {
    file.journal.clear();
    PathReader log(log_path);
    begin(file);
    netlog::LineReader lines(
        [&log](char* buffer, size_t size) { return log.read(buffer, size); }, log_path,
        netlog::LineReader::Ends::crlf_to_ctrl_z);
    return netlog::read_log_nets(lines, take);
  }
  PathFiles files(log_path, std::move(journal));
  begin(file);
  netlog::LogAndJournalNames names{log_path, std::filesystem::path(log_path).filename().string(),
                                   file.journal};
  netlog::read_checked_nets(files, names, take);
}

SubcommandResult run_report(const std::vector<std::string>& arguments) {
  ReportOptions options = parse_report_options(arguments);
  console::SystemClock clock;
  console::ClockReading now = clock.now();
  std::unique_ptr<Writer> writer = writer_for(options, now);
  std::string faults, notes;
  for (const std::string& log : options.logs) {
    std::string fault = report_log(log, *writer, now, notes);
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
  int status = faults.empty() ? 0 : 1;
  if (!notes.empty()) faults = notes + (faults.empty() ? "" : "\ntallynet: " + faults);
  return {status, faults};
}

}  // namespace commands
