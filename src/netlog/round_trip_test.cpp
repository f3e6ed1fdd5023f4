// The round trips of random nets: written to the journal and read back, written to the log and
// read back by the log reader, and replayed, each gives the same net. A fixed set of seeds, so
// that a failure names the seed that shows it.
#include <gtest/gtest.h>

#include <array>
#include <variant>

#include "netlog/testing/random_net.h"

namespace netlog::testing {
namespace {

struct Shape {
  const char* name;
  bool fill;  // the roster and the lists filled to their last slot first
  int events;
  unsigned seeds;
};

constexpr Shape shapes[] = {
    {"short nets", false, 12, 300},
    {"long nets", false, 150, 100},
    {"full roster and lists", true, 220, 40},
};

TEST(RoundTrip, RandomNetsReadBackFromTheJournalAndTheLogAsTheyWereWritten) {
  for (const Shape& shape : shapes) {
    for (unsigned seed = 1; seed <= shape.seeds; ++seed) {
      SeededChoices choices(seed);
      RandomNet net = NetMaker(choices, shape.fill).make(shape.events);
      SCOPED_TRACE(std::string(shape.name) + ", seed " + std::to_string(seed));
      EXPECT_EQ(journal_round_trip(net), std::nullopt);
      EXPECT_EQ(log_round_trip(net), std::nullopt);
    }
  }
}

// The generator reaches the edges the round trips are meant for.
TEST(RoundTrip, TheRandomNetsReachEveryKindAndTheEdges) {
  std::array<bool, std::variant_size_v<Event>> kinds{};
  bool full_roster = false, full_lists = false, longest_text = false, high_byte = false;
  for (const Shape& shape : shapes) {
    for (unsigned seed = 1; seed <= shape.seeds; ++seed) {
      SeededChoices choices(seed);
      RandomNet net = NetMaker(choices, shape.fill).make(shape.events);
      for (const Event& event : net.events) {
        kinds[event.index()] = true;
        if (const auto* c = std::get_if<Comment>(&event)) {
          longest_text |= c->text.size() == console::max_line_length;
          high_byte |= c->text.find('\xff') != std::string::npos;
        }
      }
      full_roster |= net.state.roster.full();
      full_lists |= net.state.priority_list.full() && net.state.routine_list.full() &&
                    net.state.contacts_list.full();
    }
  }
  for (std::size_t kind = 0; kind < kinds.size(); ++kind)
    EXPECT_TRUE(kinds[kind]) << event_kind_names[kind];
  EXPECT_TRUE(full_roster);
  EXPECT_TRUE(full_lists);
  EXPECT_TRUE(longest_text);
  EXPECT_TRUE(high_byte);
}

}  // namespace
}  // namespace netlog::testing
