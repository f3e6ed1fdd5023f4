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
  explicit Disk(std::filesystem::path directory);

  // The host path of a file of the working directory; a bad name throws "bad file name".
  std::filesystem::path host_path(std::string_view name) const;
  bool exists(std::string_view name) const;
  // The whole file; a missing file throws "file not found".
  std::string read_all(std::string_view name) const;
  // Replaces the file so that a crash leaves either the old or the new contents, never a mix.
  void replace_atomically(std::string_view name, std::string_view bytes) const;
  // Copies the file to the other name so that a crash leaves either the older copy or the
  // whole new one, never a mix; a missing source throws "file not found".
  void copy_atomically(std::string_view from, std::string_view to) const;
  // Names matching a DOS wildcard pattern ("*.DAT", "N*.LOG") exactly as written, sorted. A
  // directory that cannot be read throws a fault named after the pattern.
  std::vector<DirectoryEntry> list(std::string_view pattern) const;
  std::uint64_t free_bytes() const;
  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

// True when the name matches the DOS-style pattern ("*" any run, "?" one character).
bool matches_pattern(std::string_view name, std::string_view pattern);

// A text file read as items: blanks skipped at the start; a quoted item runs to the next
// quote; any other runs to a comma, CR or LF; at most 255 characters, a longer run going on
// as the next item; the file ends at its last byte or at a Ctrl-Z. The file is read as a
// stream through a fixed buffer, so a file of any length takes the same memory.
class TextItemReader {
 public:
  // Opens the file; a missing file throws "file not found".
  TextItemReader(const Disk& disk, std::string_view name);
  ~TextItemReader();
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
  int fd_ = -1;
  mutable std::string buffer_;
  mutable size_t position_ = 0;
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
  void write(long number, std::string_view record) override;
  // Makes everything written so far durable (fsync).
  void sync();

 private:
  std::string name_;
  size_t record_length_;
  int fd_ = -1;
};

// A text file written through the file print rules (no width limit, CR LF line ends). What
// is printed reaches the disk at sync(); close() syncs too.
class TextFileWriter final : public ByteChannel {
 public:
  TextFileWriter();
  ~TextFileWriter() override;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Opens for writing, appending to what the file already holds.
  void open(const Disk& disk, std::string_view name);
  bool is_open() const { return fd_ >= 0; }
  // Writes and flushes everything printed so far to the disk (fsync).
  void sync();
  void close();
  const std::string& name() const { return name_; }

 protected:
  void emit(std::string_view bytes) override;

 private:
  std::string name_;
  std::string pending_;
  int fd_ = -1;
};

}  // namespace console
