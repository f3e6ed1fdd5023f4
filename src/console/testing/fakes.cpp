/*
 * Plays back scripted keys, gives tests a scratch directory on the host and prints to a disk in
 * memory. Keys and timeouts share one queue, in which an empty entry is a timeout. A running count
 * of the entries taken decides when the scheduled actions fall due, so both waits run those
 * actions before they look at the queue.
 */
#include "console/testing/fakes.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace console::testing {

void ScriptedKeyboard::type(std::string_view text) {
  for (char c : text) keys_.push_back(Key::byte(static_cast<std::uint8_t>(c)));
}

void ScriptedKeyboard::idle(int timeouts) {
  for (int i = 0; i < timeouts; ++i) keys_.push_back(std::nullopt);
}

void ScriptedKeyboard::run_due_actions() {
  // The entry is erased before its action runs, so an action that throws or waits for a key itself
  // is not run a second time.
  for (auto due = actions_.begin(); due != actions_.end() && due->first <= given_;) {
    std::function<void()> action = std::move(due->second);
    due = actions_.erase(due);
    action();
  }
}

// Passes over timeouts, as this wait has none: after idle(2) and one typed key it drops two
// entries, running the actions due after each, and returns the key with three more counted.
Key ScriptedKeyboard::wait_key() {
  run_due_actions();
  while (!keys_.empty() && !keys_.front()) {
    keys_.pop_front();
    ++given_;
    run_due_actions();
  }
  // Tested only after the actions have run, since an action may type more keys.
  if (keys_.empty()) throw KeysExhausted();
  Key key = *keys_.front();
  keys_.pop_front();
  ++given_;
  return key;
}

std::optional<Key> ScriptedKeyboard::wait_key_for(std::chrono::milliseconds timeout) {
  run_due_actions();
  timeouts_asked.push_back(timeout);
  if (keys_.empty()) throw KeysExhausted();
  std::optional<Key> key = keys_.front();
  keys_.pop_front();
  ++given_;
  if (!key && on_timeout) on_timeout();
  return key;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallynet-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so pattern then holds the name of the created directory.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // With an error code remove_all reports failure without throwing filesystem errors out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TemporaryDirectory::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TemporaryDirectory::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

class MemoryPrinterPort final : public PrinterPort {
 public:
  MemoryPrinterPort(MemoryDisk& disk, std::string name) : disk_(disk), name_(std::move(name)) {
    disk_.append(name_, "");
  }
  void write(std::string_view bytes) override { disk_.append(name_, bytes); }
  void close() override {}
  void abandon() override {}

 private:
  MemoryDisk& disk_;
  std::string name_;
};

}  // namespace

Printer::PortOpener memory_printer(MemoryDisk& disk) {
  // The disk is captured by reference and must outlive the opener and its ports.
  return [&disk](const std::string& destination) {
    return std::make_unique<MemoryPrinterPort>(disk, destination);
  };
}

bool TemporaryDirectory::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

}  // namespace console::testing
