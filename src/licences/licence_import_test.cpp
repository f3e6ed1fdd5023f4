#include "licences/licence_import.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "licences/licence_database.h"
#include "licences/licence_fault.h"
#include "licences/licence_test_files.h"

namespace licences {
namespace {

using namespace licences::testing;
using members::LicenceCountry;

// A zip archive of the named files, as the authorities serve them.
std::string write_zip(const TestDirectory& dir, const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& files) {
  std::string path = dir.file(name);
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, path.c_str());
  for (const auto& [entry_name, bytes] : files) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, entry_name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, 1767225600, 0);  // 2026-01-01
    archive_write_header(a, entry);
    archive_write_data(a, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return path;
}

struct Imported {
  ImportSummary summary;
  std::vector<std::string> refused;
};

class LicenceImport : public ::testing::Test {
 protected:
  Imported import(std::vector<std::string> paths, bool daily = false) {
    Imported result;
    ImportRequest request{std::move(paths), db_path, daily, nullptr, [&](const RefusedLine& r) {
                            result.refused.push_back(r.file + ":" + std::to_string(r.line) +
                                                     ": " + r.reason);
                          }};
    result.summary = import_licences(request);
    return result;
  }
  std::unique_ptr<LicenceDatabase> open() { return LicenceDatabase::open(db_path); }
  std::string name_of(const std::string& call) {
    auto found = open()->find(call);
    return found ? found->first_name + " " + found->last_name + " " + found->status + " " +
                       found->expiry
                 : "none";
  }
  // The weekly set of three licensees in loose files.
  std::vector<std::string> weekly() {
    return {dir.write("EN.dat", en(101, "W9ZZ", "JOHN", "Q", "SMITH", "PEORIA", "IL", "61602") +
                                    en(102, "K1OLD", "ANN", "", "LEE", "BOSTON", "MA", "021081234") +
                                    en(103, "N5EXP", "BOB", "", "RAY", "AUSTIN", "TX", "78701")),
            dir.write("HD.dat", hd(101, "W9ZZ", "A", "05/01/2031") +
                                    hd(102, "K1OLD", "C", "01/01/2030") +
                                    hd(103, "N5EXP", "E", "05/01/2024")),
            dir.write("AM.dat", am(101, "W9ZZ", "G") + am(102, "K1OLD", "E") +
                                    am(103, "N5EXP", "T"))};
  }

  TestDirectory dir;
  std::string db_path = dir.file("licences.sqlite");
};

TEST_F(LicenceImport, FindsALicenseeOfAFullSet) {
  Imported done = import(weekly());
  EXPECT_EQ(done.summary.records, 9u);
  EXPECT_EQ(done.summary.licences, 3u);
  EXPECT_TRUE(done.refused.empty());
  auto found = open()->find("W9ZZ");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, (members::Licence{"W9ZZ", "JOHN", "Q", "SMITH", "PEORIA", "IL", "61602",
                                      "GENERAL", "A", "2031-05-01", "HD.dat", found->source_date}));
  EXPECT_EQ(found->source_date.size(), 10u);
  EXPECT_EQ(name_of("K1OLD"), "ANN LEE C 2030-01-01");
  EXPECT_EQ(name_of("N5EXP"), "BOB RAY E 2024-05-01");
  EXPECT_TRUE(open()->has_country(LicenceCountry::us));
  EXPECT_FALSE(open()->has_country(LicenceCountry::canada));
}

TEST_F(LicenceImport, RemovesWhatAKilledImportLeftBehind) {
  std::string dead = std::to_string(std::numeric_limits<int>::max());
  dir.write("licences.sqlite.new." + dead, "half a database");
  dir.write("licences.sqlite.staging." + dead, "half a stage");
  dir.write("licences.sqlite.new.1", "pid 1 is alive: not ours to remove");
  dir.write("licences.sqlite.new.x", "not an import's");
  import(weekly());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    if (entry.path().filename().string().starts_with("licences.sqlite."))
      left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"licences.sqlite.new.1", "licences.sqlite.new.x"}));
}

TEST_F(LicenceImport, TheZipAsTheFccServesIt) {
  std::string zip = write_zip(dir, "l_amat.zip",
                              {{"AM.dat", am(7, "W1AW", "E")},
                               {"CO.dat", "CO|7||W1AW|01/01/2020|COMMENT|A|01/01/2020\r\n"},
                               {"EN.dat", en(7, "W1AW", "", "", "ARRL CLUB", "NEWINGTON", "CT", "06111")},
                               {"HD.dat", hd(7, "W1AW", "A", "12/01/2030")},
                               {"counts", "File Creation Date: Sun Jan 3 2027\r\n"}});
  import({zip});
  auto found = open()->find("W1AW");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->last_name + " " + found->operator_class, "ARRL CLUB EXTRA");
  EXPECT_EQ(found->source_file + " " + found->source_date, "l_amat.zip 2026-01-01");
}

TEST_F(LicenceImport, OfTwoRecordsOfOneCallsignTheActiveOneWins) {
  // The old licence after the new one in the file, and before it: the active one wins both ways.
  for (bool old_first : {true, false}) {
    std::string old_en = en(201, "W2TWO", "OLD", "", "HOLDER", "ALBANY", "NY", "12201");
    std::string new_en = en(202, "W2TWO", "NEW", "", "HOLDER", "TROY", "NY", "12180");
    std::string old_hd = hd(201, "W2TWO", "E", "01/01/2020");
    std::string new_hd = hd(202, "W2TWO", "A", "01/01/2032");
    import({dir.write("EN.dat", old_first ? old_en + new_en : new_en + old_en),
            dir.write("HD.dat", old_first ? old_hd + new_hd : new_hd + old_hd)});
    EXPECT_EQ(name_of("W2TWO"), "NEW HOLDER A 2032-01-01") << old_first;
  }
}

TEST_F(LicenceImport, ADailyFileRenamesCancelsAndAddsInOneTransaction) {
  import(weekly());
  std::string daily = write_zip(
      dir, "l_am_mon.zip",
      {{"EN.dat", en(101, "W9ZZ", "JOHN", "Q", "SMYTHE", "PEORIA", "IL", "61602") +
                      en(301, "KD9NEW", "CARL", "", "NEW", "DAYTON", "OH", "45402")},
       {"HD.dat", hd(301, "KD9NEW", "A", "01/03/2037") + hd(103, "N5EXP", "C", "05/01/2024")},
       {"AM.dat", am(301, "KD9NEW", "T")}});
  Imported done = import({daily});
  EXPECT_EQ(done.summary.licences, 4u);
  EXPECT_EQ(name_of("W9ZZ"), "JOHN SMYTHE A 2031-05-01");  // only its EN record came
  EXPECT_EQ(open()->find("W9ZZ")->operator_class, "GENERAL");
  EXPECT_EQ(name_of("KD9NEW"), "CARL NEW A 2037-01-03");
  EXPECT_EQ(name_of("N5EXP"), "BOB RAY C 2024-05-01");  // its header alone: the name stays
  EXPECT_EQ(open()->find("W9ZZ")->source_file, "l_am_mon.zip");
}

TEST_F(LicenceImport, UnpackedDailyFilesAreChangesWhenSaidSo) {
  import(weekly());
  import({dir.write("EN.dat", en(102, "K1OLD", "ANNE", "", "LEE", "BOSTON", "MA", "02108"))},
         true);
  EXPECT_EQ(name_of("K1OLD"), "ANNE LEE C 2030-01-01");
  EXPECT_EQ(name_of("W9ZZ"), "JOHN SMITH A 2031-05-01");
}

TEST_F(LicenceImport, TheCanadianListAndTheFccSetReplaceOnlyTheirOwnRecords) {
  // A byte-order mark before the header is no fault.
  import({dir.write("amateur_delim.txt", "\xEF\xBB\xBF" + ised_header +
                                             ised("VE3ABC", "Marie", "Tremblay", "OTTAWA", "ON",
                                                  "K1A0B1", "AD"))});
  EXPECT_EQ(name_of("VE3ABC"), "Marie Tremblay A ");
  EXPECT_TRUE(open()->has_country(LicenceCountry::canada));
  EXPECT_FALSE(open()->has_country(LicenceCountry::us));
  import(weekly());
  EXPECT_EQ(name_of("VE3ABC"), "Marie Tremblay A ");
  EXPECT_EQ(name_of("W9ZZ"), "JOHN SMITH A 2031-05-01");
  auto db = open();
  members::LicenceAnswer canadian_missing = db->look_up("VE3ZZZ");
  EXPECT_FALSE(canadian_missing.licence);
  EXPECT_TRUE(canadian_missing.missing_in_imported_country);
  EXPECT_FALSE(db->look_up("G4ABC").missing_in_imported_country);
  members::LicenceAnswer stroke = db->look_up("W9ZZ/4");
  ASSERT_TRUE(stroke.licence);
  EXPECT_EQ(stroke.licence->callsign, "W9ZZ");
}

TEST_F(LicenceImport, LinesItCannotReadAreRefusedByFileAndLineAndCounted) {
  std::vector<std::string> files = weekly();
  files[0] = dir.write("EN.dat", en(101, "W9ZZ", "JOHN", "Q", "SMITH", "PEORIA", "IL", "61602") +
                                     "EN|102|||K1OLD|L\r\n" +
                                     en(103, "N5EXP", "J\xF6RG", "", "RAY", "AUSTIN", "TX", "78701"));
  Imported done = import(files);
  EXPECT_EQ(done.refused, (std::vector<std::string>{
                              "EN.dat:2: too few fields (6, at least 19 wanted)"}));
  EXPECT_EQ(done.summary.refused, 1u);
  EXPECT_EQ(name_of("N5EXP"), "JöRG RAY E 2024-05-01");
  EXPECT_EQ(name_of("K1OLD"), "  C 2030-01-01");  // its header still came
}

// Each fault leaves the old database as it was, answering.
class ImportFault : public LicenceImport {
 protected:
  void SetUp() override { import(weekly()); }
  void expect_refused(std::vector<std::string> paths, const std::string& message, bool daily = false) {
    try {
      import(std::move(paths), daily);
      ADD_FAILURE() << "no fault for " << message;
    } catch (const LicenceFault& fault) {
      EXPECT_EQ(fault.what(), message);
    }
    EXPECT_EQ(name_of("W9ZZ"), "JOHN SMITH A 2031-05-01") << message;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
      EXPECT_EQ(entry.path().string().find(".staging"), std::string::npos);
  }
};

TEST_F(ImportFault, ACutFile) {
  std::string en_lines = en(1, "W1CUT", "A", "", "B", "C", "CT", "06111");
  expect_refused({dir.write("EN.dat", en_lines + en_lines.substr(0, 20)), dir.file("HD.dat")},
                 "EN.dat:2: the file is cut short (its last line has no end)");
  std::string zip = write_zip(dir, "l_amat.zip", {{"EN.dat", en_lines}, {"HD.dat", hd(1, "W1CUT", "A", "")}});
  std::filesystem::resize_file(zip, std::filesystem::file_size(zip) - 30);
  try {
    import({zip});
    ADD_FAILURE() << "a cut archive was read";
  } catch (const LicenceFault& fault) {
    EXPECT_EQ(std::string(fault.what()).rfind(zip + ": ", 0), 0u) << fault.what();
  }
  EXPECT_EQ(name_of("W9ZZ"), "JOHN SMITH A 2031-05-01");
}

TEST_F(ImportFault, AFileOfAnotherFormatAtItsFirstLine) {
  expect_refused({dir.write("calls.csv", "callsign,name\r\nW1A,X\r\n")},
                 "calls.csv:1: not an FCC EN, HD or AM file nor ISED's amateur list");
  expect_refused({dir.file("EN.dat")},
                 "a full set of the FCC's files needs both EN.dat and HD.dat (the changes of a "
                 "day: --daily)");
  expect_refused({dir.file("missing.dat")}, dir.file("missing.dat") + ": No such file or directory");
}

TEST_F(ImportFault, AnotherImportRunning) {
  int held = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  expect_refused(weekly(), db_path + ": another import of the licences is running");
  ::close(held);
  import(weekly());
}

TEST_F(ImportFault, ADatabaseThatIsNotOurs) {
  std::string other = dir.write("other.sqlite", "SQLite format 3 is what this is not\n");
  db_path = other;
  try {
    import(weekly());
    ADD_FAILURE();
  } catch (const LicenceFault& fault) {
    EXPECT_EQ(fault.what(), other + ": not a licence database; it is left as it is");
  }
  EXPECT_THROW(LicenceDatabase::open(other), LicenceFault);
  std::ifstream in(other);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "SQLite format 3 is what this is not\n");
}

TEST_F(ImportFault, ChangesWithoutADatabase) {
  db_path = dir.file("none.sqlite");
  try {
    import({dir.file("EN.dat")}, true);
    ADD_FAILURE();
  } catch (const LicenceFault& fault) {
    EXPECT_EQ(fault.what(), db_path + ": no licence database yet to apply a day's changes to: "
                            "import a full set first");
  }
  EXPECT_FALSE(LicenceDatabase::open(db_path));
}

TEST(LicenceDatabasePath, OptionThenEnvironmentThenDataHome) {
  auto env = [](std::vector<std::pair<std::string, std::string>> values) {
    return [values](const char* name) -> const char* {
      for (const auto& [k, v] : values)
        if (k == name) return v.c_str();
      return nullptr;
    };
  };
  EXPECT_EQ(licence_database_path("x.sqlite", env({{"TALLYNET_LICENCES", "/e"}})), "x.sqlite");
  EXPECT_EQ(licence_database_path("", env({{"TALLYNET_LICENCES", "/e"}, {"HOME", "/h"}})), "/e");
  EXPECT_EQ(licence_database_path("", env({{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}})),
            "/d/tallynet/licences.sqlite");
  EXPECT_EQ(licence_database_path("", env({{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})),
            "/h/.local/share/tallynet/licences.sqlite");
  EXPECT_EQ(licence_database_path("", env({})), "");
}

}  // namespace
}  // namespace licences
