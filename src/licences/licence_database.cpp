#include "licences/licence_database.h"

#include <sys/stat.h>

#include "licences/sqlite_handle.h"

namespace licences {

std::string licence_database_path(const std::string& given, const Environment& environment) {
  if (!given.empty()) return given;
  auto value = [&](const char* name) -> std::string {
    const char* v = environment(name);
    return v ? v : "";
  };
  if (std::string path = value("TALLYNET_LICENCES"); !path.empty()) return path;
  std::string data_home = value("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  if (data_home.empty() || data_home.front() != '/') {
    std::string home = value("HOME");
    if (home.empty()) return {};
    data_home = home + "/.local/share";
  }
  return data_home + "/tallynet/licences.sqlite";
}

std::string_view country_code(members::LicenceCountry country) {
  switch (country) {
    case members::LicenceCountry::us: return "US";
    case members::LicenceCountry::canada: return "CA";
    case members::LicenceCountry::none: break;
  }
  return "";
}

std::unique_ptr<LicenceDatabase> LicenceDatabase::open(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return nullptr;
  auto db = std::make_unique<Database>(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  if (!is_licence_database(*db)) throw LicenceFault(path + ": not a licence database");
  return std::unique_ptr<LicenceDatabase>(new LicenceDatabase(std::move(db)));
}

LicenceDatabase::LicenceDatabase(std::unique_ptr<Database> db) : db_(std::move(db)) {
  find_ = std::make_unique<Statement>(
      *db_,
      "SELECT callsign, first_name, middle_initial, last_name, city, state, zip, "
      "operator_class, status, expiry, source_file, source_date FROM licence WHERE callsign = ?");
  Statement countries(*db_, "SELECT country FROM imported");
  while (countries.step()) {
    std::string code = countries.column_text(0);
    has_us_ = has_us_ || code == country_code(members::LicenceCountry::us);
    has_canada_ = has_canada_ || code == country_code(members::LicenceCountry::canada);
  }
}

LicenceDatabase::~LicenceDatabase() = default;

std::optional<members::Licence> LicenceDatabase::find(std::string_view callsign) const {
  Statement& s = *find_;
  s.reset();
  s.text(1, callsign);
  std::optional<members::Licence> found;
  try {
    if (s.step()) {
      found = members::Licence{s.column_text(0), s.column_text(1), s.column_text(2),
                               s.column_text(3), s.column_text(4), s.column_text(5),
                               s.column_text(6), s.column_text(7), s.column_text(8),
                               s.column_text(9), s.column_text(10), s.column_text(11)};
    }
  } catch (const LicenceFault&) {
    // A database that went bad under a running net answers nothing rather than stop it.
  }
  s.reset();
  return found;
}

bool LicenceDatabase::has_country(members::LicenceCountry country) const {
  return country == members::LicenceCountry::us       ? has_us_
         : country == members::LicenceCountry::canada ? has_canada_
                                                      : false;
}

members::LicenceAnswer LicenceDatabase::look_up(std::string_view callsign) const {
  std::string base = members::base_callsign(callsign);
  members::LicenceAnswer answer;
  if (base.empty()) return answer;
  answer.licence = find(base);
  answer.missing_in_imported_country = !answer.licence && has_country(members::licence_country(base));
  return answer;
}

}  // namespace licences
