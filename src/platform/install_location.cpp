#include "platform/install_location.h"

#include <system_error>

namespace console {

std::optional<std::string> installed_directory(std::string_view below_prefix) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return installed_directory(program, TALLYNET_INSTALL_BINDIR, below_prefix);
}

std::optional<std::string> installed_directory(const std::filesystem::path& program,
                                               std::string_view bin_folder,
                                               std::string_view below_prefix) {
  std::filesystem::path bin = program.parent_path();
  if (bin.filename() != bin_folder) return std::nullopt;
  std::filesystem::path directory = bin.parent_path() / below_prefix;
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) return std::nullopt;
  return directory.lexically_normal().string();
}

}  // namespace console
