#include "commands/subcommands.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>

#include "commands/command_fault.h"
#include "commands/init.h"
#include "commands/licence_commands.h"
#include "commands/member_csv.h"
#include "commands/report/report_command.h"
#include "commands/stream.h"
#include "members/member_file.h"
#include "platform/disk.h"
#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "platform/standard_output.h"
#include "text/cp437.h"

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

// A file the operator names by a path: the host disk on the path's directory, and the
// file's name there.
struct OperatorFile {
  console::HostDisk disk;
  std::string name;
  std::string path;
};

OperatorFile operator_file(const std::string& path) {
  std::filesystem::path whole(path);
  std::filesystem::path directory = whole.parent_path();
  return {console::HostDisk(directory.empty() ? std::filesystem::path(".") : directory,
                            console::HostDisk::Names::host),
          whole.filename().string(), path};
}

// Runs an action on the member files of the working directory, naming a file it fails on
// by its host name, as the operator sees it.
template <typename Action>
auto on_member_files(Action action) {
  try {
    return action(console::HostDisk("."));
  } catch (const console::PlatformFault& fault) {
    throw console::PlatformFault(fault.fault(), console::cp437_to_utf8(fault.file()));
  }
}

// Whether the host name is one the program keeps a member file under (N*.DAT, in any case,
// as DOS took names).
bool is_member_file_name(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return console::matches_pattern(name, "N*.DAT");
}

// The destination is a member file by its name, or by the name of the file a symbolic link
// there leads to.
bool is_member_file_destination(const OperatorFile& destination) {
  return is_member_file_name(destination.name) ||
         is_member_file_name(destination.disk.final_name(destination.name));
}

// The CSV to the destination: standard output for "-", a device or pipe written to as it
// is, an ordinary file replaced whole, and only when asked, and never a member file.
void write_export(const std::string& path, const std::string& csv, bool replace) {
  if (path == "-") return console::write_standard_output(csv);
  OperatorFile destination = operator_file(path);
  if (is_member_file_destination(destination))
    throw CommandFault(path + ": a member file is never the destination of an export");
  switch (destination.disk.kind(destination.name)) {
    case console::FileKind::other:
      return destination.disk.open(destination.name, console::OpenMode::device)->write_at(0, csv);
    case console::FileKind::directory:
      throw console::PlatformFault("is a directory", path);
    case console::FileKind::regular:
      if (!replace) throw CommandFault(path + ": the file exists; --replace replaces it");
      [[fallthrough]];
    case console::FileKind::missing:
      destination.disk.replace_atomically(destination.name, csv);
  }
}

SubcommandResult export_members(const std::vector<std::string>& arguments) {
  Arguments args = split(arguments, {"--replace"}, 1, 2);
  std::string name = member_file_of(args.values[0]);
  std::string csv = on_member_files([&](const console::HostDisk& disk) {
    return members_to_csv(disk.read_all(name, max_member_file_bytes), console::cp437_to_utf8(name));
  });
  if (args.values.size() == 2)
    write_export(args.values[1], csv, has_flag(args, "--replace"));
  else
    console::write_standard_output(csv);
  return {};
}

std::string read_operator_file(const std::string& path, size_t max_bytes) {
  OperatorFile file = operator_file(path);
  return file.disk.read_all(file.name, max_bytes);
}

SubcommandResult import_members(const std::vector<std::string>& arguments) {
  Arguments args = split(arguments, {"--replace"}, 2, 2);
  std::string name = member_file_of(args.values[0]);
  const std::string& csv_path = args.values[1];
  bool exists = on_member_files([&](const console::HostDisk& disk) { return disk.exists(name); });
  if (exists && !has_flag(args, "--replace")) {
    throw CommandFault(console::cp437_to_utf8(name) +
                       ": the member file exists; --replace replaces it");
  }
  int changed = 0;
  std::string bytes =
      members_from_csv(read_operator_file(csv_path, max_csv_bytes), csv_path, &changed);
  on_member_files([&](const console::HostDisk& disk) {
    // No other copy of the program edits the file while it is replaced.
    std::unique_ptr<console::FileLock> lock = disk.lock_for_edit(name);
    disk.replace_atomically(name, bytes);
    return 0;
  });
  size_t members = bytes.size() / members::record_length - 1;
  std::string said = console::cp437_to_utf8(name) + ": " + std::to_string(members) +
                     (members == 1 ? " member" : " members");
  if (changed > 0) {
    said += "; " + std::to_string(changed) + (changed == 1 ? " callsign" : " callsigns") +
            " put in upper case without blanks around";
  }
  console::write_standard_output(said + "\n");
  return {};
}

SubcommandResult init(const std::vector<std::string>& arguments) {
  Arguments args = split(arguments, {"--example"}, 0, 1);
  std::string directory = args.values.empty() ? "." : args.values[0];
  InitResult result = init_directory(directory, has_flag(args, "--example"));
  std::string said;
  for (const std::string& path : result.written) said += path + ": written\n";
  for (const std::string& path : result.kept) said += path + ": kept; the file exists\n";
  console::write_standard_output(said);
  return {};
}

}  // namespace

SubcommandResult run_subcommand(const std::vector<std::string>& arguments) {
  // A reader that goes away (a pipe into head) shows as a write error on standard output,
  // which ends the subcommand as the signal would (below), never while a file is half done.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes a write fail by name, not end the tool with half a file left.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string& name = arguments.front();
  try {
    if (name == "export-members") return export_members(arguments);
    if (name == "import-members") return import_members(arguments);
    if (name == "report") return run_report(arguments);
    if (name == "init") return init(arguments);
    if (name == "stream") return stream_journal(arguments);
    if (name == "import-licences") return import_licences(arguments);
    if (name == "lookup") return lookup(arguments);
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
