#include "licences/sqlite_handle.h"

namespace licences {

Database::Database(const std::string& path, int flags) : path_(path) {
  int status = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (status != SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(status);
    sqlite3_close(db_);
    db_ = nullptr;
    throw LicenceFault(path + ": " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::fail(std::string_view doing) const {
  int code = sqlite3_extended_errcode(db_);
  std::string reason = sqlite3_errmsg(db_);
  if ((code & 0xFF) == SQLITE_FULL) reason = "disk full";
  if ((code & 0xFF) == SQLITE_NOTADB) reason = "not a licence database";
  throw LicenceFault(path_ + ": " + reason + (doing.empty() ? "" : " (" + std::string(doing) + ")"));
}

void Database::run(const std::string& sql) const {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("");
}

long long Database::number(const std::string& sql) const {
  Statement statement(*this, sql);
  return statement.step() ? sqlite3_column_int64(statement.get(), 0) : 0;
}

Statement::Statement(const Database& db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK)
    db.fail("");
}

Statement& Statement::text(int column, std::string_view value) {
  sqlite3_bind_text(stmt_, column, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  return *this;
}

Statement& Statement::number(int column, long long value) {
  sqlite3_bind_int64(stmt_, column, value);
  return *this;
}

bool Statement::step() {
  int status = sqlite3_step(stmt_);
  if (status == SQLITE_ROW) return true;
  if (status == SQLITE_DONE) return false;
  db_.fail("");
}

void Statement::run() {
  while (step()) {
  }
  sqlite3_reset(stmt_);
}

std::string Statement::column_text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

bool is_licence_database(const Database& db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA application_id", -1, &stmt, nullptr) != SQLITE_OK)
    return false;
  bool ours = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == application_id;
  sqlite3_finalize(stmt);
  return ours;
}

}  // namespace licences
