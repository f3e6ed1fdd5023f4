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
#include "platform/fatal_error.h"
#include "platform/loaded_library.h"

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

// libarchive, loaded the first time a zip is read: only an import from a zip needs it, and
// every run would otherwise load it (and the libraries it needs) at its start.
class Archive {
  console::LoadedLibrary library_{"libarchive.so.13"};

 public:
#define TALLYNET_ARCHIVE(name) \
  decltype(&archive_##name) name = library_.function<decltype(&archive_##name)>("archive_" #name)
  TALLYNET_ARCHIVE(entry_mtime);
  TALLYNET_ARCHIVE(entry_pathname);
  TALLYNET_ARCHIVE(error_string);
  TALLYNET_ARCHIVE(filter_bytes);
  TALLYNET_ARCHIVE(read_data);
  TALLYNET_ARCHIVE(read_free);
  TALLYNET_ARCHIVE(read_new);
  TALLYNET_ARCHIVE(read_next_header);
  TALLYNET_ARCHIVE(read_open_filename);
  TALLYNET_ARCHIVE(read_support_format_zip_seekable);
#undef TALLYNET_ARCHIVE
};

// The library, loaded once; one that does not load is the zip's fault.
const Archive& archive_library(const std::string& path) {
  try {
    static const Archive loaded;
    return loaded;
  } catch (const console::PlatformFault& fault) {
    throw LicenceFault(path + ": " + fault.report());
  }
}

class ArchiveEntryLines : public BufferedLines {
 public:
  ArchiveEntryLines(const Archive& library, archive* a, std::string path)
      : library_(library), archive_(a), path_(std::move(path)) {}
  std::uint64_t bytes_read() const override {
    return static_cast<std::uint64_t>(library_.filter_bytes(archive_, -1));
  }

 protected:
  size_t read_more(char* into, size_t room) override {
    la_ssize_t got = library_.read_data(archive_, into, room);
    if (got < 0) throw LicenceFault(path_ + ": " + library_.error_string(archive_));
    return static_cast<size_t>(got);
  }

 private:
  const Archive& library_;
  archive* archive_;
  std::string path_;
};

struct ArchiveCloser {
  decltype(Archive::read_free) read_free;
  void operator()(archive* a) const { read_free(a); }
};

// The entries an import reads; the archives' other files (comments, history, read-me
// texts) hold nothing it keeps.
bool is_data_entry(const std::string& name) {
  for (const char* wanted : {"EN.dat", "HD.dat", "AM.dat", "amateur_delim.txt"})
    if (strcasecmp(name.c_str(), wanted) == 0) return true;
  return false;
}

void read_archive(const std::string& path, const std::function<void(DataFile&)>& each) {
  const Archive& library = archive_library(path);
  std::unique_ptr<archive, ArchiveCloser> a(library.read_new(), ArchiveCloser{library.read_free});
  // The seekable reader starts from the archive's central directory, so a cut archive is
  // refused before anything of it is taken.
  library.read_support_format_zip_seekable(a.get());
  if (library.read_open_filename(a.get(), path.c_str(), chunk_bytes) != ARCHIVE_OK)
    throw LicenceFault(path + ": " + library.error_string(a.get()));
  for (;;) {
    archive_entry* entry = nullptr;
    int status = library.read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) return;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
      throw LicenceFault(path + ": " + library.error_string(a.get()));
    const char* entry_path = library.entry_pathname(entry);
    std::string name = base_name(entry_path ? entry_path : "");
    if (!is_data_entry(name)) continue;
    ArchiveEntryLines lines(library, a.get(), path);
    DataFile file{base_name(path) + ":" + name, name, date_of(library.entry_mtime(entry)), lines};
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
