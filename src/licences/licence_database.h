// The licence database: one SQLite file holding a licence per callsign and the countries
// whose files were imported. The net program and `lookup` open it read-only; it answers
// the check-in aids through members::LicenceBook.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "members/licence_book.h"

namespace licences {

class Database;
class Statement;

using Environment = std::function<const char*(const char*)>;

// Where the database lies: the path given (--db), else TALLYNET_LICENCES, else
// $XDG_DATA_HOME/tallynet/licences.sqlite, else ~/.local/share/tallynet/licences.sqlite.
// Empty when none of these can be told (no HOME).
std::string licence_database_path(const std::string& given, const Environment& environment);

class LicenceDatabase : public members::LicenceBook {
 public:
  // Opens the database for reading; nothing when there is no file at the path. Throws
  // LicenceFault when the file is there but cannot be read or is not a licence database.
  static std::unique_ptr<LicenceDatabase> open(const std::string& path);
  ~LicenceDatabase() override;

  members::LicenceAnswer look_up(std::string_view callsign) const override;
  // The licence stored under exactly this callsign.
  std::optional<members::Licence> find(std::string_view callsign) const;
  bool has_country(members::LicenceCountry country) const;

 private:
  explicit LicenceDatabase(std::unique_ptr<Database> db);
  std::unique_ptr<Database> db_;
  std::unique_ptr<Statement> find_;
  bool has_us_ = false, has_canada_ = false;
};

// The two-letter code a country is stored under ("US", "CA").
std::string_view country_code(members::LicenceCountry country);

}  // namespace licences
