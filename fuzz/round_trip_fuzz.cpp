// The round trips of a net made from the input's bytes: the bytes choose the events, each one
// the screens could have made; written to the journal and to the log and read back, and
// replayed, they must give the same net.
#include "fuzz/fuzz_support.h"
#include "netlog/testing/random_net.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool fill = (data[0] & 1) != 0;
  const int events = data[1] + (fill ? 60 : 0);
  netlog::testing::ByteChoices choices(data + 2, size - 2);
  netlog::testing::RandomNet net = netlog::testing::NetMaker(choices, fill).make(events);
  if (std::optional<std::string> fault = netlog::testing::journal_round_trip(net)) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    fuzz::require(false, "the journal gives the net back");
  }
  if (std::optional<std::string> fault = netlog::testing::log_round_trip(net)) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    fuzz::require(false, "the log gives the net back");
  }
  return 0;
}
