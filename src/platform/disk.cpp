#include "platform/disk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "platform/fatal_error.h"
#include "text/numeric.h"

namespace console {
namespace {

constexpr std::string_view refused_by_dos = "\"*+,/:;<=>?[\\]|";
constexpr char end_of_text = 26;
constexpr size_t max_item_length = 255;
constexpr size_t read_piece = 4096;

// A comma, CR or LF ends a text item.
bool is_item_end(int c) { return c == ',' || c == '\r' || c == '\n'; }

}  // namespace

bool is_safe_file_name(std::string_view name) {
  // The bytes a name may not hold, looked up at once (a thousand names are checked at a
  // start-up among a year of logs).
  static constexpr std::array<bool, 256> refused = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 32; ++b) table[b] = true;
    table[127] = true;
    for (char c : refused_by_dos) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return refused[static_cast<unsigned char>(c)]; });
}

bool matches_pattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // A rest without a star matches as many characters as it holds: the name's last ones.
    std::string_view rest = pattern.substr(1);
    if (rest.find('*') == std::string_view::npos)
      return name.size() >= rest.size() &&
             matches_pattern(name.substr(name.size() - rest.size()), rest);
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (matches_pattern(name.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern.front() != '?' && pattern.front() != name.front()) return false;
  return matches_pattern(name.substr(1), pattern.substr(1));
}

std::vector<std::optional<FileVersion>> Disk::versions(
    const std::vector<std::string>& names) const {
  std::vector<std::optional<FileVersion>> found;
  found.reserve(names.size());
  for (const std::string& name : names) found.push_back(version(name));
  return found;
}

std::unique_ptr<OpenFile> Disk::open_if_present(std::string_view name) const {
  switch (kind(name)) {
    case FileKind::missing:
      return nullptr;
    case FileKind::directory:
      throw PlatformFault("is a directory", shown_name(name));
    case FileKind::other:
      throw PlatformFault("not a regular file", shown_name(name));
    case FileKind::regular:
      break;
  }
  return open(name, OpenMode::read);
}

std::string Disk::read_all(std::string_view name, std::uint64_t max_bytes) const {
  std::unique_ptr<OpenFile> file = open(name, OpenMode::read);
  if (file->size() > max_bytes) throw PlatformFault("file too large", shown_name(name));
  std::string bytes;
  char buffer[8192];
  for (;;) {
    size_t n = file->read_at(bytes.size(), buffer, sizeof buffer);
    if (n == 0) break;
    bytes.append(buffer, n);
    // it grew while being read
    if (bytes.size() > max_bytes) throw PlatformFault("file too large", shown_name(name));
  }
  return bytes;
}

// A member file is small; a copy bigger than a whole read is refused by name, never cut.
void Disk::copy_atomically(std::string_view from, std::string_view to) const {
  replace_atomically(to, read_all(from), from);
}

TextItemReader::TextItemReader(const Disk& disk, std::string_view name, std::uint64_t byte_limit)
    : name_(name), file_(disk.open(name, OpenMode::read)), left_to_read_(byte_limit) {}

TextItemReader::TextItemReader(TextItemReader&& other) noexcept
    : name_(std::move(other.name_)),
      file_(std::move(other.file_)),
      offset_(other.offset_),
      buffer_(std::move(other.buffer_)),
      position_(other.position_),
      left_to_read_(other.left_to_read_),
      ended_(other.ended_),
      inside_quotes_(other.inside_quotes_) {}

// Takes the next piece of the file; Ctrl-Z, the physical end and the byte limit all end the
// text.
void TextItemReader::fill() const {
  buffer_.resize(static_cast<size_t>(std::min<std::uint64_t>(read_piece, left_to_read_)));
  position_ = 0;
  size_t n = buffer_.empty() ? 0 : file_->read_at(offset_, buffer_.data(), buffer_.size());
  offset_ += n;
  buffer_.resize(n);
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

// A quoted item ends at its closing quote or, when it has none, at the line's end: a quote
// left open never takes the following lines (their line ends) into the item.
std::string TextItemReader::read_quoted_rest() {
  std::string item;
  for (int c; (c = peek()) >= 0 && c != '"' && c != '\r' && c != '\n'; advance()) {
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

RecordFile::RecordFile(const Disk& disk, std::string_view name, size_t record_length, OpenMode mode)
    : name_(name), file_(disk.open(name, mode)), record_length_(record_length) {}

std::string RecordFile::read(long number) const {
  std::string record(record_length_, '\0');
  std::uint64_t offset = static_cast<std::uint64_t>(number - 1) * record_length_;
  size_t got = 0;
  while (got < record_length_) {
    size_t n = file_->read_at(offset + got, record.data() + got, record_length_ - got);
    if (n == 0) break;
    got += n;
  }
  return record;
}

void RecordFile::write(long number, std::string_view record) {
  std::uint64_t offset = static_cast<std::uint64_t>(number - 1) * record_length_;
  std::uint64_t before = file_->size();
  try {
    file_->write_at(offset, record);
  } catch (const PlatformFault&) {
    // Part of a record behind the old end is no record: the file goes back to its length.
    if (offset + record.size() > before) {
      try {
        file_->truncate(std::max(before, offset));
      } catch (const PlatformFault&) {
      }
    }
    throw;
  }
}

void RecordFile::sync() { file_->sync(); }

SyncedAppendFile::~SyncedAppendFile() = default;

void SyncedAppendFile::open(const Disk& disk, std::string_view name) {
  close();
  name_ = std::string(name);
  std::unique_ptr<OpenFile> file = disk.open(name, OpenMode::append);
  size_ = file->size();
  // A file just made keeps its name across a crash only once its directory is synced.
  if (size_ == 0) disk.sync_directory();
  reserved_end_ = size_;
  // A file system that cannot keep room is written to as it comes.
  if (file->reserve(size_, reserved_room)) reserved_end_ = size_ + reserved_room;
  file_ = std::move(file);
}

// Closes the file and reports what the disk said; a partly written piece is cut back first.
void SyncedAppendFile::fail_and_close(const PlatformFault& fault, bool cut_back) {
  if (cut_back) {
    try {
      file_->truncate(size_);
    } catch (const PlatformFault&) {
    }
  }
  file_.reset();
  throw fault;
}

void SyncedAppendFile::append(std::string_view piece) {
  try {
    file_->write_at(size_, piece);
  } catch (const PlatformFault& fault) {
    fail_and_close(fault, true);
  }
  size_ += piece.size();
  // The piece is whole; whether it reached the disk is what failed.
  try {
    file_->sync();
  } catch (const PlatformFault& fault) {
    fail_and_close(fault, false);
  }
  keep_room();
}

// Renews the room kept once half of it is used; a disk that has none left is reported by
// the write that finds it full.
void SyncedAppendFile::keep_room() {
  if (reserved_end_ >= size_ + reserved_room / 2) return;
  try {
    if (file_->reserve(size_, reserved_room)) reserved_end_ = size_ + reserved_room;
  } catch (const PlatformFault&) {
  }
}

void SyncedAppendFile::close() {
  if (!file_) return;
  // Giving back the room kept behind the end; the file keeps its length.
  try {
    file_->truncate(size_);
  } catch (const PlatformFault&) {
  }
  file_.reset();
}

TextFileWriter::TextFileWriter() : ByteChannel(0) {}

void TextFileWriter::open(const Disk& disk, std::string_view name) {
  close();
  pending_.clear();
  file_.open(disk, name);
  reset_column();
}

void TextFileWriter::emit(std::string_view bytes) { pending_.append(bytes); }

void TextFileWriter::write_durably(std::string_view bytes) {
  try {
    file_.append(bytes);
  } catch (...) {
    pending_.clear();
    throw;
  }
}

void TextFileWriter::sync() {
  if (!is_open()) return;
  size_t whole = pending_.rfind("\r\n");
  if (whole == std::string::npos) return;
  write_durably(std::string_view(pending_).substr(0, whole + 2));
  pending_.erase(0, whole + 2);
}

void TextFileWriter::append_durably(std::string_view bytes) {
  if (!is_open()) return;
  sync();
  write_durably(bytes);
}

void TextFileWriter::close() {
  if (!is_open()) return;
  sync();
  if (!pending_.empty()) write_durably(pending_);
  pending_.clear();
  file_.close();
}

}  // namespace console
