// The member CSV import over any text: a refusal is a CommandFault naming the line, and an
// accepted CSV makes a member file whose export imports again to the very same file, with
// nothing left to change, and exports again to the very same CSV.
#include "commands/command_fault.h"
#include "commands/member_csv.h"
#include "fuzz/fuzz_support.h"
#include "members/member_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string file;
  try {
    file = commands::members_from_csv(fuzz::as_text(data, size), "roster.csv");
  } catch (const commands::CommandFault& fault) {
    fuzz::require(std::string_view(fault.what()).substr(0, 16) == "roster.csv line ",
                  "a refusal names the line");
    return 0;
  }
  fuzz::require(file.size() % members::record_length == 0, "whole records");
  fuzz::require(file.size() / members::record_length <= members::member_scan_limit,
                "at most 50 members and the end record");
  std::string csv = commands::members_to_csv(file, "N31ABC.DAT");
  int changed = -1;
  std::string again = commands::members_from_csv(csv, "roster.csv", &changed);
  fuzz::require(again == file, "import, export, import gives the same file");
  fuzz::require(changed == 0, "an exported callsign needs no change");
  fuzz::require(commands::members_to_csv(again, "N31ABC.DAT") == csv, "export is stable");
  return 0;
}
