// What keeps a member file whole while file maintenance edits it: one copy of the program
// edits a file at a time, from its load to its rewrite; a file or directory that may not be
// written is named before anything is typed; a rewrite keeps the file's mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_support.h"
#include "platform/fatal_error.h"

namespace maintenance {
namespace {

using testing::MaintenanceFixture;

std::string report_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const console::PlatformFault& fault) {
    return fault.report();
  }
  return "no fault";
}

// The keys of each operation that rewrites the file, up to the rewrite: K5XYZ renamed, a
// member added, a member deleted.
struct Operation {
  char key;
  std::string keys;
};
const std::vector<Operation> rewriting_operations = {
    {'E', "W2AB\rNRENAMED\r\r\r"},
    {'A', "W9NEW\rDAVE\rRIVERSIDE\rQT 45678\r\r"},
    {'D', "W2AB\rY\r"},
};

std::string dump(const MaintenanceFixture& f) { return f.screen_dump(); }

// Another copy editing the file: the operation is refused at its load, after Enter the menu
// is back, and the file is as it was.
TEST(MemberFileGuard, AFileAnotherCopyEditsOrNobodyMayWriteIsRefusedAtItsLoad) {
  struct Case {
    std::string what;
    std::function<std::unique_ptr<console::FileLock>(MaintenanceFixture&)> arrange;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"another copy edits it", [](auto& f) { return f.directory.lock_for_edit("N31ABC.DAT"); },
       "N31ABC.DAT: in use by another copy of the program"},
      {"read-only file",
       [](auto& f) {
         f.directory.set_mode("N31ABC.DAT", 0444);
         return nullptr;
       },
       "N31ABC.DAT: read-only"},
      {"read-only directory",
       [](auto& f) {
         f.directory.set_read_only(true);
         return nullptr;
       },
       "/memory/: read-only"},
  };
  for (const Case& c : cases) {
    for (const Operation& op : rewriting_operations) {
      std::string what = c.what + ", " + op.key;
      MaintenanceFixture f;
      f.write_member_file("31ABC", testing::members_1_to(3));
      const std::string before = f.file("N31ABC.DAT");
      std::unique_ptr<console::FileLock> other_copy = c.arrange(f);
      f.keys.type(std::string(1, op.key) + "31ABC\r");
      f.run_menu();
      f.expect_rows(6, {"Net Designator <31ABC> ? 31ABC", ">> LOADING MEMBER FILE <<", "", c.report,
                        "", "Press <ENTER> To Continue ?"});
      if (::testing::Test::HasFailure()) ADD_FAILURE() << what << "\n" << dump(f);
      f.keys.type("\r");
      f.run_menu();
      f.expect_rows(17, {"                Selection:"});
      EXPECT_EQ(f.file("N31ABC.DAT"), before) << what;
      EXPECT_EQ(f.directory.names(), (std::vector<std::string>{"N31ABC.DAT", "TALLYNET.CFG"}))
          << what;
    }
  }
}

// The operation's own lock lasts from the load to the rewrite: a second copy that comes
// meanwhile is told the file is in use, and may edit it once the first has written it.
TEST(MemberFileGuard, TheLockIsHeldFromTheLoadToTheRewrite) {
  for (const Operation& op : rewriting_operations) {
    MaintenanceFixture f;
    f.write_member_file("31ABC", testing::members_1_to(3));
    std::string during, after;
    f.keys.type(std::string(1, op.key) + "31ABC\r");
    f.keys.type(op.keys.substr(0, 2));
    f.keys.then_run([&] { during = report_of([&] { f.directory.lock_for_edit("N31ABC.DAT"); }); });
    f.keys.type(op.keys.substr(2));
    f.keys.then_run([&] { after = report_of([&] { f.directory.lock_for_edit("N31ABC.DAT"); }); });
    f.run_menu();
    EXPECT_EQ(during, "N31ABC.DAT: in use by another copy of the program") << op.key;
    EXPECT_EQ(after, "no fault") << op.key;
    EXPECT_NE(f.file("N31ABC.DAT"), testing::member_file_bytes(testing::members_1_to(3))) << op.key;
  }
}

// Listing the file reads it only: it needs no lock, and a read-only file lists.
TEST(MemberFileGuard, ListingNeedsNoLock) {
  MaintenanceFixture f;
  f.write_member_file("31ABC", testing::members_1_to(3));
  std::unique_ptr<console::FileLock> other_copy = f.directory.lock_for_edit("N31ABC.DAT");
  f.directory.set_mode("N31ABC.DAT", 0444);
  f.keys.type("L31ABC\rN");
  f.run_menu();
  f.expect_rows(2, {"Listing File - N31ABC.DAT", "",
                    "        1 .  W1AB      NAME1        TOWN 1                 QQ 1001"});
}

TEST(MemberFileGuard, EveryRewriteKeepsTheFilesMode) {
  for (const Operation& op : rewriting_operations) {
    MaintenanceFixture f;
    f.write_member_file("31ABC", testing::members_1_to(3));
    f.directory.set_mode("N31ABC.DAT", 0600);
    f.keys.type(std::string(1, op.key) + "31ABC\r" + op.keys);
    f.run_menu();
    EXPECT_NE(f.file("N31ABC.DAT"), testing::member_file_bytes(testing::members_1_to(3))) << op.key;
    EXPECT_EQ(f.directory.mode("N31ABC.DAT"), 0600u) << op.key;
  }
}

}  // namespace
}  // namespace maintenance
