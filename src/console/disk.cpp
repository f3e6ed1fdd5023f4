#include "console/disk.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <utility>

#include "console/cp437.h"
#include "console/fatal_error.h"
#include "console/numeric.h"

namespace console {
namespace {

constexpr std::string_view refused_by_dos = "\"*+,/:;<=>?[\\]|";
constexpr char end_of_text = 26;
constexpr size_t max_item_length = 255;
constexpr size_t read_piece = 4096;

// A comma, CR or LF ends a text item.
bool is_item_end(int c) { return c == ',' || c == '\r' || c == '\n'; }

[[noreturn]] void fail(const std::string& name) {
  throw PlatformFault(fault_for_errno(errno), name);
}

// Closes the descriptor and reports the fault that errno held before.
[[noreturn]] void close_and_fail(FileSystem& files, int fd, const std::string& name) {
  int saved = errno;
  files.close(fd);
  errno = saved;
  fail(name);
}

// Writes all the bytes, or gives false with errno set; a write that takes none is no room.
bool write_all(FileSystem& files, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = files.write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void sync_directory(FileSystem& files, const std::filesystem::path& dir) {
  int fd = files.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  files.fsync(fd);
  files.close(fd);
}

// Opens a file that must be an ordinary file: a pipe or device could hold the program
// forever or give bytes without end. Never waits for a pipe's other end.
int open_regular(FileSystem& files, const std::filesystem::path& path, int flags,
                 const std::string& name, struct stat* info = nullptr) {
  int fd = files.open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) fail(name);
  struct stat status {};
  if (files.fstat(fd, &status) != 0) close_and_fail(files, fd, name);
  if (!S_ISREG(status.st_mode)) {
    files.close(fd);
    throw PlatformFault(S_ISDIR(status.st_mode) ? "is a directory" : "not a regular file", name);
  }
  if (info != nullptr) *info = status;
  return fd;
}

}  // namespace

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 32 || b == 127 || refused_by_dos.find(c) != std::string_view::npos;
  });
}

bool matches_pattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (matches_pattern(name.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern.front() != '?' && pattern.front() != name.front()) return false;
  return matches_pattern(name.substr(1), pattern.substr(1));
}

Disk::Disk(std::filesystem::path directory, FileSystem& files)
    : directory_(std::move(directory)), files_(&files) {}

std::filesystem::path Disk::host_path(std::string_view name) const {
  if (!is_safe_file_name(name)) throw PlatformFault("bad file name", std::string(name));
  return directory_ / cp437_to_utf8(name);
}

bool Disk::exists(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::exists(host_path(name), ec);
}

std::string Disk::read_all(std::string_view name, std::uint64_t max_bytes) const {
  std::string label(name);
  struct stat info {};
  int fd = open_regular(*files_, host_path(name), O_RDONLY, label, &info);
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    files_->close(fd);
    throw PlatformFault("file too large", label);
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = files_->read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) close_and_fail(*files_, fd, label);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > max_bytes) {  // it grew while being read
      files_->close(fd);
      throw PlatformFault("file too large", label);
    }
  }
  files_->close(fd);
  return bytes;
}

void Disk::replace_atomically(std::string_view name, std::string_view bytes) const {
  std::string label(name);
  std::filesystem::path target = host_path(name);
  std::filesystem::path temporary = target;
  temporary += ".new";
  int fd = files_->open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(label);
  if (!write_all(*files_, fd, bytes) || files_->fsync(fd) != 0) {
    int saved = errno;
    files_->close(fd);
    files_->unlink(temporary.c_str());
    errno = saved;
    fail(label);
  }
  files_->close(fd);
  if (files_->rename(temporary.c_str(), target.c_str()) != 0) {
    int saved = errno;
    files_->unlink(temporary.c_str());
    errno = saved;
    fail(label);
  }
  sync_directory(*files_, directory_);
}

std::vector<DirectoryEntry> Disk::list(std::string_view pattern) const {
  std::vector<DirectoryEntry> entries;
  std::error_code ec;
  std::filesystem::directory_iterator item(directory_, ec), end;
  for (; !ec && item != end; item.increment(ec)) {
    std::string name = item->path().filename().string();
    std::error_code type_ec;
    if (matches_pattern(name, pattern)) entries.push_back({name, item->is_directory(type_ec)});
  }
  // A directory that cannot be read is a fault, never an empty listing.
  if (ec) throw PlatformFault(fault_for_errno(ec.value()), std::string(pattern));
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

// A member file is small; a copy bigger than a whole read is refused by name, never cut.
void Disk::copy_atomically(std::string_view from, std::string_view to) const {
  replace_atomically(to, read_all(from));
}

std::int64_t Disk::modified_time(std::string_view name) const {
  std::error_code ec;
  auto time = std::filesystem::last_write_time(host_path(name), ec);
  if (ec) return 0;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

std::uint64_t Disk::free_bytes() const {
  struct statvfs info {};
  if (::statvfs(directory_.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

TextItemReader::TextItemReader(const Disk& disk, std::string_view name, std::uint64_t byte_limit)
    : name_(name), files_(disk.files()), left_to_read_(byte_limit) {
  fd_ = open_regular(files_, disk.host_path(name), O_RDONLY, name_);
}

TextItemReader::TextItemReader(TextItemReader&& other) noexcept
    : name_(std::move(other.name_)),
      files_(other.files_),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      position_(other.position_),
      left_to_read_(other.left_to_read_),
      ended_(other.ended_),
      inside_quotes_(other.inside_quotes_) {}

TextItemReader::~TextItemReader() {
  if (fd_ >= 0) files_.close(fd_);
}

// Takes the next piece of the file; Ctrl-Z, the physical end and the byte limit all end the
// text.
void TextItemReader::fill() const {
  buffer_.resize(static_cast<size_t>(std::min<std::uint64_t>(read_piece, left_to_read_)));
  position_ = 0;
  ssize_t n = 0;
  do {
    n = buffer_.empty() ? 0 : files_.read(fd_, buffer_.data(), buffer_.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) fail(name_);
  buffer_.resize(static_cast<size_t>(n));
  left_to_read_ -= static_cast<std::uint64_t>(n);
  size_t stop = buffer_.find(end_of_text);
  if (stop != std::string::npos) buffer_.resize(stop);
  if (n == 0 || stop != std::string::npos) ended_ = true;
}

int TextItemReader::peek() const {
  if (position_ >= buffer_.size()) {
    if (ended_) return -1;
    fill();
    if (position_ >= buffer_.size()) return -1;
  }
  return static_cast<unsigned char>(buffer_[position_]);
}

bool TextItemReader::at_end() const { return peek() < 0; }

void TextItemReader::skip_item_end() {
  int c = peek();
  if (c < 0) return;
  advance();
  if (c == '\r') {
    while (peek() == '\n') advance();
  }
}

std::string TextItemReader::read_quoted_rest() {
  std::string item;
  for (int c; (c = peek()) >= 0 && c != '"'; advance()) {
    if (item.size() == max_item_length) return item;  // inside_quotes_ stays set
    item += static_cast<char>(c);
  }
  inside_quotes_ = false;
  if (peek() == '"') advance();
  // Whatever stands between the closing quote and the item's end is not part of it.
  while (peek() >= 0 && !is_item_end(peek())) advance();
  skip_item_end();
  return item;
}

std::string TextItemReader::read_item() {
  if (at_end()) throw PlatformFault("input past end", name_);
  if (inside_quotes_) return read_quoted_rest();
  while (peek() == ' ') advance();
  if (peek() == '"') {
    advance();
    inside_quotes_ = true;
    return read_quoted_rest();
  }
  std::string item;
  for (int c; (c = peek()) >= 0 && !is_item_end(c) && item.size() < max_item_length; advance()) {
    item += static_cast<char>(c);
  }
  // A run cut at 255 characters goes on as the next item; one that ends there is complete.
  if (is_item_end(peek())) skip_item_end();
  return item;
}

double TextItemReader::read_number() {
  while (peek() == ' ' || peek() == '\r' || peek() == '\n') advance();
  if (at_end()) throw PlatformFault("input past end", name_);
  std::string item;
  for (int c; (c = peek()) >= 0 && c != ' ' && !is_item_end(c); advance()) {
    // A number is never longer than a line; the rest of an endless run is skipped.
    if (item.size() < max_item_length) item += static_cast<char>(c);
  }
  while (peek() == ' ') advance();
  if (peek() == ',') advance();
  std::string_view text = item;
  if (!begins_with_number(text)) throw PlatformFault("illegal value", name_);
  return numeric_value(text);
}

std::string RecordImage::read(long number) const {
  std::string record(record_length_, '\0');
  size_t offset = static_cast<size_t>(number - 1) * record_length_;
  if (offset < bytes_.size()) {
    size_t n = std::min(record_length_, bytes_.size() - offset);
    record.replace(0, n, bytes_, offset, n);
  }
  return record;
}

void RecordImage::write(long number, std::string_view record) {
  size_t offset = static_cast<size_t>(number - 1) * record_length_;
  if (bytes_.size() < offset + record.size()) bytes_.resize(offset + record.size(), '\0');
  bytes_.replace(offset, record.size(), record);
}

RecordFile::RecordFile(const Disk& disk, std::string_view name, size_t record_length)
    : name_(name), files_(disk.files()), record_length_(record_length) {
  fd_ = open_regular(files_, disk.host_path(name), O_RDWR | O_CREAT, name_);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) files_.close(fd_);
}

std::string RecordFile::read(long number) const {
  std::string record(record_length_, '\0');
  off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(record_length_);
  size_t got = 0;
  while (got < record_length_) {
    ssize_t n = files_.pread(fd_, record.data() + got, record_length_ - got, offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return record;
}

void RecordFile::write(long number, std::string_view record) {
  off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(record_length_);
  struct stat before {};
  if (files_.fstat(fd_, &before) != 0) fail(name_);
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n = files_.pwrite(fd_, record.data() + done, record.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) {
      // Part of a record behind the old end is no record: the file goes back to its length.
      int saved = errno;
      if (offset + static_cast<off_t>(record.size()) > before.st_size) {
        files_.ftruncate(fd_, std::max(before.st_size, offset));
      }
      errno = saved;
      fail(name_);
    }
    done += static_cast<size_t>(n);
  }
}

void RecordFile::sync() {
  if (files_.fsync(fd_) != 0) fail(name_);
}

TextFileWriter::TextFileWriter() : ByteChannel(0) {}

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) files_->close(fd_);
}

void TextFileWriter::open(const Disk& disk, std::string_view name) {
  close();
  name_ = std::string(name);
  files_ = &disk.files();
  struct stat info {};
  int fd = open_regular(*files_, disk.host_path(name), O_WRONLY | O_CREAT | O_APPEND, name_, &info);
  if (files_->lock(fd) != 0) {
    if (errno != EWOULDBLOCK) close_and_fail(*files_, fd, name_);
    files_->close(fd);
    throw PlatformFault("in use by another copy of the program", name_);
  }
  size_ = info.st_size;
  reserved_end_ = size_;
  if (files_->reserve(fd, size_, reserved_room) == 0) {
    reserved_end_ = size_ + reserved_room;
  } else if (errno == ENOSPC || errno == EDQUOT) {
    close_and_fail(*files_, fd, name_);
  }  // a file system that cannot keep room is written to as it comes
  fd_ = fd;
  pending_.clear();
  reset_column();
}

void TextFileWriter::emit(std::string_view bytes) { pending_.append(bytes); }

// Closes the file and reports what the disk said; a partly written piece is cut back first.
void TextFileWriter::fail_and_close(bool cut_back) {
  int saved = errno;
  if (cut_back) files_->ftruncate(fd_, size_);
  files_->close(fd_);
  fd_ = -1;
  pending_.clear();
  errno = saved;
  fail(name_);
}

void TextFileWriter::write_durably(std::string_view bytes) {
  if (!write_all(*files_, fd_, bytes)) fail_and_close(true);
  size_ += static_cast<off_t>(bytes.size());
  // The lines are whole; whether they reached the disk is what failed.
  if (files_->fsync(fd_) != 0) fail_and_close(false);
  keep_room();
}

// Renews the room kept once half of it is used; a disk that has none left is reported by
// the write that finds it full.
void TextFileWriter::keep_room() {
  if (reserved_end_ - size_ >= reserved_room / 2) return;
  if (files_->reserve(fd_, size_, reserved_room) == 0) reserved_end_ = size_ + reserved_room;
}

void TextFileWriter::sync() {
  if (fd_ < 0) return;
  size_t whole = pending_.rfind("\r\n");
  if (whole == std::string::npos) return;
  write_durably(std::string_view(pending_).substr(0, whole + 2));
  pending_.erase(0, whole + 2);
}

void TextFileWriter::append_durably(std::string_view bytes) {
  if (fd_ < 0) return;
  sync();
  write_durably(bytes);
}

void TextFileWriter::close() {
  if (fd_ < 0) return;
  sync();
  if (!pending_.empty()) write_durably(pending_);
  pending_.clear();
  // Giving back the room kept behind the end; the file keeps its length.
  struct stat info {};
  if (files_->fstat(fd_, &info) == 0) files_->ftruncate(fd_, info.st_size);
  files_->close(fd_);
  fd_ = -1;
}

}  // namespace console
