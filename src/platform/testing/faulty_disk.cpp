#include "platform/testing/faulty_disk.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/fatal_error.h"

namespace console::testing {
namespace {

std::string fault_of(DiskCall call, int error_number) {
  if (call == DiskCall::lock && error_number == EWOULDBLOCK)
    return "in use by another copy of the program";
  if (call == DiskCall::printer)
    return error_number == ETIMEDOUT ? "device timeout" : "device fault";
  return fault_for_errno(error_number);
}

class FaultyPrinterPort final : public PrinterPort {
 public:
  FaultyPrinterPort(std::unique_ptr<PrinterPort> inner, const FaultyDisk& disk,
                    std::string destination)
      : inner_(std::move(inner)), disk_(disk), destination_(std::move(destination)) {}

  void write(std::string_view bytes) override {
    disk_.check(DiskCall::printer, destination_);
    inner_->write(bytes);
  }
  void close() override { inner_->close(); }
  void abandon() override { inner_->abandon(); }

 private:
  std::unique_ptr<PrinterPort> inner_;
  const FaultyDisk& disk_;
  std::string destination_;
};

class FaultyOpenFile final : public OpenFile {
 public:
  FaultyOpenFile(std::unique_ptr<OpenFile> inner, const FaultyDisk& disk, std::string name)
      : inner_(std::move(inner)), disk_(disk), name_(std::move(name)) {}

  std::uint64_t size() override { return inner_->size(); }

  size_t read_at(std::uint64_t offset, char* buffer, size_t size) override {
    disk_.check(DiskCall::read, name_);
    return inner_->read_at(offset, buffer, size);
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    disk_.check(DiskCall::write, name_);
    size_t n = disk_.writable(bytes.size());
    inner_->write_at(offset, bytes.substr(0, n));
    if (n < bytes.size()) throw PlatformFault("disk full", name_);
  }

  void truncate(std::uint64_t size) override {
    disk_.check(DiskCall::truncate, name_);
    inner_->truncate(size);
  }

  void sync() override {
    disk_.check(DiskCall::sync, name_);
    inner_->sync();
  }

  bool reserve(std::uint64_t offset, std::uint64_t size) override {
    try {
      disk_.check(DiskCall::reserve, name_);
    } catch (const PlatformFault& fault) {
      // A file system that cannot keep room says so; only a full disk is a fault.
      if (fault.fault() == "disk full") throw;
      return false;
    }
    if (!disk_.has_room(size)) throw PlatformFault("disk full", name_);
    return inner_->reserve(offset, size);
  }

 private:
  std::unique_ptr<OpenFile> inner_;
  const FaultyDisk& disk_;
  std::string name_;
};

}  // namespace

void FaultyDisk::fail(DiskCall call, int error_number, int after, bool from_then_on) {
  failures_[call] = Failure{error_number, after, from_then_on};
}

int FaultyDisk::calls(DiskCall call) const {
  auto found = calls_.find(call);
  return found == calls_.end() ? 0 : found->second;
}

void FaultyDisk::check(DiskCall call, std::string_view name) const {
  ++calls_[call];
  auto found = failures_.find(call);
  if (found == failures_.end()) return;
  if (found->second.after > 0) {
    --found->second.after;
    return;
  }
  std::string fault = fault_of(call, found->second.error_number);
  if (!found->second.from_then_on) failures_.erase(found);
  throw PlatformFault(fault, std::string(name));
}

size_t FaultyDisk::writable(size_t size) const {
  size_t n = size;
  if (short_write_) {
    n = std::min(n, *short_write_);
    short_write_.reset();
  }
  if (space_left_) {
    n = static_cast<size_t>(std::min<std::uint64_t>(n, *space_left_));
    *space_left_ -= n;
  }
  return n;
}

FileKind FaultyDisk::kind(std::string_view name) const {
  check(DiskCall::kind, name);
  return inner_.kind(name);
}

std::optional<FileVersion> FaultyDisk::version(std::string_view name) const {
  check(DiskCall::kind, name);
  return inner_.version(name);
}

int FaultyDisk::reads_of(std::string_view name) const {
  auto found = reads_.find(name);
  return found == reads_.end() ? 0 : found->second;
}

std::unique_ptr<OpenFile> FaultyDisk::open(std::string_view name, OpenMode mode) const {
  check(DiskCall::open, name);
  if (mode == OpenMode::read) ++reads_[std::string(name)];
  std::unique_ptr<OpenFile> file = inner_.open(name, mode);
  if (mode == OpenMode::append) check(DiskCall::lock, name);
  return std::make_unique<FaultyOpenFile>(std::move(file), *this, std::string(name));
}

void FaultyDisk::replace_atomically(std::string_view name, std::string_view bytes,
                                    std::string_view mode_from) const {
  check(DiskCall::replace, name);
  check(DiskCall::write, name);
  if (writable(bytes.size()) < bytes.size()) throw PlatformFault("disk full", std::string(name));
  check(DiskCall::sync, name);
  inner_.replace_atomically(name, bytes, mode_from);
}

void FaultyDisk::sync_directory() const {
  check(DiskCall::sync_directory, "");
  inner_.sync_directory();
}

void FaultyDisk::create_new(std::string_view name, std::string_view bytes) const {
  check(DiskCall::create, name);
  check(DiskCall::write, name);
  if (writable(bytes.size()) < bytes.size()) throw PlatformFault("disk full", std::string(name));
  check(DiskCall::sync, name);
  inner_.create_new(name, bytes);
}

void FaultyDisk::create_directory(std::string_view name) const {
  check(DiskCall::create, name);
  inner_.create_directory(name);
}

std::unique_ptr<FileLock> FaultyDisk::lock_for_edit(std::string_view name) const {
  check(DiskCall::lock, name);
  return inner_.lock_for_edit(name);
}

std::vector<DirectoryEntry> FaultyDisk::list(std::string_view pattern) const {
  check(DiskCall::list, pattern);
  return inner_.list(pattern);
}

std::uint64_t FaultyDisk::free_bytes() const {
  check(DiskCall::free_space, "");
  return space_left_ ? *space_left_ : inner_.free_bytes();
}

std::unique_ptr<PrinterPort> FaultyDisk::open_printer(const std::string& destination,
                                                      std::chrono::milliseconds timeout) const {
  check(DiskCall::printer, destination);
  return std::make_unique<FaultyPrinterPort>(inner_.open_printer(destination, timeout), *this,
                                             destination);
}

}  // namespace console::testing
