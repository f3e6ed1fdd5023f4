// The disk as a directory of the host: the program's own files by their DOS-style names in
// the PC character set (stored under their UTF-8 forms), or, for the command-line tools, the
// operator's files by their host names as given.
#pragma once
#include <chrono>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace console {

class HostDisk final : public Disk {
 public:
  enum class Names {
    pc,    // DOS-style names in the PC character set; files must be ordinary files
    host,  // any one host name; a pipe or device may be read as a stream
  };

  // A device or pipe written as a stream that takes nothing for the device timeout (a pipe
  // without a reader, or whose reader stopped reading) is given up: "device timeout".
  static constexpr std::chrono::milliseconds default_device_timeout{10000};

  explicit HostDisk(std::filesystem::path directory, Names names = Names::pc,
                    std::chrono::milliseconds device_timeout = default_device_timeout);

  // The host path of a file of the directory; a bad name throws "bad file name".
  std::filesystem::path host_path(std::string_view name) const;
  const std::filesystem::path& directory() const { return directory_; }

  FileKind kind(std::string_view name) const override;
  std::optional<FileVersion> version(std::string_view name) const override;
  std::vector<std::optional<FileVersion>> versions(
      const std::vector<std::string>& names) const override;
  std::unique_ptr<OpenFile> open(std::string_view name, OpenMode mode) const override;
  std::unique_ptr<OpenFile> open_if_present(std::string_view name) const override;
  using Disk::replace_atomically;
  void replace_atomically(std::string_view name, std::string_view bytes,
                          std::string_view mode_from) const override;
  std::unique_ptr<FileLock> lock_for_edit(std::string_view name) const override;
  std::vector<DirectoryEntry> list(std::string_view pattern) const override;
  std::uint64_t free_bytes() const override;
  void sync_directory() const override;
  void create_new(std::string_view name, std::string_view bytes) const override;
  void create_directory(std::string_view name) const override;
  std::string final_name(std::string_view name) const override;
  // A file or device named by a relative path lies in the disk's directory; a spooler runs
  // in the program's working directory.
  std::unique_ptr<PrinterPort> open_printer(const std::string& destination,
                                            std::chrono::milliseconds timeout) const override;
  // As given, or for the operator's files their path.
  std::string shown_name(std::string_view name) const override { return label(name); }

 private:
  std::string label(std::string_view name) const;
  // The file's name in the directory, as the host spells it; a bad name throws.
  std::string host_name(std::string_view name) const;

  std::filesystem::path directory_;
  Names names_;
  std::chrono::milliseconds device_timeout_;
};

// Whether a user may write a file of this mode, by its permission bits. The superuser, whom
// permissions do not stop, still keeps off a file or directory that nobody may write, as DOS
// kept off a read-only file.
bool mode_lets_write(mode_t mode, uid_t owner, uid_t user, bool user_in_group);

// A host file name as the PC shows it: through the PC character set, each character that
// has no PC form, and each byte of a name that is not UTF-8, shown as "?".
std::string host_name_in_pc_set(std::string_view host_name);

}  // namespace console
