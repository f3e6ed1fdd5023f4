// The disk: the program's files by their DOS-style names, behind one file-level interface
// with three implementations (the host's directory, a disk in memory for tests, and a faulty
// disk over either). Above it: text files read as items and written as CR LF lines made
// durable on demand, and record files of fixed-length records. Every failure is a
// PlatformFault naming the fault and the file.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/printer_port.h"
#include "text/print_channel.h"

namespace console {

// A name that stays in the working directory and that DOS would take: no path separator,
// no "..", no control character and none of the characters DOS file names refuse.
bool is_safe_file_name(std::string_view name);

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
};

// What stands under a name: nothing, an ordinary file, a directory, or something else (a
// device, a pipe), which the program never reads as a file.
enum class FileKind { missing, regular, directory, other };

enum class OpenMode {
  read,    // an existing ordinary file, read only
  update,  // read and written in place; created empty when missing
  // Written at its end by one copy of the program at a time: created when missing, and
  // locked while open ("in use by another copy of the program" for a second copy).
  append,
  // A device or named pipe written as a stream (offsets are ignored): never created, never
  // an ordinary file ("not a device" for one), never replaced.
  device,
};

// An open ordinary file. Offsets count bytes from the start.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual std::uint64_t size() = 0;
  // Up to `size` bytes from the offset into the buffer; fewer at the end, none beyond it.
  virtual size_t read_at(std::uint64_t offset, char* buffer, size_t size) = 0;
  // Writes all the bytes at the offset, extending the file as needed. A fault may leave part
  // of them written: the caller decides what to cut back.
  virtual void write_at(std::uint64_t offset, std::string_view bytes) = 0;
  virtual void truncate(std::uint64_t size) = 0;
  // Makes everything written so far durable.
  virtual void sync() = 0;
  // Keeps room for `size` bytes behind `offset` without changing the file's size. False
  // when the file system cannot keep room; a disk without the room throws "disk full".
  virtual bool reserve(std::uint64_t offset, std::uint64_t size) = 0;
};

// Held while a file is edited; other copies of the program cannot take it meanwhile.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What tells one version of a file from another without opening it: its size, the time of
// its last change and which file of the disk it is (a copy renamed over it is another).
struct FileVersion {
  std::uint64_t size = 0;
  std::int64_t changed = 0;  // on the host, the inode's change time in ns since 1970
  std::uint64_t file = 0;    // on the host, the inode
  bool operator==(const FileVersion&) const = default;
};

class Disk {
 public:
  virtual ~Disk() = default;

  // What stands under the name; a bad name or a directory that cannot be searched throws.
  virtual FileKind kind(std::string_view name) const = 0;
  // The version of the ordinary file under the name, without opening it; nothing when there
  // is none or it cannot be told.
  virtual std::optional<FileVersion> version(std::string_view name) const = 0;
  // The version of each name's file, in the names' order, as version() tells it; the host
  // looks them all up through one handle on the directory instead of a path for each.
  virtual std::vector<std::optional<FileVersion>> versions(
      const std::vector<std::string>& names) const;
  // Opens the file. A missing file to read throws "file not found", a directory "is a
  // directory", a device or pipe "not a regular file", a file to write that may not be
  // written "read-only".
  virtual std::unique_ptr<OpenFile> open(std::string_view name, OpenMode mode) const = 0;
  // The ordinary file under the name opened to be read, or nothing (null) when none stands
  // there: a directory throws "is a directory", a device or pipe "not a regular file",
  // without waiting on it. The host learns which from the opening alone, where kind() and
  // then open() look at the file twice.
  virtual std::unique_ptr<OpenFile> open_if_present(std::string_view name) const;
  // Replaces the file so that a crash leaves either the old or the new contents, never a
  // mix: a new copy under a name no other writer uses, made durable, then renamed over the
  // old one. The file keeps its mode; a symbolic link keeps pointing at its target, which is
  // the file replaced. A file that may not be written throws "read-only"; a directory that
  // may not be written is named as the fault ("DIR/: read-only"). A file that is new takes
  // the mode of the file named by mode_from when one is named.
  virtual void replace_atomically(std::string_view name, std::string_view bytes,
                                  std::string_view mode_from) const = 0;
  void replace_atomically(std::string_view name, std::string_view bytes) const {
    replace_atomically(name, bytes, {});
  }
  // Locks an existing file for an edit that will replace it, until the lock is dropped. A
  // file another copy holds throws "in use by another copy of the program", one that may
  // not be written "read-only", as does a directory the replacement could not be made in.
  // Nothing to lock (a null lock) when the file is missing.
  virtual std::unique_ptr<FileLock> lock_for_edit(std::string_view name) const = 0;
  // Names matching a DOS wildcard pattern ("*.DAT", "N*.LOG") in the PC character set, as
  // they were typed, sorted. A directory that cannot be read throws a fault named after the
  // pattern.
  virtual std::vector<DirectoryEntry> list(std::string_view pattern) const = 0;
  // The room left on the disk; a disk that cannot say throws its fault.
  virtual std::uint64_t free_bytes() const = 0;
  // Makes the names of the files made in the directory so far durable: a file just created
  // keeps its name across a crash only after this. A disk that cannot sync its directory
  // goes on without (the file's own sync is then all there is).
  virtual void sync_directory() const = 0;
  // Writes a new file with the bytes: whole or not at all, even across a crash, and never
  // in place of anything that stands under the name, however late that appeared ("file
  // exists"). The file takes the usual mode of new files.
  virtual void create_new(std::string_view name, std::string_view bytes) const = 0;
  // Makes a directory under the name, durably, unless it is one already; anything else
  // standing there is "not a directory", as is a directory of this disk that is a file.
  virtual void create_directory(std::string_view name) const = 0;
  // Opens the printer's destination as the port its bytes are handed to: "|command" is a
  // pipe to a spooler, anything else a file or device appended to (a file made when
  // missing). No open or write waits longer than the timeout for the destination; a failure
  // is "device fault" or "device timeout" naming the destination.
  virtual std::unique_ptr<PrinterPort> open_printer(const std::string& destination,
                                                    std::chrono::milliseconds timeout) const = 0;
  // The name of the file the name stands for at last: a symbolic link's target, link after
  // link; the name itself when it is no link (or nothing).
  virtual std::string final_name(std::string_view name) const { return std::string(name); }

  // The name as the disk's fault reports show it.
  virtual std::string shown_name(std::string_view name) const { return std::string(name); }

  bool exists(std::string_view name) const { return kind(name) != FileKind::missing; }
  // The whole file; a missing file throws "file not found", a directory "is a directory",
  // a device or pipe "not a regular file", one larger than max_bytes "file too large".
  std::string read_all(std::string_view name, std::uint64_t max_bytes = read_all_limit) const;
  // Copies the file to the other name so that a crash leaves either the older copy or the
  // whole new one, never a mix; a missing source throws "file not found". A new copy is no
  // more open than the file: it takes the file's mode.
  void copy_atomically(std::string_view from, std::string_view to) const;

  // No file the program reads whole is near this size; anything larger is not its file.
  static constexpr std::uint64_t read_all_limit = 1 << 20;
};

// True when the name matches the DOS-style pattern ("*" any run, "?" one character).
bool matches_pattern(std::string_view name, std::string_view pattern);

// A text file read as items: blanks skipped at the start; a quoted item runs to the next
// quote or the line's end, whichever comes first; any other runs to a comma, CR or LF; at
// most 255 characters, a longer run going on as the next item; the file ends at its last
// byte or at a Ctrl-Z. The file is read as a stream through a fixed buffer, so a file of any
// length takes the same memory.
class TextItemReader {
 public:
  static constexpr std::uint64_t no_limit = UINT64_MAX;
  // Opens the file; a missing file throws "file not found". Bytes beyond byte_limit count as
  // the end of the file.
  TextItemReader(const Disk& disk, std::string_view name, std::uint64_t byte_limit = no_limit);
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
  std::unique_ptr<OpenFile> file_;
  mutable std::uint64_t offset_ = 0;  // where the next piece is read from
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
  // Opens for reading and writing, a missing file created empty; or, with OpenMode::read,
  // an existing file for reading only.
  RecordFile(const Disk& disk, std::string_view name, size_t record_length,
             OpenMode mode = OpenMode::update);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::string read(long number) const override;
  // A record that cannot be written whole leaves the file as long as it was.
  void write(long number, std::string_view record) override;
  // Makes everything written so far durable (fsync).
  void sync();

 private:
  std::string name_;
  std::unique_ptr<OpenFile> file_;
  size_t record_length_;
};

// A file written at its end by this copy of the program alone, each piece made durable
// (fsync) as it is written: the net log, and any other record of the net kept beside it.
// While open, the file is locked against other copies of the program, and room is kept for
// it on the disk ahead of need, so that a nearly full disk shows when it is opened. A piece
// the disk takes in part is cut back before the fault is reported: the file only ever holds
// whole pieces.
class SyncedAppendFile {
 public:
  static constexpr std::uint64_t reserved_room = 256 * 1024;

  SyncedAppendFile() = default;
  ~SyncedAppendFile();
  SyncedAppendFile(const SyncedAppendFile&) = delete;
  SyncedAppendFile& operator=(const SyncedAppendFile&) = delete;

  // Opens for appending to what the file already holds; a file made by the opening keeps
  // its name across a crash (its directory is synced). A file that another copy of the
  // program holds open throws "in use by another copy of the program", and is left as it
  // was; a disk without the room to keep throws "disk full".
  void open(const Disk& disk, std::string_view name);
  bool is_open() const { return file_ != nullptr; }
  // Writes the piece at the end and makes it durable. On a fault the file is cut back to
  // where it was, closed, and the fault thrown.
  void append(std::string_view piece);
  // Gives back the room kept (the file keeps its length) and closes; nothing when closed.
  void close();
  const std::string& name() const { return name_; }
  // The file's bytes, all of them whole pieces (or what it held when opened).
  std::uint64_t size() const { return size_; }

 private:
  [[noreturn]] void fail_and_close(const PlatformFault& fault, bool cut_back);
  void keep_room();

  std::string name_;
  std::unique_ptr<OpenFile> file_;
  std::uint64_t size_ = 0;
  std::uint64_t reserved_end_ = 0;  // where the room kept for it ends
};

// A text file written through the file print rules (no width limit, CR LF line ends) onto a
// SyncedAppendFile: the whole lines printed reach the disk at sync(); close() writes the rest
// too. The file only ever holds whole lines.
class TextFileWriter final : public ByteChannel {
 public:
  static constexpr std::uint64_t reserved_room = SyncedAppendFile::reserved_room;

  TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Opens for writing, appending to what the file already holds; the faults are those of
  // SyncedAppendFile::open.
  void open(const Disk& disk, std::string_view name);
  bool is_open() const { return file_.is_open(); }
  // Writes the whole lines printed so far and flushes them to the disk (fsync).
  void sync();
  // Writes the bytes (whole lines of the caller's own format) and flushes them to the disk,
  // after whatever whole lines were printed before.
  void append_durably(std::string_view bytes);
  void close();
  const std::string& name() const { return file_.name(); }
  // The file's size with the lines printed and not yet written.
  std::uint64_t size() const { return file_.size() + pending_.size(); }

 protected:
  void emit(std::string_view bytes) override;

 private:
  void write_durably(std::string_view bytes);

  SyncedAppendFile file_;
  std::string pending_;
};

}  // namespace console
