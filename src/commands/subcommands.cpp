#include "commands/subcommands.h"

#include <algorithm>
#include <csignal>

#include "commands/command_fault.h"
#include "commands/init.h"
#include "commands/member_csv.h"
#include "commands/report/report_command.h"
#include "console/cp437.h"
#include "console/disk.h"
#include "console/fatal_error.h"
#include "console/host_file.h"
#include "members/member_file.h"

namespace commands {
namespace {

// Bounds on what is read, far above any real file, so that a wrong file given by mistake
// is refused instead of read without end.
constexpr size_t max_member_file_bytes = 1 << 20;
constexpr size_t max_csv_bytes = 1 << 20;

struct Arguments {
  std::vector<std::string> values;  // the operands, in order
  std::vector<std::string> flags;   // the options given, each checked against the allowed
};

Arguments split(const std::vector<std::string>& arguments, const std::vector<std::string>& allowed,
                size_t min_values, size_t max_values) {
  Arguments split;
  const std::string& name = arguments.front();
  bool options_end = false;  // "--" ends the options: what follows are operands, "-x" too
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (!options_end && arg == "--") {
      options_end = true;
      continue;
    }
    if (options_end || arg.rfind("--", 0) != 0) {
      split.values.push_back(arg);
      continue;
    }
    if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end())
      throw UsageError{name + ": unknown option " + arg};
    split.flags.push_back(arg);
  }
  if (split.values.size() < min_values || split.values.size() > max_values)
    throw UsageError{name + ": wrong number of arguments"};
  return split;
}

bool has_flag(const Arguments& arguments, const std::string& flag) {
  return std::find(arguments.flags.begin(), arguments.flags.end(), flag) != arguments.flags.end();
}

// The member file's name in the PC character set, checked to stay in this directory.
std::string member_file_of(const std::string& designator) {
  std::string fault;
  std::optional<std::string> bytes = console::utf8_to_cp437(designator, fault);
  std::string name = members::member_file_name(bytes ? *bytes : std::string("?"));
  if (!bytes || !console::is_safe_file_name(name))
    throw CommandFault("N" + designator + ".DAT: bad file name");
  return name;
}

SubcommandResult export_members(const std::vector<std::string>& arguments) {
  Arguments args = split(arguments, {}, 1, 2);
  std::string name = member_file_of(args.values[0]);
  std::string path = console::cp437_to_utf8(name);
  std::string csv = members_to_csv(console::read_host_file(path, max_member_file_bytes), path);
  if (args.values.size() == 2)
    console::write_host_file_atomically(args.values[1], csv);
  else
    console::write_standard_output(csv);
  return {};
}

SubcommandResult import_members(const std::vector<std::string>& arguments) {
  Arguments args = split(arguments, {"--replace"}, 2, 2);
  std::string name = member_file_of(args.values[0]);
  console::Disk disk(".");
  if (disk.exists(name) && !has_flag(args, "--replace")) {
    throw CommandFault(console::cp437_to_utf8(name) +
                       ": the member file exists; --replace replaces it");
  }
  const std::string& csv_path = args.values[1];
  std::string bytes = members_from_csv(console::read_host_file(csv_path, max_csv_bytes), csv_path);
  disk.replace_atomically(name, bytes);
  size_t members = bytes.size() / members::record_length - 1;
  console::write_standard_output(console::cp437_to_utf8(name) + ": " + std::to_string(members) +
                                 (members == 1 ? " member\n" : " members\n"));
  return {};
}

SubcommandResult init(const std::vector<std::string>& arguments) {
  Arguments args = split(arguments, {"--example"}, 0, 1);
  std::string directory = args.values.empty() ? "." : args.values[0];
  std::string written;
  for (const std::string& path : init_directory(directory, has_flag(args, "--example")))
    written += path + ": written\n";
  console::write_standard_output(written);
  return {};
}

}  // namespace

SubcommandResult run_subcommand(const std::vector<std::string>& arguments) {
  // A reader that goes away (a pipe into head) shows as a write error on standard output,
  // which ends the subcommand as the signal would (below), never while a file is half done.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string& name = arguments.front();
  try {
    if (name == "export-members") return export_members(arguments);
    if (name == "import-members") return import_members(arguments);
    if (name == "report") return run_report(arguments);
    if (name == "init") return init(arguments);
    return {2, "unknown subcommand " + name};
  } catch (const UsageError& error) {
    return {2, error.message};
  } catch (const CommandFault& fault) {
    return {1, fault.what()};
  } catch (const console::StandardOutputClosed&) {
    return {0, "", true};
  } catch (const console::PlatformFault& fault) {
    return {1, fault.report()};
  }
}

}  // namespace commands
