#include "platform/host_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/signals.h"
#include "text/cp437.h"

namespace console {
namespace {

constexpr std::string_view in_use = "in use by another copy of the program";
constexpr int max_link_hops = 40;

[[noreturn]] void fail(const std::string& label, int error_number = errno) {
  throw PlatformFault(fault_for_errno(error_number), label);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool in_group(gid_t group) {
  if (group == ::getegid()) return true;
  gid_t groups[256];
  int count = ::getgroups(256, groups);
  return std::find(groups, groups + std::max(count, 0), group) != groups + std::max(count, 0);
}

bool may_write(const struct stat& info) {
  return mode_lets_write(info.st_mode, info.st_uid, ::geteuid(), in_group(info.st_gid));
}

// The directory named as the fault: its whole path, with a slash to show it is one.
std::string directory_label(const std::filesystem::path& directory) {
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::absolute(directory, ec);
  if (ec) whole = directory;
  std::string text = whole.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::filesystem::path parent_of(const std::filesystem::path& path) {
  std::filesystem::path parent = path.parent_path();
  return parent.empty() ? std::filesystem::path(".") : parent;
}

// A directory new files are made in must let the user write it; a missing one is the
// file's fault.
void require_writable_directory(const std::filesystem::path& directory, const std::string& label) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) fail(label);
  if (!may_write(info)) throw PlatformFault("read-only", directory_label(directory));
}

// Where a symbolic link leads at last: the file that a replacement replaces, so that the
// link stays a link and its target, in its own directory, gets the new contents.
std::filesystem::path final_target(std::filesystem::path path, const std::string& label) {
  for (int hop = 0; hop < max_link_hops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) fail(label, ec.value());
    path = next.is_absolute() ? next : parent_of(path) / next;
  }
  throw PlatformFault("bad file name", label);
}

using Clock = std::chrono::steady_clock;

// Waits a little for a device or pipe to take bytes (or, not yet open, for a reader); a
// signal that asks the program to end cuts the wait short and is acted on.
void wait_for_device(int fd, Clock::time_point deadline) {
  check_stop_signal();
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  int slice = static_cast<int>(std::clamp<long long>(left.count(), 0, 50));
  struct pollfd room {
    fd, POLLOUT, 0
  };
  ::poll(fd >= 0 ? &room : nullptr, fd >= 0 ? 1 : 0, slice);
  check_stop_signal();
}

class HostOpenFile final : public OpenFile {
 public:
  HostOpenFile(int fd, std::string label, bool stream,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(0))
      : fd_(fd), label_(std::move(label)), stream_(stream), timeout_(timeout) {}
  // An ordinary file whose size the opening learnt: the first ask for it after the opening
  // takes that instead of looking again, as the file may grow after either look alike.
  HostOpenFile(int fd, std::string label, const struct stat& opened)
      : fd_(fd),
        label_(std::move(label)),
        stream_(false),
        timeout_(0),
        size_at_open_(static_cast<std::uint64_t>(opened.st_size)) {}

  std::uint64_t size() override {
    if (std::optional<std::uint64_t> known = std::exchange(size_at_open_, std::nullopt))
      return *known;
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) fail(label_);
    return static_cast<std::uint64_t>(info.st_size);
  }

  size_t read_at(std::uint64_t offset, char* buffer, size_t size) override {
    for (;;) {
      ssize_t n = stream_ ? ::read(fd_.get(), buffer, size)
                          : ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) fail(label_);
    }
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    size_at_open_.reset();
    if (stream_) return write_to_device(bytes);
    while (!bytes.empty()) {
      ssize_t n = ::pwrite(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = ENOSPC;  // a write that takes nothing is a disk without room
      if (n <= 0) fail(label_);
      bytes.remove_prefix(static_cast<size_t>(n));
      offset += static_cast<std::uint64_t>(n);
    }
  }

  void truncate(std::uint64_t size) override {
    size_at_open_.reset();
    if (::ftruncate(fd_.get(), static_cast<off_t>(size)) != 0) fail(label_);
  }

  void sync() override {
    if (stream_) return;  // a device or pipe keeps nothing to sync
    if (::fsync(fd_.get()) != 0) fail(label_);
  }

  // A device or pipe, written without blocking: each wait for room is bounded, and starts
  // again whenever it takes bytes.
  void write_to_device(std::string_view bytes) {
    Clock::time_point deadline = Clock::now() + timeout_;
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        deadline = Clock::now() + timeout_;
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) fail(label_);
      if (Clock::now() >= deadline) throw PlatformFault("device timeout", label_);
      wait_for_device(fd_.get(), deadline);
    }
  }

  bool reserve(std::uint64_t offset, std::uint64_t size) override {
    if (::fallocate(fd_.get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                    static_cast<off_t>(size)) == 0)
      return true;
    if (errno == ENOSPC || errno == EDQUOT) fail(label_);
    return false;
  }

 private:
  Descriptor fd_;
  std::string label_;
  bool stream_;
  std::chrono::milliseconds timeout_;
  std::optional<std::uint64_t> size_at_open_;
};

class HostFileLock final : public FileLock {
 public:
  explicit HostFileLock(int fd) : fd_(fd) {}

 private:
  Descriptor fd_;
};

// Refuses what is not an ordinary file: a pipe or device could hold the program forever or
// give bytes without end.
void require_regular(const struct stat& info, const std::string& label) {
  if (S_ISREG(info.st_mode)) return;
  throw PlatformFault(S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file", label);
}

// The new copy of a file being replaced, under a name no other writer uses: the file's name
// with ".new", opened exclusively and locked while it is written. A copy of that name that
// no copy of the program holds was left by one that ended before its rename, and is taken
// away; where the name stands for something else, a name with a random part is used.
struct NewCopy {
  Descriptor fd;
  std::filesystem::path path;
};

bool is_abandoned_copy(const std::filesystem::path& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

std::string random_part() {
  static std::mt19937 generator{std::random_device{}()};
  const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string part(6, 'A');
  for (char& c : part) c = letters[generator() % letters.size()];
  return part;
}

NewCopy create_new_copy(const std::filesystem::path& target, bool take_abandoned,
                        const std::string& label) {
  const std::filesystem::path directory = parent_of(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path path = target;
    path += attempt == 0 ? std::string(".new") : "." + random_part() + ".new";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      return {Descriptor(fd), path};
    }
    if (errno != EEXIST) {
      if (errno == EACCES || errno == EPERM)
        throw PlatformFault("read-only", directory_label(directory));
      if (errno == EROFS) fail(directory_label(directory));
      fail(label);
    }
    if (attempt == 0 && take_abandoned && is_abandoned_copy(path)) {
      ::unlink(path.c_str());
      --attempt;
      take_abandoned = false;
    }
  }
  throw PlatformFault(std::string(in_use), label);
}

void write_all(int fd, std::string_view bytes, const std::string& label) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) fail(label);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The new copy takes the old file's mode, and its owner where the program may give it.
void keep_mode(int fd, const std::optional<struct stat>& old, const std::string& label) {
  if (!old) return;
  if (::fchmod(fd, old->st_mode & 07777) != 0) fail(label);
  if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Only the superuser may give a file away; the mode is what keeps it safe.
    }
  }
}

void sync_directory_of(const std::filesystem::path& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// The process's file creation mask, which mkstemp's private mode leaves out.
mode_t current_umask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A new file's fault: a name that is taken, or a directory on the way that is a file.
[[noreturn]] void fail_new(const std::string& label, int error_number) {
  if (error_number == EEXIST) throw PlatformFault("file exists", label);
  if (error_number == ENOTDIR) throw PlatformFault("not a directory", label);
  fail(label, error_number);
}

// The bytes of the whole UTF-8 sequence the text starts with, 0 when it starts with none.
size_t utf8_sequence_length(std::string_view text) {
  auto lead = static_cast<unsigned char>(text[0]);
  size_t length = lead < 0x80         ? 1
                  : (lead >> 5) == 6  ? 2
                  : (lead >> 4) == 14 ? 3
                  : (lead >> 3) == 30 ? 4
                                      : 0;
  if (length == 0 || length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) >> 6) != 2) return 0;
  }
  return length;
}

bool is_good_host_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

bool mode_lets_write(mode_t mode, uid_t owner, uid_t user, bool user_in_group) {
  if (user == 0) return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  if (user == owner) return (mode & S_IWUSR) != 0;
  if (user_in_group) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

std::string host_name_in_pc_set(std::string_view host_name) {
  // Printable ASCII is the same in both sets: most names are no more.
  if (std::all_of(host_name.begin(), host_name.end(), [](char c) { return c >= ' ' && c < 127; }))
    return std::string(host_name);
  std::string fault;
  if (std::optional<std::string> bytes = utf8_to_cp437(host_name, fault)) return std::move(*bytes);
  std::string shown;
  for (size_t i = 0; i < host_name.size();) {
    size_t length = utf8_sequence_length(host_name.substr(i));
    std::optional<std::string> one =
        length == 0 ? std::nullopt : utf8_to_cp437(host_name.substr(i, length), fault);
    shown += one ? *one : std::string("?");
    i += std::max<size_t>(length, 1);
  }
  return shown;
}

HostDisk::HostDisk(std::filesystem::path directory, Names names,
                   std::chrono::milliseconds device_timeout)
    : directory_(std::move(directory)), names_(names), device_timeout_(device_timeout) {}

std::filesystem::path HostDisk::host_path(std::string_view name) const {
  return directory_ / host_name(name);
}

std::string HostDisk::label(std::string_view name) const {
  if (names_ == Names::pc || directory_.empty() || directory_ == ".") return std::string(name);
  return (directory_ / std::string(name)).string();
}

FileKind HostDisk::kind(std::string_view name) const {
  std::filesystem::path path = host_path(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileKind::missing;
    fail(label(name));
  }
  if (S_ISREG(info.st_mode)) return FileKind::regular;
  return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

namespace {

// The time of the inode's last change, not of the contents': a copy that sets the contents'
// time back (cp -p, rsync -t) still moves it.
std::optional<FileVersion> version_of(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return FileVersion{
      static_cast<std::uint64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec,
      static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileVersion> HostDisk::version(std::string_view name) const {
  struct stat info {};
  try {
    if (::stat(host_path(name).c_str(), &info) != 0) return std::nullopt;
  } catch (const PlatformFault&) {
    return std::nullopt;
  }
  return version_of(info);
}

std::string HostDisk::host_name(std::string_view name) const {
  if (names_ == Names::host) {
    if (!is_good_host_name(name)) throw PlatformFault("bad file name", label(name));
    return std::string(name);
  }
  if (!is_safe_file_name(name)) throw PlatformFault("bad file name", std::string(name));
  return cp437_to_utf8(name);
}

std::vector<std::optional<FileVersion>> HostDisk::versions(
    const std::vector<std::string>& names) const {
  // A handle that only finds names: a directory that may be searched but not read will do.
  Descriptor directory(::open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return Disk::versions(names);
  std::vector<std::optional<FileVersion>> found;
  found.reserve(names.size());
  for (const std::string& name : names) {
    struct stat info {};
    try {
      found.push_back(::fstatat(directory.get(), host_name(name).c_str(), &info, 0) == 0
                          ? version_of(info)
                          : std::nullopt);
    } catch (const PlatformFault&) {
      found.push_back(std::nullopt);
    }
  }
  return found;
}

namespace {

// Whether anything stands under the path; errno is kept for the fault that asked.
bool stands_at(const std::filesystem::path& path) {
  int error_number = errno;
  struct stat info {};
  bool found = ::stat(path.c_str(), &info) == 0;
  errno = error_number;
  return found;
}

// A file to be written must let the user write it, and a new one a directory that does;
// whether the file stands there already.
bool may_be_opened_to_write(const std::filesystem::path& path, const std::string& shown) {
  struct stat before {};
  bool existed = ::stat(path.c_str(), &before) == 0;
  if (existed && S_ISREG(before.st_mode) && !may_write(before))
    throw PlatformFault("read-only", shown);
  if (!existed && errno == ENOENT) require_writable_directory(parent_of(path), shown);
  return existed;
}

// A file that would not open (errno tells why): where it does not stand, the directory that
// may not be searched or written is the fault.
[[noreturn]] void fail_to_open(const std::filesystem::path& path, const std::string& shown,
                               bool existed) {
  if (!existed && (errno == EACCES || errno == EROFS)) fail(directory_label(parent_of(path)));
  fail(shown);
}

// A device or named pipe, opened to be written as a stream; never made, never a file. A
// pipe without a reader is waited for as a printer that is off-line, for the timeout.
std::unique_ptr<OpenFile> open_device(const std::filesystem::path& path, const std::string& shown,
                                      std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  int opened;
  while ((opened = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) < 0) {
    if (errno != ENXIO && errno != EINTR) fail(shown);
    if (Clock::now() >= deadline) throw PlatformFault("device timeout", shown);
    wait_for_device(-1, deadline);
  }
  Descriptor fd(opened);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(shown);
  if (S_ISREG(info.st_mode)) throw PlatformFault("not a device", shown);
  return std::make_unique<HostOpenFile>(fd.release(), shown, true, timeout);
}

}  // namespace

std::unique_ptr<OpenFile> HostDisk::open(std::string_view name, OpenMode mode) const {
  std::filesystem::path path = host_path(name);
  std::string shown = label(name);
  if (mode == OpenMode::device) return open_device(path, shown, device_timeout_);
  bool streams = names_ == Names::host && mode == OpenMode::read;
  int flags = O_CLOEXEC | (streams ? 0 : O_NONBLOCK);
  if (mode == OpenMode::read) flags |= O_RDONLY;
  if (mode == OpenMode::update) flags |= O_RDWR | O_CREAT;
  if (mode == OpenMode::append) flags |= O_WRONLY | O_CREAT;
  // A file to write is looked at first; one only read is opened straight away, and looked
  // at only when it cannot be opened.
  std::optional<bool> existed;
  if (mode != OpenMode::read) existed = may_be_opened_to_write(path, shown);
  Descriptor fd(::open(path.c_str(), flags, 0644));
  if (fd.get() < 0) fail_to_open(path, shown, existed ? *existed : stands_at(path));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(shown);
  if (streams) {
    if (S_ISDIR(info.st_mode)) throw PlatformFault("is a directory", shown);
  } else {
    require_regular(info, shown);
  }
  if (mode == OpenMode::append && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) throw PlatformFault(std::string(in_use), shown);
    fail(shown);
  }
  if (!S_ISREG(info.st_mode)) return std::make_unique<HostOpenFile>(fd.release(), shown, true);
  return std::make_unique<HostOpenFile>(fd.release(), shown, info);
}

std::unique_ptr<OpenFile> HostDisk::open_if_present(std::string_view name) const {
  std::filesystem::path path = host_path(name);
  std::string shown = label(name);
  // Never waits: a pipe or device is opened without blocking (and never as the controlling
  // terminal), only to be refused.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return nullptr;
    fail(shown);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail(shown);
  require_regular(info, shown);
  return std::make_unique<HostOpenFile>(fd.release(), shown, info);
}

void HostDisk::replace_atomically(std::string_view name, std::string_view bytes,
                                  std::string_view mode_from) const {
  std::string shown = label(name);
  std::filesystem::path target = final_target(host_path(name), shown);
  std::optional<struct stat> old;
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    require_regular(info, shown);
    if (!may_write(info)) throw PlatformFault("read-only", shown);
    old = info;
  } else if (errno != ENOENT) {
    fail(shown);
  } else if (!mode_from.empty() && ::stat(host_path(mode_from).c_str(), &info) == 0) {
    info.st_uid = ::geteuid();
    info.st_gid = ::getegid();
    old = info;
  }
  std::filesystem::path directory = parent_of(target);
  require_writable_directory(directory, shown);
  NewCopy copy = create_new_copy(target, names_ == Names::pc, shown);
  try {
    keep_mode(copy.fd.get(), old, shown);
    write_all(copy.fd.get(), bytes, shown);
    if (::fsync(copy.fd.get()) != 0) fail(shown);
    if (::rename(copy.path.c_str(), target.c_str()) != 0) fail(shown);
  } catch (...) {
    ::unlink(copy.path.c_str());
    throw;
  }
  sync_directory_of(directory);
}

void HostDisk::sync_directory() const { sync_directory_of(directory_); }

void HostDisk::create_new(std::string_view name, std::string_view bytes) const {
  std::filesystem::path path = host_path(name);
  std::string shown = label(name);
  // The bytes go to a unique file beside it first; linking that under the final name fails
  // when the name is taken, so nothing that stands there is ever replaced.
  std::string pattern = (directory_ / ".tallynet-new.XXXXXX").string();
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) fail_new(shown, errno);
  const char* temporary_path = temporary.data();
  int error_number = 0;
  try {
    write_all(fd.get(), bytes, shown);
    if (::fsync(fd.get()) != 0) fail(shown);
  } catch (const PlatformFault&) {
    ::unlink(temporary_path);
    throw;
  }
  if (::fchmod(fd.get(), 0666 & ~current_umask()) != 0) error_number = errno;
  if (::close(fd.release()) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && ::link(temporary_path, path.c_str()) != 0) error_number = errno;
  ::unlink(temporary_path);
  if (error_number != 0) fail_new(shown, error_number);
  sync_directory();
}

void HostDisk::create_directory(std::string_view name) const {
  std::filesystem::path path = host_path(name);
  std::string shown = label(name);
  if (::mkdir(path.c_str(), 0777) == 0) {
    sync_directory();
    return;
  }
  int error_number = errno;
  struct stat status {};
  if (error_number == EEXIST && ::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return;
    throw PlatformFault("not a directory", shown);
  }
  fail_new(shown, error_number);
}

std::string HostDisk::final_name(std::string_view name) const {
  std::string target = final_target(host_path(name), label(name)).filename().string();
  return names_ == Names::pc ? host_name_in_pc_set(target) : target;
}

std::unique_ptr<FileLock> HostDisk::lock_for_edit(std::string_view name) const {
  std::filesystem::path path = host_path(name);
  std::string shown = label(name);
  // The lock is on the file the name stands for at the moment it is taken: a copy that
  // replaced the file meanwhile leaves the lock on the old one, so it is taken again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
      if (errno == ENOENT) return nullptr;
      fail(shown);
    }
    struct stat held {};
    if (::fstat(fd.get(), &held) != 0) fail(shown);
    require_regular(held, shown);
    if (!may_write(held)) throw PlatformFault("read-only", shown);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) throw PlatformFault(std::string(in_use), shown);
      fail(shown);
    }
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      // The edit ends in a replacement, which needs the directory of the file itself.
      require_writable_directory(parent_of(final_target(path, shown)), shown);
      return std::make_unique<HostFileLock>(fd.release());
    }
  }
  throw PlatformFault(std::string(in_use), shown);
}

namespace {

// The directory's entries, read straight from the system: a start-up among a thousand logs
// lists them without a path object for each.
class DirectoryStream {
 public:
  explicit DirectoryStream(const std::filesystem::path& directory)
      : stream_(::opendir(directory.c_str())) {}
  ~DirectoryStream() {
    if (stream_) ::closedir(stream_);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  bool is_open() const { return stream_ != nullptr; }
  // The next entry but "." and "..", or null at the end or on a fault (errno then set).
  const struct dirent* next() {
    errno = 0;
    const struct dirent* entry;
    while ((entry = ::readdir(stream_)) != nullptr && is_dot_or_dot_dot(entry->d_name)) {
    }
    return entry;
  }
  // A link is followed, as is a name whose kind the listing does not tell.
  bool is_directory(const struct dirent& entry) const {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return entry.d_type == DT_DIR;
    struct stat info {};
    return ::fstatat(::dirfd(stream_), entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
  }

 private:
  static bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
  }
  DIR* stream_;
};

// A name's first sixteen bytes as two numbers that order as the bytes do (a shorter name is
// filled with zeros, which sort first as its end would), so that most comparisons of a
// thousand logs' names are two of numbers and only names alike that far compare the rest.
struct NameKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::uint32_t place = 0;
};

std::uint64_t big_endian_bytes(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value = value << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
  return value;
}

NameKey key_of(std::string_view name, std::uint32_t place) {
  std::string_view low = name.size() > 8 ? name.substr(8) : std::string_view();
  return {big_endian_bytes(name), big_endian_bytes(low), place};
}

// Sorted through their keys, so that the sort moves numbers instead of names.
std::vector<DirectoryEntry> sorted_by_name(std::vector<DirectoryEntry> entries) {
  std::vector<NameKey> keys;
  keys.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) keys.push_back(key_of(entries[i].name, i));
  std::sort(keys.begin(), keys.end(), [&](const NameKey& a, const NameKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return std::string_view(entries[a.place].name) < std::string_view(entries[b.place].name);
  });
  std::vector<DirectoryEntry> sorted;
  sorted.reserve(entries.size());
  for (const NameKey& key : keys) sorted.push_back(std::move(entries[key.place]));
  return sorted;
}

}  // namespace

std::vector<DirectoryEntry> HostDisk::list(std::string_view pattern) const {
  std::vector<DirectoryEntry> entries;
  DirectoryStream directory(directory_);
  // A directory that cannot be read is a fault, never an empty listing.
  if (!directory.is_open()) throw PlatformFault(fault_for_errno(errno), std::string(pattern));
  while (const struct dirent* entry = directory.next()) {
    std::string_view host_name(entry->d_name);
    std::string name =
        names_ == Names::pc ? host_name_in_pc_set(host_name) : std::string(host_name);
    if (matches_pattern(name, pattern))
      entries.push_back({std::move(name), directory.is_directory(*entry)});
  }
  if (errno != 0) throw PlatformFault(fault_for_errno(errno), std::string(pattern));
  return sorted_by_name(std::move(entries));
}

std::uint64_t HostDisk::free_bytes() const {
  struct statvfs info {};
  if (::statvfs(directory_.c_str(), &info) != 0) fail(directory_label(directory_));
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::unique_ptr<PrinterPort> HostDisk::open_printer(const std::string& destination,
                                                    std::chrono::milliseconds timeout) const {
  bool from_here = directory_.empty() || directory_ == "." || destination.empty() ||
                   destination.front() == '|' || destination.front() == '/';
  if (from_here) return open_printer_port(destination, timeout);
  return open_printer_port(destination, timeout, (directory_ / destination).string());
}

}  // namespace console
