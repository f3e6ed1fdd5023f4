// Small owners of SQLite's handles, and the one way a failed call turns into a fault naming
// the database file. Only this room includes sqlite3.h.
#pragma once
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "licences/licence_fault.h"

namespace licences {

// Marks a database file as ours: SQLite's application id, "TNLC".
inline constexpr int application_id = 0x544E4C43;
inline constexpr int schema_version = 1;

class Database {
 public:
  Database(const std::string& path, int flags);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  sqlite3* get() const { return db_; }
  const std::string& path() const { return path_; }
  // Runs statements that give no rows; throws LicenceFault on a failure.
  void run(const std::string& sql) const;
  // The first column of the first row as a number (0 when no row).
  long long number(const std::string& sql) const;
  [[noreturn]] void fail(std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
  std::string path_;
};

class Statement {
 public:
  Statement(const Database& db, const std::string& sql);
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& text(int column, std::string_view value);
  Statement& number(int column, long long value);
  // True while a row is there; throws on a failure.
  bool step();
  // Steps to the end and resets the statement for its next binding.
  void run();
  void reset() { sqlite3_reset(stmt_); }
  std::string column_text(int column) const;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  const Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Whether the open database is a licence database of ours.
bool is_licence_database(const Database& db);

}  // namespace licences
