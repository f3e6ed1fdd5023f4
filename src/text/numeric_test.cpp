#include "text/numeric.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace console {
namespace {

TEST(NumericValue, DecimalNumbers) {
  struct Case {
    std::string text;
    double expected;
  };
  const std::vector<Case> cases = {
      {"7", 7},
      {"  12", 12},
      {"\t 3", 3},
      {"+5", 5},
      {"-3", -3},
      {"-3.75", -3.75},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"007", 7},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d3", 1000},
      {"2.5E+2", 250},
      {"25E-1", 2.5},
      {"1D-2", 0.01},
      {"1E10", 1e10},
      // Reading stops at the first character that does not fit.
      {"12ABC", 12},
      {"12 34", 12},
      {"1,5", 1},
      {"1.2.3", 1.2},
      {"3-4", 3},
      {"1E", 1},
      {"1E+", 1},
      {"1EX", 1},
      {"1E5.5", 1e5},
      {"4 E2", 4},
      // Text that does not begin with a number reads as 0.
      {"", 0},
      {"   ", 0},
      {"ABC", 0},
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"-.", 0},
      {"E5", 0},
      {"X12", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(numeric_value(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(NumericValue, AmpersandWholeNumbers) {
  struct Case {
    std::string text;
    double expected;
  };
  const std::vector<Case> cases = {
      {"&H1F", 31},
      {"&hff", 255},
      {"&HfF", 255},
      {"&H7FFF", 32767},
      {"&O17", 15},
      {"&o17", 15},
      {"&Q17", 15},
      {"&q17", 15},
      {"&17", 15},
      {"&B101", 5},
      {"&b11", 3},
      {" &H10", 16},
      // Each base stops at its first digit that does not belong.
      {"&H1G", 1},
      {"&18", 1},
      {"&O9", 0},
      {"&B102", 2},
      {"&H", 0},
      {"&", 0},
      {"&X12", 0},
      {"&H-1", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(numeric_value(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    double expected;
  };
  const std::vector<Case> cases = {
      {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},   {1.5, 2},
      {14.5, 14}, {15.5, 16}, {2.4, 2},   {2.6, 3},   {-2.6, -3}, {7, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_half_even(c.value), c.expected) << "value " << c.value;
  }
}

TEST(RoundHalfEven, DoesNotDependOnTheRoundingModeInForce) {
  int saved = std::fegetround();
  std::fesetround(FE_UPWARD);
  double rounded = round_half_even(2.5);
  int mode_after = std::fegetround();
  std::fesetround(saved);
  EXPECT_EQ(rounded, 2);
  EXPECT_EQ(mode_after, FE_UPWARD);
}

TEST(WholeNumberIn, RoundsThenChecksTheRange) {
  struct Case {
    double value;
    int low, high;
    std::optional<int> expected;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {10.4, 1, 10, 10},
      {10.5, 1, 10, 10},  // the half goes down to the even 10
      {10.6, 1, 10, std::nullopt},
      {11.5, 1, 12, 12},
      {0.5, 1, 10, std::nullopt},  // rounds to 0
      {1.5, 1, 10, 2},
      {-1, 0, 31, std::nullopt},
      {1e10, 0, 31, std::nullopt},
      {-1e10, 0, 31, std::nullopt},
      {infinity, 0, 31, std::nullopt},
      {std::nan(""), 0, 31, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(whole_number_in(c.value, c.low, c.high), c.expected)
        << "value " << c.value << " in [" << c.low << ", " << c.high << "]";
  }
}

TEST(ToInt16, SignedSixteenBitRangeAfterRounding) {
  struct Case {
    double value;
    std::optional<std::int16_t> expected;
  };
  const std::vector<Case> cases = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.5, 0},
      {-0.5, 0},
      {14.5, 14},
      {32767, 32767},
      {32767.4, 32767},
      {32767.5, std::nullopt},  // rounds to the even 32768
      {-32768, -32768},
      {-32768.5, -32768},  // rounds to the even -32768
      {-32768.6, std::nullopt},
      {1e10, std::nullopt},
      {-1e10, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_int16(c.value), c.expected) << "value " << c.value;
  }
}

TEST(BeginsWithNumber, WhatANumberItemMayStartWith) {
  struct Case {
    std::string text;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"14", true}, {"  -3", true}, {"+1", true},    {".5", true},  {"&H1F", true},
      {"&", true},  {"1E5", true},  {"12ABC", true}, {"", false},   {"   ", false},
      {"-", false}, {".", false},   {"ABC", false},  {"E5", false}, {"\"14\"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(begins_with_number(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace console
