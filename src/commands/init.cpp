#include "commands/init.h"

#include <string_view>

#include "commands/command_fault.h"
#include "commands/example_files.h"
#include "console/host_disk.h"
#include "console/fatal_error.h"
#include "console/new_files.h"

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

std::vector<std::string> init_directory(const std::string& directory, bool with_example) {
  struct NewFile {
    std::string_view name;
    std::string_view bytes;
  };
  std::vector<NewFile> files = {{"TALLYNET.CFG", example_configuration}};
  if (with_example) files.push_back({"N31ABC.DAT", example_member_file});
  // All are looked for first, so that a refusal leaves the directory as it was.
  const std::string where = directory.empty() ? "." : directory;
  console::HostDisk disk(where);
  for (const NewFile& file : files)
    if (disk.exists(file.name)) refuse(path_in(directory, file.name));
  console::make_directory(where);
  std::vector<std::string> written;
  for (const NewFile& file : files) {
    std::string path = path_in(directory, file.name);
    try {
      console::create_new_file(path, file.bytes);
    } catch (const console::PlatformFault& fault) {
      if (fault.fault() == "file exists") refuse(path);
      throw;
    }
    written.push_back(path);
  }
  return written;
}

}  // namespace commands
