#include "licences/input_files.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <filesystem>

#include "licences/licence_fault.h"

namespace licences {
namespace {

constexpr size_t chunk_bytes = 1 << 16;

std::string date_of(std::time_t time) {
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

std::string base_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Splits what a byte source gives into lines; the source refills the buffer.
class BufferedLines : public LineReader {
 public:
  bool next_line(std::string& line, bool& ended, bool& too_long) override {
    line.clear();
    too_long = false;
    for (;;) {
      if (start_ == end_ && !refill()) {
        ended = false;
        return !line.empty() || too_long;
      }
      const char* from = buffer_.data() + start_;
      const void* lf = std::memchr(from, '\n', end_ - start_);
      size_t take = lf ? static_cast<const char*>(lf) - from : end_ - start_;
      size_t room = max_line_bytes - std::min(max_line_bytes, line.size());
      if (take > room) too_long = true;
      line.append(from, std::min(take, room));
      start_ += take;
      if (lf) {
        ++start_;
        ended = true;
        return true;
      }
    }
  }

 protected:
  // Reads more bytes into the buffer; false at the end.
  virtual size_t read_more(char* into, size_t room) = 0;

 private:
  bool refill() {
    buffer_.resize(chunk_bytes);
    start_ = 0;
    end_ = read_more(buffer_.data(), buffer_.size());
    return end_ > 0;
  }
  std::string buffer_;
  size_t start_ = 0, end_ = 0;
};

class PlainFileLines : public BufferedLines {
 public:
  PlainFileLines(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  ~PlainFileLines() override { std::fclose(file_); }
  std::uint64_t bytes_read() const override { return read_; }

 protected:
  size_t read_more(char* into, size_t room) override {
    size_t got = std::fread(into, 1, room, file_);
    if (got == 0 && std::ferror(file_))
      throw LicenceFault(path_ + ": cannot be read: " + std::strerror(errno));
    read_ += got;
    return got;
  }

 private:
  std::FILE* file_;
  std::string path_;
  std::uint64_t read_ = 0;
};

class ArchiveEntryLines : public BufferedLines {
 public:
  ArchiveEntryLines(archive* a, std::string path) : archive_(a), path_(std::move(path)) {}
  std::uint64_t bytes_read() const override {
    return static_cast<std::uint64_t>(archive_filter_bytes(archive_, -1));
  }

 protected:
  size_t read_more(char* into, size_t room) override {
    la_ssize_t got = archive_read_data(archive_, into, room);
    if (got < 0) throw LicenceFault(path_ + ": " + archive_error_string(archive_));
    return static_cast<size_t>(got);
  }

 private:
  archive* archive_;
  std::string path_;
};

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// The entries an import reads; the archives' other files (comments, history, read-me
// texts) hold nothing it keeps.
bool is_data_entry(const std::string& name) {
  for (const char* wanted : {"EN.dat", "HD.dat", "AM.dat", "amateur_delim.txt"})
    if (strcasecmp(name.c_str(), wanted) == 0) return true;
  return false;
}

void read_archive(const std::string& path, const std::function<void(DataFile&)>& each) {
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  // The seekable reader starts from the archive's central directory, so a cut archive is
  // refused before anything of it is taken.
  archive_read_support_format_zip_seekable(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), chunk_bytes) != ARCHIVE_OK)
    throw LicenceFault(path + ": " + archive_error_string(a.get()));
  for (;;) {
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) return;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
      throw LicenceFault(path + ": " + archive_error_string(a.get()));
    std::string name = base_name(archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "");
    if (!is_data_entry(name)) continue;
    ArchiveEntryLines lines(a.get(), path);
    DataFile file{base_name(path) + ":" + name, name, date_of(archive_entry_mtime(entry)), lines};
    each(file);
  }
}

}  // namespace

bool is_archive(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char magic[4] = {};
  size_t got = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  return got == 4 && std::memcmp(magic, "PK\x03\x04", 4) == 0;
}

void read_input(const std::string& path, std::uint64_t& total_bytes,
                const std::function<void(DataFile&)>& each) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0)
    throw LicenceFault(path + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw LicenceFault(path + ": not a file");
  total_bytes = static_cast<std::uint64_t>(info.st_size);
  if (is_archive(path)) return read_archive(path, each);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw LicenceFault(path + ": " + std::strerror(errno));
  PlainFileLines lines(file, path);
  DataFile data{base_name(path), base_name(path), date_of(info.st_mtime), lines};
  each(data);
}

}  // namespace licences
