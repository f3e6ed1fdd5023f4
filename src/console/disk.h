// The disk: files of the working directory only, by their DOS-style names. Text files are read
// as items and written as CR LF lines made durable on demand; record files hold fixed-length
// records. Every failure is a PlatformFault naming the fault and the file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_system.h"
#include "console/print_channel.h"

namespace console {

// A name that stays in the working directory and that DOS would take: no path separator,
// no "..", no control character and none of the characters DOS file names refuse.
bool is_safe_file_name(std::string_view name);

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
};

class Disk {
 public:
  // Files are reached through the given file calls: the host's, or a test's faulty disk.
  explicit Disk(std::filesystem::path directory, FileSystem& files = host_file_system());

  // The host path of a file of the working directory; a bad name throws "bad file name".
  std::filesystem::path host_path(std::string_view name) const;
  bool exists(std::string_view name) const;
  // The whole file; a missing file throws "file not found", a directory "is a directory",
  // a device or pipe "not a regular file", one larger than max_bytes "file too large".
  std::string read_all(std::string_view name, std::uint64_t max_bytes = read_all_limit) const;
  // Replaces the file so that a crash leaves either the old or the new contents, never a mix.
  void replace_atomically(std::string_view name, std::string_view bytes) const;
  // Copies the file to the other name so that a crash leaves either the older copy or the
  // whole new one, never a mix; a missing source throws "file not found".
  void copy_atomically(std::string_view from, std::string_view to) const;
  // Names matching a DOS wildcard pattern ("*.DAT", "N*.LOG") exactly as written, sorted. A
  // directory that cannot be read throws a fault named after the pattern.
  std::vector<DirectoryEntry> list(std::string_view pattern) const;
  std::uint64_t free_bytes() const;
  // When the file was last written, in nanoseconds of the host's clock; 0 when it cannot say.
  std::int64_t modified_time(std::string_view name) const;
  const std::filesystem::path& directory() const { return directory_; }
  FileSystem& files() const { return *files_; }

  // No file the program reads whole is near this size; anything larger is not its file.
  static constexpr std::uint64_t read_all_limit = 1 << 20;

 private:
  std::filesystem::path directory_;
  FileSystem* files_;
};

// True when the name matches the DOS-style pattern ("*" any run, "?" one character).
bool matches_pattern(std::string_view name, std::string_view pattern);

// A text file read as items: blanks skipped at the start; a quoted item runs to the next
// quote; any other runs to a comma, CR or LF; at most 255 characters, a longer run going on
// as the next item; the file ends at its last byte or at a Ctrl-Z. The file is read as a
// stream through a fixed buffer, so a file of any length takes the same memory.
class TextItemReader {
 public:
  static constexpr std::uint64_t no_limit = UINT64_MAX;
  // Opens the file; a missing file throws "file not found". Bytes beyond byte_limit count as
  // the end of the file.
  TextItemReader(const Disk& disk, std::string_view name, std::uint64_t byte_limit = no_limit);
  ~TextItemReader();
  TextItemReader(TextItemReader&& other) noexcept;
  TextItemReader(const TextItemReader&) = delete;
  TextItemReader& operator=(const TextItemReader&) = delete;

  bool at_end() const;
  // The next text item; at the end throws "input past end".
  std::string read_item();
  // The next number item (ended by a blank as well); not a number throws "illegal value".
  double read_number();

 private:
  // The next byte without taking it, or -1 at the end of the file.
  int peek() const;
  void advance() { ++position_; }
  void fill() const;
  void skip_item_end();
  std::string read_quoted_rest();

  std::string name_;
  FileSystem& files_;
  int fd_ = -1;
  mutable std::string buffer_;
  mutable size_t position_ = 0;
  mutable std::uint64_t left_to_read_;
  mutable bool ended_ = false;
  // A quoted item cut at 255 characters goes on, still quoted, as the next item.
  bool inside_quotes_ = false;
};

// Fixed-length records numbered from 1: reading past the end gives zero bytes, writing past
// it extends the store, and nothing ever shortens it.
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  virtual std::string read(long number) const = 0;
  virtual void write(long number, std::string_view record) = 0;
};

// Records held in memory over a file's bytes; built complete, then put on disk in one step.
class RecordImage final : public RecordStore {
 public:
  RecordImage(std::string bytes, size_t record_length)
      : bytes_(std::move(bytes)), record_length_(record_length) {}
  std::string read(long number) const override;
  void write(long number, std::string_view record) override;
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t record_length_;
};

// A file of fixed-length records on disk.
class RecordFile final : public RecordStore {
 public:
  // Opens for reading and writing; a missing file is created empty.
  RecordFile(const Disk& disk, std::string_view name, size_t record_length);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::string read(long number) const override;
  // A record that cannot be written whole leaves the file as long as it was.
  void write(long number, std::string_view record) override;
  // Makes everything written so far durable (fsync).
  void sync();

 private:
  std::string name_;
  FileSystem& files_;
  size_t record_length_;
  int fd_ = -1;
};

// A text file written through the file print rules (no width limit, CR LF line ends). The
// whole lines printed reach the disk at sync(); close() writes the rest too. The file only
// ever holds whole lines: a write the disk takes in part is cut back before the fault is
// reported. While open, the file is locked against other copies of the program, and room is
// kept for it on the disk ahead of need, so that a nearly full disk shows when it is opened.
class TextFileWriter final : public ByteChannel {
 public:
  static constexpr off_t reserved_room = 256 * 1024;

  TextFileWriter();
  ~TextFileWriter() override;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Opens for writing, appending to what the file already holds. A file that another copy
  // of the program holds open throws "in use by another copy of the program", and is left
  // as it was; a disk without the room to keep throws "disk full".
  void open(const Disk& disk, std::string_view name);
  bool is_open() const { return fd_ >= 0; }
  // Writes the whole lines printed so far and flushes them to the disk (fsync).
  void sync();
  // Writes the bytes (whole lines of the caller's own format) and flushes them to the disk,
  // after whatever whole lines were printed before; a write the disk takes in part is cut
  // back, as for printed lines.
  void append_durably(std::string_view bytes);
  void close();
  const std::string& name() const { return name_; }
  // The file's size with the lines printed and not yet written.
  std::uint64_t size() const { return static_cast<std::uint64_t>(size_) + pending_.size(); }

 protected:
  void emit(std::string_view bytes) override;

 private:
  void write_durably(std::string_view bytes);
  [[noreturn]] void fail_and_close(bool cut_back);
  void keep_room();

  std::string name_;
  std::string pending_;
  FileSystem* files_ = nullptr;
  int fd_ = -1;
  off_t size_ = 0;          // the file's bytes, all of them whole lines (or what it held)
  off_t reserved_end_ = 0;  // where the room kept for it ends
};

}  // namespace console
