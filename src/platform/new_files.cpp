#include "platform/new_files.h"

#include "platform/host_disk.h"

namespace console {
namespace {

// The path as a directory of the host and a name in it, as the operator gave them.
struct PathParts {
  std::string directory;
  std::string name;
};

PathParts split(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

void make_directory(const std::string& path) {
  PathParts parts = split(path);
  // The directory itself or its parent is always there to be written in.
  if (parts.name.empty() || parts.name == "." || parts.name == ".." || parts.name == "/") return;
  HostDisk(parts.directory, HostDisk::Names::host).create_directory(parts.name);
}

void create_new_file(const std::string& path, std::string_view bytes) {
  PathParts parts = split(path);
  HostDisk(parts.directory, HostDisk::Names::host).create_new(parts.name, bytes);
}

}  // namespace console
