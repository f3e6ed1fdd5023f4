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

// Whether the byte is one of the set; unlike strchr, a zero byte is never in it.
bool is_one_of(char byte, std::string_view set) { return set.find(byte) != std::string_view::npos; }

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
  for (const auto& item : std::filesystem::directory_iterator(directory_, ec)) {
    std::string name = item.path().filename().string();
    if (matches_pattern(name, pattern)) entries.push_back({name, item.is_directory(ec)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::uint64_t Disk::free_bytes() const {
  struct statvfs info {};
  if (::statvfs(directory_.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

TextItemReader::TextItemReader(const Disk& disk, std::string_view name)
    : name_(name), bytes_(disk.read_all(name)) {
  size_t stop = bytes_.find(end_of_text);
  if (stop != std::string::npos) bytes_.resize(stop);
}

bool TextItemReader::at_end() const { return position_ >= bytes_.size(); }

void TextItemReader::skip_item_end() {
  if (at_end()) return;
  char c = bytes_[position_++];
  if (c == '\r') {
    while (!at_end() && bytes_[position_] == '\n') ++position_;
  }
}

std::string TextItemReader::read_item() {
  if (at_end()) throw PlatformFault("input past end", name_);
  while (!at_end() && bytes_[position_] == ' ') ++position_;
  std::string item;
  if (!at_end() && bytes_[position_] == '"') {
    size_t close = bytes_.find('"', position_ + 1);
    size_t stop = close == std::string::npos ? bytes_.size() : close;
    item = bytes_.substr(position_ + 1, std::min(stop - position_ - 1, max_item_length));
    position_ = std::min(bytes_.size(), position_ + 1 + item.size() + 1);
    while (!at_end() && !is_one_of(bytes_[position_], ",\r\n")) ++position_;
    skip_item_end();
    return item;
  }
  while (!at_end() && item.size() < max_item_length && !is_one_of(bytes_[position_], ",\r\n")) {
    item += bytes_[position_++];
  }
  // A run cut at 255 characters goes on as the next item; one that ends there is complete.
  if (!at_end() && is_one_of(bytes_[position_], ",\r\n")) skip_item_end();
  return item;
}

double TextItemReader::read_number() {
  while (!at_end() && is_one_of(bytes_[position_], " \r\n")) ++position_;
  if (at_end()) throw PlatformFault("input past end", name_);
  std::string item;
  while (!at_end() && !is_one_of(bytes_[position_], " ,\r\n")) {
    item += bytes_[position_++];
  }
  while (!at_end() && bytes_[position_] == ' ') ++position_;
  if (!at_end() && bytes_[position_] == ',') ++position_;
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
