// Files the operator names on the command line, by their host paths (anywhere, unlike the
// program's own files, which stay in the working directory), and standard output. Every
// failure is a PlatformFault naming the fault and the path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The whole file; "file not found" when it is missing, "file too large" beyond the limit,
// so that a wrong file named by mistake is never read without bound.
std::string read_host_file(const std::string& path, std::size_t max_bytes);

// A file named on the command line, read piece by piece, so that a file of any length takes
// the same memory. A missing file throws "file not found"; a failed read names the fault.
class HostFileReader {
 public:
  explicit HostFileReader(const std::string& path);
  ~HostFileReader();
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;
  // Up to `size` bytes into the buffer; 0 at the end of the file.
  std::size_t read(char* buffer, std::size_t size);
  // The file's length as it stands.
  std::uint64_t size() const;
  // True when the path names something that can be opened for reading (or that exists
  // and cannot: its fault shows when it is read).
  static bool exists(const std::string& path);

 private:
  std::string path_;
  int fd_ = -1;
};

// Replaces the file so that a crash leaves the old contents or the new, never a mix.
void write_host_file_atomically(const std::string& path, std::string_view bytes);

// Standard output's reader has gone away (a pipe whose reader ended): nothing more can be
// shown, and nothing is wrong with what the program did.
struct StandardOutputClosed {};

// Writes the bytes to standard output and flushes; a failure names "standard output", a
// reader gone away throws StandardOutputClosed.
void write_standard_output(std::string_view bytes);

}  // namespace console
