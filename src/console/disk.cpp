#include "console/disk.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/cp437.h"
#include "console/fatal_error.h"
#include "console/numeric.h"

namespace console {
namespace {

constexpr std::string_view refused_by_dos = "\"*+,/:;<=>?[\\]|";
constexpr char end_of_text = 26;
constexpr size_t max_item_length = 255;

// A comma, CR or LF ends a text item.
bool is_item_end(int c) { return c == ',' || c == '\r' || c == '\n'; }

[[noreturn]] void fail(const std::string& name) {
  throw PlatformFault(fault_for_errno(errno), name);
}

void write_all(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void sync_directory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

Disk::Disk(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path Disk::host_path(std::string_view name) const {
  if (!is_safe_file_name(name)) throw PlatformFault("bad file name", std::string(name));
  return directory_ / cp437_to_utf8(name);
}

bool Disk::exists(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::exists(host_path(name), ec);
}

std::string Disk::read_all(std::string_view name) const {
  std::string label(name);
  int fd = ::open(host_path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(label);
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      ::close(fd);
      errno = saved;
      fail(label);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void Disk::replace_atomically(std::string_view name, std::string_view bytes) const {
  std::string label(name);
  std::filesystem::path target = host_path(name);
  std::filesystem::path temporary = target;
  temporary += ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(label);
  try {
    write_all(fd, bytes, label);
    if (::fsync(fd) != 0) fail(label);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    fail(label);
  }
  sync_directory(directory_);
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

void Disk::copy_atomically(std::string_view from, std::string_view to) const {
  std::string label(from);
  int in = ::open(host_path(from).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(label);
  std::filesystem::path target = host_path(to);
  std::filesystem::path temporary = target;
  temporary += ".new";
  int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    int saved = errno;
    ::close(in);
    errno = saved;
    fail(std::string(to));
  }
  try {
    char buffer[8192];
    for (;;) {
      ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(label);
      if (n == 0) break;
      write_all(out, std::string_view(buffer, static_cast<size_t>(n)), std::string(to));
    }
    if (::fsync(out) != 0) fail(std::string(to));
  } catch (...) {
    ::close(in);
    ::close(out);
    ::unlink(temporary.c_str());
    throw;
  }
  ::close(in);
  ::close(out);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    fail(std::string(to));
  }
  sync_directory(directory_);
}

std::uint64_t Disk::free_bytes() const {
  struct statvfs info {};
  if (::statvfs(directory_.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

TextItemReader::TextItemReader(const Disk& disk, std::string_view name) : name_(name) {
  fd_ = ::open(disk.host_path(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fail(name_);
}

TextItemReader::~TextItemReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TextItemReader::fill() const {
  constexpr size_t buffer_size = 4096;
  buffer_.resize(buffer_size);
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_);
    buffer_.resize(static_cast<size_t>(n));
    break;
  }
  position_ = 0;
  size_t stop = buffer_.find(end_of_text);
  if (stop != std::string::npos) buffer_.resize(stop);
  if (buffer_.empty() || stop != std::string::npos) ended_ = true;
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
    : name_(name), record_length_(record_length) {
  fd_ = ::open(disk.host_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fail(name_);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RecordFile::read(long number) const {
  std::string record(record_length_, '\0');
  off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(record_length_);
  size_t got = 0;
  while (got < record_length_) {
    ssize_t n = ::pread(fd_, record.data() + got, record_length_ - got, offset + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return record;
}

void RecordFile::write(long number, std::string_view record) {
  off_t offset = static_cast<off_t>(number - 1) * static_cast<off_t>(record_length_);
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name_);
    done += static_cast<size_t>(n);
  }
}

void RecordFile::sync() {
  if (::fsync(fd_) != 0) fail(name_);
}

TextFileWriter::TextFileWriter() : ByteChannel(0) {}

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFileWriter::open(const Disk& disk, std::string_view name) {
  close();
  name_ = std::string(name);
  fd_ = ::open(disk.host_path(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) fail(name_);
  reset_column();
}

void TextFileWriter::emit(std::string_view bytes) { pending_.append(bytes); }

void TextFileWriter::sync() {
  if (fd_ < 0 || pending_.empty()) return;
  write_all(fd_, pending_, name_);
  pending_.clear();
  if (::fsync(fd_) != 0) fail(name_);
}

void TextFileWriter::close() {
  if (fd_ < 0) return;
  sync();
  ::close(fd_);
  fd_ = -1;
}

}  // namespace console
