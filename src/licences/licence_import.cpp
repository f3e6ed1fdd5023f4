#include "licences/licence_import.h"

#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "licences/input_files.h"
#include "licences/licence_files.h"
#include "licences/sqlite_handle.h"

namespace licences {
namespace {

constexpr std::uint64_t progress_every = 4096;

const char* const licence_table =
    "CREATE TABLE IF NOT EXISTS licence(callsign TEXT PRIMARY KEY, first_name TEXT, "
    "middle_initial TEXT, last_name TEXT, city TEXT, state TEXT, zip TEXT, "
    "operator_class TEXT, status TEXT, expiry TEXT, source_file TEXT, source_date TEXT, "
    "country TEXT, usi INTEGER) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS imported(country TEXT PRIMARY KEY, file TEXT, date TEXT);";

std::string staging_tables(const std::string& schema) {
  return "CREATE TABLE " + schema + ".en(usi INTEGER PRIMARY KEY, callsign TEXT, "
         "first_name TEXT, middle_initial TEXT, last_name TEXT, city TEXT, state TEXT, zip TEXT);"
         "CREATE TABLE " + schema + ".hd(usi INTEGER PRIMARY KEY, callsign TEXT, status TEXT, "
         "expiry TEXT);"
         "CREATE TABLE " + schema + ".am(usi INTEGER PRIMARY KEY, operator_class TEXT);";
}

std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}

bool is_daily_archive(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  return strncasecmp(name.c_str(), "l_am_", 5) == 0;
}

// The prepared statements that stage one set's records.
struct Stage {
  Stage(const Database& db, const std::string& schema)
      : en(db, "INSERT OR REPLACE INTO " + schema + ".en VALUES(?,?,?,?,?,?,?,?)"),
        hd(db, "INSERT OR REPLACE INTO " + schema + ".hd VALUES(?,?,?,?)"),
        am(db, "INSERT OR REPLACE INTO " + schema + ".am VALUES(?,?)"),
        ised(db, "INSERT OR REPLACE INTO main.licence VALUES(?,?,?,?,?,?,?,?,?,?,?,?,'CA',NULL)") {}
  Statement en, hd, am, ised;
  std::set<FileKind> kinds;   // the kinds of file read
  std::string fcc_file, fcc_date;  // the set's name and date, from its HD file
  std::string ised_file, ised_date;
};

// Reads the data files of the paths into the stage, counting and reporting.
class SetReader {
 public:
  SetReader(const ImportRequest& request, ImportSummary& summary, ImportProgress& progress)
      : request_(request), summary_(summary), progress_(progress) {}

  void read(const std::string& path, Stage& stage) {
    std::uint64_t total = 0, done_before = progress_.bytes_read;
    read_input(path, total, [&](DataFile& file) {
      read_file(file, stage, [&] { return done_before + file.lines.bytes_read(); });
    });
    progress_.bytes_read = done_before + total;
  }

 private:
  template <class BytesRead>
  void read_file(DataFile& file, Stage& stage, BytesRead bytes_read) {
    std::string line;
    bool ended = true, too_long = false;
    long number = 0;
    FileKind kind = FileKind::unknown;
    while (file.lines.next_line(line, ended, too_long)) {
      ++number;
      if (number == 1) {
        if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // a byte-order mark
        kind = kind_of_first_line(line);
        if (kind == FileKind::unknown)
          throw LicenceFault(file.name + ":1: not an FCC EN, HD or AM file nor ISED's amateur list");
        note_kind(file, kind, stage);
        if (kind == FileKind::ised) continue;  // its header line
      }
      if (!ended)
        throw LicenceFault(file.name + ":" + std::to_string(number) +
                           ": the file is cut short (its last line has no end)");
      std::string reason = too_long ? "longer than any record" : take(kind, line, stage, file);
      if (!reason.empty()) refuse(file.name, number, reason);
      if (++progress_.records % progress_every == 0 && request_.progress) {
        ImportProgress now = progress_;
        now.bytes_read = bytes_read();
        request_.progress(now);
      }
    }
  }

  void note_kind(const DataFile& file, FileKind kind, Stage& stage) {
    stage.kinds.insert(kind);
    if (kind == FileKind::fcc_header || (kind != FileKind::ised && stage.fcc_file.empty())) {
      stage.fcc_file = file.name.substr(0, file.name.find(':'));
      stage.fcc_date = file.date;
    }
    if (kind == FileKind::ised) {
      stage.ised_file = file.name;
      stage.ised_date = file.date;
    }
  }

  std::string take(FileKind kind, const std::string& line, Stage& stage, const DataFile& file) {
    switch (kind) {
      case FileKind::fcc_entity: {
        EntityRecord r;
        if (std::string fault = read_entity(line, r); !fault.empty()) return fault;
        stage.en.number(1, r.usi).text(2, r.callsign).text(3, r.first_name).text(4, r.middle_initial)
            .text(5, r.last_name).text(6, r.city).text(7, r.state).text(8, r.zip).run();
        return {};
      }
      case FileKind::fcc_header: {
        HeaderRecord r;
        if (std::string fault = read_header(line, r); !fault.empty()) return fault;
        stage.hd.number(1, r.usi).text(2, r.callsign).text(3, r.status).text(4, r.expiry).run();
        return {};
      }
      case FileKind::fcc_amateur: {
        AmateurRecord r;
        if (std::string fault = read_amateur(line, r); !fault.empty()) return fault;
        stage.am.number(1, r.usi).text(2, r.operator_class).run();
        return {};
      }
      case FileKind::ised: {
        members::Licence r;
        if (std::string fault = read_ised(line, r); !fault.empty()) return fault;
        stage.ised.text(1, r.callsign).text(2, r.first_name).text(3, r.middle_initial)
            .text(4, r.last_name).text(5, r.city).text(6, r.state).text(7, r.zip)
            .text(8, r.operator_class).text(9, r.status).text(10, r.expiry)
            .text(11, file.name).text(12, file.date).run();
        return {};
      }
      case FileKind::unknown: break;
    }
    return "not a record";
  }

  void refuse(const std::string& file, long line, const std::string& reason) {
    ++summary_.refused;
    if (request_.refused) request_.refused({file, line, reason});
  }

  const ImportRequest& request_;
  ImportSummary& summary_;
  ImportProgress& progress_;
};

// A file that is removed when the import does not get to keep it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) std::remove(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

[[noreturn]] void fail_on(const std::string& path, const std::string& doing) {
  int error = errno;
  std::string reason = error == ENOSPC ? "disk full" : std::strerror(error);
  throw LicenceFault(path + ": " + reason + " (" + doing + ")");
}

// Creates the new file exclusively, so that its fault is named plainly (a read-only folder).
void create_empty(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) fail_on(path, "creating the new database");
  ::close(fd);
}

void sync_path(const std::string& path, int flags, const std::string& doing) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) fail_on(path, doing);
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    fail_on(path, doing);
  }
  ::close(fd);
}

std::string directory_of(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  return dir.empty() ? "." : dir.string();
}

// Removes the new and staging files an import left beside the database when it was killed
// (a signal, a power cut): those whose process is gone.
void remove_left_over(const std::string& database) {
  std::filesystem::path path(database);
  std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  std::string name = path.filename().string();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string other = entry.path().filename().string();
    for (const char* kind : {".new.", ".staging."}) {
      std::string start = name + kind;
      if (!other.starts_with(start)) continue;
      std::string pid = other.substr(start.size());
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
      if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
        std::filesystem::remove(entry.path(), error);
    }
  }
}

// The old database, when there is one: it must be ours to be replaced or changed.
bool check_existing(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return false;
  Database old(path, SQLITE_OPEN_READONLY);
  if (!is_licence_database(old))
    throw LicenceFault(path + ": not a licence database; it is left as it is");
  return true;
}

void merge_full_fcc(const Database& db, const Stage& stage) {
  Statement merge(db,
      "INSERT INTO main.licence SELECT hd.callsign, coalesce(en.first_name, ''), "
      "coalesce(en.middle_initial, ''), coalesce(en.last_name, ''), coalesce(en.city, ''), "
      "coalesce(en.state, ''), coalesce(en.zip, ''), coalesce(am.operator_class, ''), "
      "hd.status, hd.expiry, ?1, ?2, 'US', hd.usi "
      "FROM staging.hd LEFT JOIN staging.en USING(usi) LEFT JOIN staging.am USING(usi) "
      "WHERE true ORDER BY hd.callsign, hd.status = 'A' DESC, hd.expiry DESC, hd.usi DESC "
      "ON CONFLICT DO NOTHING");
  merge.text(1, stage.fcc_file).text(2, stage.fcc_date).run();
}

void note_imported(const Database& db, const std::string& country, const std::string& file,
                   const std::string& date) {
  Statement note(db, "INSERT OR REPLACE INTO main.imported VALUES(?,?,?)");
  note.text(1, country).text(2, file).text(3, date).run();
}

void carry_over(const Database& db, const std::string& old_path, const std::set<std::string>& replaced) {
  std::string list;
  for (const std::string& country : replaced) list += (list.empty() ? "" : ",") + quoted(country);
  db.run("ATTACH DATABASE " + quoted(old_path) + " AS old");
  db.run("INSERT INTO main.licence SELECT * FROM old.licence WHERE country NOT IN (" + list + ");"
         "INSERT INTO main.imported SELECT * FROM old.imported WHERE country NOT IN (" + list + ")");
}

void build_full(const ImportRequest& request, const std::vector<std::string>& paths,
                ImportSummary& summary, ImportProgress& progress) {
  bool had_old = check_existing(request.database);
  remove_left_over(request.database);
  std::string suffix = "." + std::to_string(::getpid());
  TemporaryFile fresh(request.database + ".new" + suffix);
  TemporaryFile staging(request.database + ".staging" + suffix);
  std::remove(fresh.path().c_str());
  std::remove(staging.path().c_str());
  create_empty(fresh.path());
  create_empty(staging.path());
  {
    Database db(fresh.path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    // The new file is not in use until it is renamed: no journal is needed while it is built.
    db.run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -32768;"
           "PRAGMA application_id = " + std::to_string(application_id) +
           "; PRAGMA user_version = " + std::to_string(schema_version) + ";");
    db.run(licence_table);
    db.run("ATTACH DATABASE " + quoted(staging.path()) + " AS staging;"
           "PRAGMA staging.journal_mode = OFF; PRAGMA staging.synchronous = OFF;");
    db.run(staging_tables("staging"));
    db.run("BEGIN");
    std::set<std::string> replaced;
    {
      Stage stage(db, "staging");
      SetReader reader(request, summary, progress);
      for (const std::string& path : paths) reader.read(path, stage);
      bool fcc = stage.kinds.count(FileKind::fcc_header) || stage.kinds.count(FileKind::fcc_entity) ||
                 stage.kinds.count(FileKind::fcc_amateur);
      if (fcc && !(stage.kinds.count(FileKind::fcc_header) && stage.kinds.count(FileKind::fcc_entity)))
        throw LicenceFault("a full set of the FCC's files needs both EN.dat and HD.dat "
                           "(the changes of a day: --daily)");
      if (fcc) {
        merge_full_fcc(db, stage);
        note_imported(db, "US", stage.fcc_file, stage.fcc_date);
        replaced.insert("US");
      }
      if (stage.kinds.count(FileKind::ised)) {
        note_imported(db, "CA", stage.ised_file, stage.ised_date);
        replaced.insert("CA");
      }
    }
    db.run("COMMIT; DETACH DATABASE staging");
    std::remove(staging.path().c_str());
    if (had_old) carry_over(db, request.database, replaced);
    db.run("CREATE INDEX licence_usi ON licence(usi) WHERE usi IS NOT NULL");
    summary.licences = static_cast<std::uint64_t>(db.number("SELECT count(*) FROM licence"));
  }
  sync_path(fresh.path(), O_RDONLY, "syncing the new database");
  if (std::rename(fresh.path().c_str(), request.database.c_str()) != 0)
    fail_on(request.database, "renaming the new database into place");
  fresh.keep();
  sync_path(directory_of(request.database), O_RDONLY | O_DIRECTORY, "syncing its folder");
}

void merge_daily_fcc(const Database& db, const Stage& stage) {
  const std::string names[] = {"first_name", "middle_initial", "last_name", "city", "state", "zip"};
  std::string kept, set_en;
  for (const std::string& n : names) {
    kept += "coalesce(en." + n + ", old." + n + ", ''), ";
    set_en += n + " = en." + n + ", ";
  }
  Statement merge(db,
      "INSERT INTO main.licence SELECT hd.callsign, " + kept +
      "coalesce(am.operator_class, old.operator_class, ''), hd.status, hd.expiry, ?1, ?2, 'US', "
      "hd.usi FROM temp.hd LEFT JOIN temp.en USING(usi) LEFT JOIN temp.am USING(usi) "
      "LEFT JOIN main.licence AS old ON old.callsign = hd.callsign AND old.usi = hd.usi "
      "WHERE true ORDER BY hd.status = 'A', hd.expiry, hd.usi "
      "ON CONFLICT(callsign) DO UPDATE SET first_name = excluded.first_name, "
      "middle_initial = excluded.middle_initial, last_name = excluded.last_name, "
      "city = excluded.city, state = excluded.state, zip = excluded.zip, "
      "operator_class = excluded.operator_class, status = excluded.status, "
      "expiry = excluded.expiry, source_file = excluded.source_file, "
      "source_date = excluded.source_date, usi = excluded.usi "
      "WHERE excluded.usi = licence.usi OR (excluded.status = 'A') >= (licence.status = 'A')");
  merge.text(1, stage.fcc_file).text(2, stage.fcc_date).run();
  Statement names_only(db,
      "UPDATE main.licence SET " + set_en + "source_file = ?1, source_date = ?2 FROM temp.en "
      "WHERE licence.usi = en.usi AND en.usi NOT IN (SELECT usi FROM temp.hd)");
  names_only.text(1, stage.fcc_file).text(2, stage.fcc_date).run();
  Statement class_only(db,
      "UPDATE main.licence SET operator_class = am.operator_class, source_file = ?1, "
      "source_date = ?2 FROM temp.am WHERE licence.usi = am.usi "
      "AND am.usi NOT IN (SELECT usi FROM temp.hd)");
  class_only.text(1, stage.fcc_file).text(2, stage.fcc_date).run();
  Statement imported(db, "UPDATE main.imported SET file = ?1, date = ?2 WHERE country = 'US'");
  imported.text(1, stage.fcc_file).text(2, stage.fcc_date).run();
}

void apply_daily(const ImportRequest& request, const std::vector<std::string>& paths,
                 ImportSummary& summary, ImportProgress& progress) {
  if (!check_existing(request.database))
    throw LicenceFault(request.database + ": no licence database yet to apply a day's changes "
                       "to: import a full set first");
  Database db(request.database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  db.run("PRAGMA temp_store = MEMORY; PRAGMA synchronous = FULL;");
  db.run(staging_tables("temp"));
  db.run("BEGIN IMMEDIATE");
  try {
    Stage stage(db, "temp");
    SetReader reader(request, summary, progress);
    for (const std::string& path : paths) reader.read(path, stage);
    if (stage.kinds.count(FileKind::ised))
      throw LicenceFault("ISED's amateur list is always a full list: give it without --daily");
    merge_daily_fcc(db, stage);
  } catch (...) {
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  db.run("COMMIT");
  summary.licences = static_cast<std::uint64_t>(db.number("SELECT count(*) FROM licence"));
}

// One import at a time changes a database: a second would have its changes renamed away by
// the first. The lock is held on the database's folder, which leaves no file behind and is
// there even when the folder cannot be written.
class ImportLock {
 public:
  explicit ImportLock(const std::string& database) {
    std::string folder = directory_of(database);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) fail_on(folder, "opening the database's folder");
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      throw LicenceFault(database + ": another import of the licences is running");
    }
  }
  ~ImportLock() { ::close(fd_); }
  ImportLock(const ImportLock&) = delete;
  ImportLock& operator=(const ImportLock&) = delete;

 private:
  int fd_ = -1;
};

std::uint64_t size_of(const std::string& path) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

}  // namespace

ImportSummary import_licences(const ImportRequest& request) {
  ImportSummary summary;
  ImportProgress progress;
  std::vector<std::string> full, loose_daily;
  std::vector<std::vector<std::string>> daily_sets;
  for (const std::string& path : request.paths) {
    progress.bytes_total += size_of(path);
    if (is_archive(path) && is_daily_archive(path))
      daily_sets.push_back({path});
    else if (request.daily && !is_archive(path))
      loose_daily.push_back(path);
    else
      full.push_back(path);
  }
  if (!loose_daily.empty()) daily_sets.insert(daily_sets.begin(), loose_daily);
  ImportLock lock(request.database);
  if (!full.empty()) build_full(request, full, summary, progress);
  for (const std::vector<std::string>& set : daily_sets)
    apply_daily(request, set, summary, progress);
  summary.records = progress.records;
  if (request.progress) request.progress(progress);
  return summary;
}

}  // namespace licences
