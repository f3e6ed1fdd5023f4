#include "platform/testing/memory_disk.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/fatal_error.h"

namespace console::testing {

// The directory as it is and as a crash would leave it, and the count of the calls a crash
// can come at. Open files share it, so a crash stops them too.
struct MemoryDisk::State {
  std::map<std::string, std::shared_ptr<Node>> nodes;
  std::map<std::string, std::shared_ptr<Node>> durable;  // the names as last synced
  bool read_only = false;
  std::uint64_t free_bytes = 64u << 20;
  int syncs = 0;
  long calls = 0;
  long crash_at = 0;
  Crash crash = Crash::power_cut;
  bool stopped = false;

  void require_running() const {
    if (stopped) throw DiskCrashed{};
  }
  // A call that changes the disk or makes it durable: the crash comes instead when it is due.
  void change() {
    require_running();
    if (++calls != crash_at) return;
    stopped = true;
    for (auto& entry : nodes) entry.second->locked = false;
    if (crash == Crash::program_killed) throw DiskCrashed{};
    for (auto& [name, kept] : durable) {
      kept->bytes = kept->synced;
      kept->changed_from = std::string::npos;
    }
    nodes = durable;
    throw DiskCrashed{};
  }
  void sync_names() {
    change();
    durable = nodes;
    ++syncs;
  }
};

namespace {

constexpr const char* in_use = "in use by another copy of the program";

using Node = MemoryDisk::Node;

bool may_write(const Node& node) { return (node.mode & 0222) != 0; }

void require_regular(const Node& node, const std::string& name) {
  if (node.kind == FileKind::regular) return;
  throw PlatformFault(node.kind == FileKind::directory ? "is a directory" : "not a regular file",
                      name);
}

// Holds the file's lock, when it took one, until it is dropped.
class HeldLock {
 public:
  explicit HeldLock(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  ~HeldLock() {
    if (node_) node_->locked = false;
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  std::shared_ptr<Node> node_;
};

class MemoryFileLock final : public FileLock {
 public:
  explicit MemoryFileLock(std::shared_ptr<Node> node) : lock_(std::move(node)) {}

 private:
  HeldLock lock_;
};

class MemoryOpenFile final : public OpenFile {
 public:
  MemoryOpenFile(std::shared_ptr<Node> node, std::string name, bool writable, bool locked,
                 std::shared_ptr<MemoryDisk::State> state)
      : node_(node),
        name_(std::move(name)),
        writable_(writable),
        lock_(locked ? node : nullptr),
        state_(std::move(state)) {}

  std::uint64_t size() override {
    state_->require_running();
    return node_->bytes.size();
  }

  size_t read_at(std::uint64_t offset, char* buffer, size_t size) override {
    state_->require_running();
    if (offset >= node_->bytes.size()) return 0;
    size_t n = std::min<std::uint64_t>(size, node_->bytes.size() - offset);
    node_->bytes.copy(buffer, n, offset);
    return n;
  }

  void write_at(std::uint64_t offset, std::string_view bytes) override {
    if (!writable_) throw PlatformFault("device I/O error", name_);
    state_->change();
    node_->change_from(offset);
    if (node_->bytes.size() < offset + bytes.size()) node_->bytes.resize(offset + bytes.size());
    node_->bytes.replace(offset, bytes.size(), bytes);
  }

  void truncate(std::uint64_t size) override {
    if (!writable_) throw PlatformFault("device I/O error", name_);
    state_->change();
    node_->change_from(size);
    node_->bytes.resize(size);
  }

  void sync() override {
    state_->change();
    node_->sync();
    ++state_->syncs;
  }
  bool reserve(std::uint64_t, std::uint64_t) override {
    state_->require_running();
    return true;
  }

 private:
  std::shared_ptr<Node> node_;
  std::string name_;
  bool writable_;
  HeldLock lock_;
  std::shared_ptr<MemoryDisk::State> state_;
};

}  // namespace

MemoryDisk::MemoryDisk() : state_(std::make_shared<State>()) {}

std::shared_ptr<Node> MemoryDisk::node(std::string_view name) const {
  state_->require_running();
  if (!is_safe_file_name(name)) throw PlatformFault("bad file name", std::string(name));
  auto found = state_->nodes.find(std::string(name));
  return found == state_->nodes.end() ? nullptr : found->second;
}

void MemoryDisk::require_writable_directory() const {
  if (state_->read_only) throw PlatformFault("read-only", directory_label);
}

FileKind MemoryDisk::kind(std::string_view name) const {
  std::shared_ptr<Node> found = node(name);
  return found ? found->kind : FileKind::missing;
}

std::optional<FileVersion> MemoryDisk::version(std::string_view name) const {
  std::shared_ptr<Node> found = node(name);
  if (!found || found->kind != FileKind::regular) return std::nullopt;
  return FileVersion{found->bytes.size(),
                   static_cast<std::int64_t>(std::hash<std::string>{}(found->bytes))};
}

std::unique_ptr<OpenFile> MemoryDisk::open(std::string_view name, OpenMode mode) const {
  std::string label(name);
  std::shared_ptr<Node> found = node(name);
  if (mode == OpenMode::device) {
    if (!found) throw PlatformFault("file not found", label);
    if (found->kind == FileKind::directory) throw PlatformFault("is a directory", label);
    if (found->kind == FileKind::regular) throw PlatformFault("not a device", label);
    return std::make_unique<MemoryOpenFile>(found, label, true, false, state_);
  }
  if (!found) {
    if (mode == OpenMode::read) throw PlatformFault("file not found", label);
    require_writable_directory();
    state_->change();
    // The new name is durable only once the directory is synced.
    found = std::make_shared<Node>();
    state_->nodes[label] = found;
  }
  require_regular(*found, label);
  if (mode != OpenMode::read && !may_write(*found)) throw PlatformFault("read-only", label);
  bool locks = mode == OpenMode::append;
  if (locks) {
    if (found->locked) throw PlatformFault(in_use, label);
    found->locked = true;
  }
  return std::make_unique<MemoryOpenFile>(found, label, mode != OpenMode::read, locks, state_);
}

void MemoryDisk::replace_atomically(std::string_view name, std::string_view bytes,
                                    std::string_view mode_from) const {
  std::string label(name);
  std::shared_ptr<Node> old = node(name);
  if (old) {
    require_regular(*old, label);
    if (!may_write(*old)) throw PlatformFault("read-only", label);
  }
  require_writable_directory();
  // A new file under the name, as a rename puts one there: what had the old one open keeps it.
  auto fresh = std::make_shared<Node>();
  if (old) {
    fresh->mode = old->mode;
  } else if (std::shared_ptr<Node> model = mode_from.empty() ? nullptr : node(mode_from)) {
    fresh->mode = model->mode;
  }
  state_->change();  // the new copy written
  fresh->bytes = std::string(bytes);
  state_->change();  // and synced
  fresh->synced = fresh->bytes;
  state_->change();  // renamed over the old one
  state_->nodes[label] = fresh;
  state_->sync_names();
}

void MemoryDisk::create_new(std::string_view name, std::string_view bytes) const {
  std::string label(name);
  if (node(name)) throw PlatformFault("file exists", label);
  require_writable_directory();
  auto fresh = std::make_shared<Node>();
  state_->change();  // the unique copy written
  fresh->bytes = std::string(bytes);
  state_->change();  // and synced
  fresh->synced = fresh->bytes;
  state_->change();  // linked under the name
  state_->nodes[label] = fresh;
  state_->sync_names();
}

void MemoryDisk::create_directory(std::string_view name) const {
  std::string label(name);
  if (std::shared_ptr<Node> found = node(name)) {
    if (found->kind == FileKind::directory) return;
    throw PlatformFault("not a directory", label);
  }
  require_writable_directory();
  auto fresh = std::make_shared<Node>();
  fresh->kind = FileKind::directory;
  state_->change();
  state_->nodes[label] = fresh;
  state_->sync_names();
}

void MemoryDisk::sync_directory() const { state_->sync_names(); }

std::unique_ptr<FileLock> MemoryDisk::lock_for_edit(std::string_view name) const {
  std::string label(name);
  std::shared_ptr<Node> found = node(name);
  if (!found) return nullptr;
  require_regular(*found, label);
  if (!may_write(*found)) throw PlatformFault("read-only", label);
  if (found->locked) throw PlatformFault(in_use, label);
  require_writable_directory();
  found->locked = true;
  return std::make_unique<MemoryFileLock>(found);
}

std::vector<DirectoryEntry> MemoryDisk::list(std::string_view pattern) const {
  state_->require_running();
  std::vector<DirectoryEntry> entries;
  for (const auto& [name, found] : state_->nodes) {
    if (matches_pattern(name, pattern))
      entries.push_back({name, found->kind == FileKind::directory});
  }
  return entries;  // the map keeps them sorted
}

std::uint64_t MemoryDisk::free_bytes() const {
  state_->require_running();
  return state_->free_bytes;
}

void MemoryDisk::put(const std::string& name, std::shared_ptr<Node> fresh) {
  fresh->synced = fresh->bytes;
  state_->nodes[name] = fresh;
  state_->durable[name] = fresh;
}

void MemoryDisk::write(const std::string& name, std::string_view bytes) {
  auto fresh = std::make_shared<Node>();
  fresh->bytes = std::string(bytes);
  put(name, fresh);
}

namespace {

// Shares the files of the disk it was copied from.
class MemoryPrinterPort final : public PrinterPort {
 public:
  MemoryPrinterPort(MemoryDisk disk, std::string name)
      : disk_(std::move(disk)), name_(std::move(name)) {
    disk_.append(name_, "");
  }
  void write(std::string_view bytes) override { disk_.append(name_, bytes); }
  void close() override {}
  void abandon() override {}

 private:
  MemoryDisk disk_;
  std::string name_;
};

}  // namespace

std::unique_ptr<PrinterPort> MemoryDisk::open_printer(const std::string& destination,
                                                      std::chrono::milliseconds) const {
  return std::make_unique<MemoryPrinterPort>(*this, destination);
}

void MemoryDisk::append(const std::string& name, std::string_view bytes) {
  auto found = state_->nodes.find(name);
  if (found == state_->nodes.end() || found->second->kind != FileKind::regular) {
    write(name, bytes);
    return;
  }
  Node& file = *found->second;
  file.change_from(file.bytes.size());
  file.bytes.append(bytes);
  file.sync();
}

std::string MemoryDisk::read(const std::string& name) const {
  auto found = state_->nodes.find(name);
  if (found == state_->nodes.end() || found->second->kind != FileKind::regular) return "";
  return found->second->bytes;
}

void MemoryDisk::make_directory(const std::string& name) {
  auto fresh = std::make_shared<Node>();
  fresh->kind = FileKind::directory;
  put(name, fresh);
}

void MemoryDisk::make_device(const std::string& name) {
  auto fresh = std::make_shared<Node>();
  fresh->kind = FileKind::other;
  put(name, fresh);
}

void MemoryDisk::remove(const std::string& name) {
  state_->nodes.erase(name);
  state_->durable.erase(name);
}

void MemoryDisk::set_mode(const std::string& name, mode_t mode) {
  auto found = state_->nodes.find(name);
  if (found != state_->nodes.end()) found->second->mode = mode;
}

mode_t MemoryDisk::mode(const std::string& name) const {
  auto found = state_->nodes.find(name);
  return found == state_->nodes.end() ? 0 : found->second->mode;
}

void MemoryDisk::set_read_only(bool read_only) { state_->read_only = read_only; }
void MemoryDisk::set_free_bytes(std::uint64_t bytes) { state_->free_bytes = bytes; }

std::vector<std::string> MemoryDisk::names() const {
  std::vector<std::string> all;
  for (const auto& entry : state_->nodes) all.push_back(entry.first);
  return all;
}

int MemoryDisk::syncs() const { return state_->syncs; }

void MemoryDisk::crash_at(long call, Crash crash) {
  state_->crash_at = call;
  state_->crash = crash;
}
long MemoryDisk::crash_points() const { return state_->calls; }
bool MemoryDisk::crashed() const { return state_->stopped; }

}  // namespace console::testing
