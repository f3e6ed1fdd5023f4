#include "commands/init.h"

#include <string_view>

#include "commands/command_fault.h"
#include "commands/example_files.h"
#include "platform/fatal_error.h"
#include "platform/host_disk.h"
#include "platform/new_files.h"

namespace commands {
namespace {

// The file's path as the operator would type it: the bare name in the current directory.
std::string path_in(const std::string& directory, std::string_view name) {
  if (directory.empty() || directory == ".") return std::string(name);
  return directory.back() == '/' ? directory + std::string(name)
                                 : directory + "/" + std::string(name);
}

[[noreturn]] void refuse(const std::string& path) {
  throw CommandFault(path + ": the file exists; tallynet init writes no file over it");
}

}  // namespace

InitResult init_directory(const std::string& directory, bool with_example) {
  struct NewFile {
    std::string_view name;
    std::string_view bytes;
  };
  std::vector<NewFile> files = {{"TALLYNET.CFG", example_configuration}};
  if (with_example) files.push_back({"N31ABC.DAT", example_member_file});
  // All are looked for first: when every one is there, the refusal leaves all as it was.
  const std::string where = directory.empty() ? "." : directory;
  console::HostDisk disk(where);
  std::vector<NewFile> missing;
  InitResult result;
  for (const NewFile& file : files) {
    if (disk.exists(file.name))
      result.kept.push_back(path_in(directory, file.name));
    else
      missing.push_back(file);
  }
  if (missing.empty()) refuse(result.kept.front());
  console::make_directory(where);
  for (const NewFile& file : missing) {
    std::string path = path_in(directory, file.name);
    try {
      console::create_new_file(path, file.bytes);
    } catch (const console::PlatformFault& fault) {
      // One that appeared since it was looked for is kept as well.
      if (fault.fault() != "file exists") throw;
      result.kept.push_back(path);
      continue;
    }
    result.written.push_back(path);
  }
  if (result.written.empty()) refuse(result.kept.front());
  return result;
}

}  // namespace commands
