#include "members/callsign_distance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace members {
namespace {

// A directory as a load leaves it: the members with their blank fill, then the end record.
MemberDirectory directory_of(const std::vector<std::string>& callsigns) {
  MemberDirectory directory;
  for (const auto& callsign : callsigns)
    directory.at(++directory.record_count) = {fit_to_width(callsign, 7), "NAME", "TOWN", "QQ"};
  directory.at(++directory.record_count) = {"ZZZZEND", "\x1a", "", ""};
  return directory;
}

// Every pair the operator is known to confuse: by ear, the letters ending in "ee" with each
// other, A-J-K, M-N, F-S, I-Y, G-J, Q-U, S-X, 5-9, O-0; in Morse, the closest pairs of the
// 1957 confusion study.
std::vector<std::pair<char, char>> confused_pairs() {
  std::vector<std::pair<char, char>> pairs;
  const std::string ee = "BCDEGPTVZ";
  for (size_t i = 0; i < ee.size(); ++i)
    for (size_t j = i + 1; j < ee.size(); ++j) pairs.emplace_back(ee[i], ee[j]);
  for (std::string pair : {"AJ", "AK", "JK", "MN", "FS", "IY", "GJ", "QU", "SX", "59", "O0",
                           "B6", "DK", "90", "BX", "JP", "CY", "GO", "H5", "67", "QZ", "78",
                           "V4", "12", "RW", "SH", "7Z", "23", "19", "BL", "89", "LZ", "6X"})
    pairs.emplace_back(pair[0], pair[1]);
  return pairs;
}

TEST(CallsignDistance, AConfusedPairCostsLessThanAnEditEitherWay) {
  for (auto [a, b] : confused_pairs()) {
    SCOPED_TRACE(std::string{a} + "-" + b);
    EXPECT_TRUE(often_confused(a, b));
    EXPECT_TRUE(often_confused(b, a));
    EXPECT_EQ(callsign_distance(std::string("K") + a + "XYZ", std::string("K") + b + "XYZ"),
              confused_substitution_cost);
    EXPECT_EQ(callsign_distance(std::string("K") + b + "XYZ", std::string("K") + a + "XYZ"),
              confused_substitution_cost);
  }
}

TEST(CallsignDistance, PairsOutsideTheTableCostAWholeEdit) {
  // Near in shape or on the keyboard, but not heard alike: each is an ordinary mistake.
  const std::vector<std::pair<char, char>> plain = {
      {'A', 'B'}, {'K', 'N'}, {'O', 'Q'}, {'S', '5'}, {'M', 'W'}, {'3', '8'}, {'L', '1'},
      {'A', 'E'}, {'S', 'Z'}, {'1', '7'}, {'U', 'V'}, {'W', 'V'}, {'X', 'Z'}, {'Y', 'I' + 1},
      {'a', 'A'}, {'/', '1'}, {'M', 'M' + 32},
  };
  for (auto [a, b] : plain) {
    SCOPED_TRACE(std::string{a} + "-" + b);
    EXPECT_FALSE(often_confused(a, b));
    EXPECT_EQ(callsign_distance(std::string("K") + a + "XYZ", std::string("K") + b + "XYZ"),
              edit_cost);
  }
  EXPECT_FALSE(often_confused('B', 'B'));
}

TEST(CallsignDistance, CountsEachKindOfEditInQuarterEdits) {
  constexpr int beyond = -1;  // more than two edits: only that it is above the limit counts
  struct Case {
    std::string typed, callsign;
    int distance;
  };
  const std::vector<Case> cases = {
      {"W1ABC", "W1ABC", 0},
      {"W1ACB", "W1ABC", 4},   // neighbours swapped
      {"1WABC", "W1ABC", 4},
      {"W1AC", "W1ABC", 4},    // a character missing
      {"W1ABCD", "W1ABC", 4},  // one extra
      {"M5XYZ", "N5XYZ", 3},   // M-N
      {"B5XYZ", "D9XYZ", 6},   // two confused pairs
      {"M5XYZ", "K5XYZ", 4},
      {"K5XZY", "N5XYZ", 8},   // a plain substitution and a swap
      {"W1ABC", "K1DBC", 8},
      {"W1ABC", "K1DBE", beyond},   // W-K, A-D, C-E: three places
      {"KT9PTV", "KE9CTP", beyond},  // T-E, P-C, V-P: three confused places are three
      {"W1", "W1ABC", beyond},
      {"W1ABC", "K5XBC", beyond},
      {"w1abc", "W1ABC", beyond},  // case counts: four plain substitutions
      {"", "ABC", beyond},
      {"ABC", "", beyond},
      {"W1", "W1ABCDE", beyond},
      {std::string(255, 'A'), "AAAAA", beyond},
      {"QQQQQQ", "W1ABC", beyond},
      {std::string(19, 'A') + "B", std::string(20, 'A'), 4},  // longer than any member
  };
  for (const auto& c : cases) {
    int distance = callsign_distance(c.typed, c.callsign);
    if (c.distance == beyond) {
      EXPECT_GT(distance, close_distance_limit) << c.typed << " to " << c.callsign;
    } else {
      EXPECT_EQ(distance, c.distance) << c.typed << " to " << c.callsign;
    }
  }
}

TEST(CloseCallsigns, NearestFirstThenInMemberFileOrder) {
  struct Case {
    std::vector<std::string> members;
    std::string typed;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // M-N is confused, M-K is not: N5XYZ first though K5XYZ stands before it in the file.
      {{"K5XYZ", "N5XYZ", "W1ABC"}, "M5XYZ", {"N5XYZ", "K5XYZ"}},
      // At the same distance, the member file's order.
      {{"W1ABD", "W1ABE", "W1ABB"}, "W1ABC", {"W1ABD", "W1ABE", "W1ABB"}},
      // Exactly two edits is offered; three places are not, though each is a confused pair.
      {{"K1DBE", "K1DBC"}, "W1ABC", {"K1DBC"}},
      {{"KE9CTP", "KT9PTB"}, "KT9PTV", {"KT9PTB"}},
      // Five at most; a member filed twice is offered once.
      {{"AAAAB", "AAAAC", "AAAAC", "AAAAD", "AAAAE", "AAAAF", "AAAAG"},
       "AAAAA",
       {"AAAAB", "AAAAC", "AAAAD", "AAAAE", "AAAAF"}},
      // Far calls and a typed text too short or too long for any member give nothing.
      {{"K5XYZ", "W9ZZ"}, "W1ABC", {}},
      {{"K5XYZ"}, "K5XYZABCD", {}},
      {{}, "K5XYZ", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(close_callsigns(directory_of(c.members), c.typed), c.expected) << c.typed;
  }
}

TEST(CloseCallsigns, ReadsNothingBehindTheEndRecord) {
  MemberDirectory directory = directory_of({"K5XYZ"});
  directory.at(++directory.record_count) = {"N5XYZ  ", "OLD", "", ""};
  EXPECT_EQ(close_callsigns(directory, "M5XYZ"), std::vector<std::string>{"K5XYZ"});
}

// The ranking kept across keys gives what a fresh ranking gives, whatever the keys did to
// the text: a character added or deleted, the text cleared, changed in the middle (a blank
// or quote before it), far too long; over members of confusable characters, one filed twice,
// one behind the end record.
TEST(CloseCallsignRanking, GivesWhatCloseCallsignsGivesAfterEveryKey) {
  const std::vector<std::string> callsigns = {"K5XYZ",  "N5XYZ", "W1ABC", "W1ABD", "K5XYZ",
                                              "KB2QRS", "W9ZZ",  "AB1CD", "N"};
  MemberDirectory directory = directory_of(callsigns);
  directory.at(++directory.record_count) = {"N5XYQ  ", "OLD", "", ""};
  CloseCallsignRanking ranking(directory);
  std::mt19937 random(13);
  auto any = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string characters = "KNMW159ABCDXYZQRS2 \"";
  std::string typed;
  for (int round = 0; round < 3000; ++round) {
    // A member's call with up to three slips: a neighbour swap, a wrong, missing or extra
    // character, and now and then typed much too long.
    std::string call = callsigns[any(callsigns.size())];
    for (size_t slips = any(4); slips > 0 && !call.empty(); --slips) {
      size_t at = any(call.size());
      switch (any(4)) {
        case 0:
          if (at + 1 < call.size()) std::swap(call[at], call[at + 1]);
          break;
        case 1:
          call[at] = characters[any(characters.size())];
          break;
        case 2:
          call.erase(at, 1);
          break;
        default:
          call.insert(at, 1, characters[any(characters.size())]);
      }
    }
    if (any(20) == 0) call += "QQQQQQQ";
    // Deleted back to what the two share (or cleared, or changed in the middle), then typed.
    switch (any(3)) {
      case 0:
        typed.clear();
        break;
      case 1:
        if (!typed.empty()) typed[any(typed.size())] = call[0];
        break;
      default:
        break;
    }
    while (!call.starts_with(typed)) {
      typed.pop_back();
      ASSERT_EQ(ranking.ranked(typed), close_callsigns(directory, typed)) << typed;
    }
    while (typed.size() < call.size()) {
      typed += call[typed.size()];
      ASSERT_EQ(ranking.ranked(typed), close_callsigns(directory, typed)) << typed;
    }
  }
}

TEST(TrimmedCallsign, DropsTheBlankFill) {
  EXPECT_EQ(trimmed_callsign("W9ZZ   "), "W9ZZ");
  EXPECT_EQ(trimmed_callsign(" W9 ZZ "), "W9 ZZ");
  EXPECT_EQ(trimmed_callsign("       "), "");
  EXPECT_EQ(trimmed_callsign("KA1ABCD"), "KA1ABCD");
}

}  // namespace
}  // namespace members
