#include "printer/testing/memory_printer.h"

#include <memory>
#include <string>
#include <utility>

namespace console::testing {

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
  return [&disk](const std::string& destination) {
    return std::make_unique<MemoryPrinterPort>(disk, destination);
  };
}

}  // namespace console::testing
