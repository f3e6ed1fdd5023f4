#include "members/callsign_distance.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace members {
namespace {

// The characters an operator takes one for another; within each group every pair counts.
// By ear (phonetics not used or not heard): the letters whose names end in "ee" (B C D E G
// P T V Z), those ending in "ay" (A J K), M and N, F and S, I and Y, G and J, Q and U, S and
// X, 5 and 9, the letter O and the digit 0 (said "oh"). In Morse: the closest pairs of
// Rothkopf's confusion study of 36 Morse signals (Journal of Experimental Psychology 53,
// 1957): B-6, D-K, 9-0, B-X, J-P, C-Y, G-O, H-5, 6-7, Q-Z, 7-8, V-4, 1-2, R-W, S-H, 7-Z, 2-3,
// 1-9, B-L, 8-9, L-Z, 6-X. Pairs further down the study (S-5 among them) are not confused
// more often than ordinary mistakes are made.
constexpr std::string_view confusion_groups[] = {
    "BCDEGPTVZ", "AJK", "MN", "FS", "IY", "GJ", "QU", "SX", "59", "O0",     // by ear
    "B6", "DK", "90", "BX", "JP", "CY", "GO", "H5", "67", "QZ", "78", "V4",  // in Morse
    "12", "RW", "SH", "7Z", "23", "19", "BL", "89", "LZ", "6X",
};

constexpr int alphabet_size = 36;  // A to Z, then 0 to 9
constexpr std::uint8_t not_confusable = alphabet_size;  // any other byte: no bit, no mask

constexpr std::uint8_t index_of(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A');
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(26 + (c - '0'));
  return not_confusable;
}

// Looked up once per character compared, so both are tables.
constexpr std::array<std::uint8_t, 256> make_index_table() {
  std::array<std::uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = index_of(static_cast<char>(byte));
  return table;
}

using ConfusionTable = std::array<std::uint64_t, alphabet_size + 1>;

constexpr ConfusionTable make_confusion_table() {
  ConfusionTable table{};
  for (std::string_view group : confusion_groups) {
    for (char a : group) {
      for (char b : group) {
        if (a != b) table[index_of(a)] |= std::uint64_t{1} << index_of(b);
      }
    }
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> index_table = make_index_table();
constexpr ConfusionTable confusion_table = make_confusion_table();

bool confused(char a, char b) {
  std::uint64_t mask = confusion_table[index_table[static_cast<std::uint8_t>(a)]];
  return (mask >> index_table[static_cast<std::uint8_t>(b)] & 1) != 0;
}

// Row i of the distance of the typed text's first i characters to the callsign, from the
// rows before it (i >= 1; the row before the one before is used from i >= 2); gives the
// row's least cell. The typed character's confusions are looked up once for the row.
int distance_row(std::string_view typed, size_t i, std::string_view callsign, const int* before,
                  const int* last, int* row) {
  const char typed_now = typed[i - 1];
  const char typed_before = i > 1 ? typed[i - 2] : '\0';
  const bool may_swap = i > 1 && typed_now != typed_before;
  const std::uint64_t confusions =
      confusion_table[index_table[static_cast<std::uint8_t>(typed_now)]];
  int left = static_cast<int>(i) * edit_cost;
  int least = left;
  row[0] = left;
  for (size_t j = 1; j <= callsign.size(); ++j) {
    const char c = callsign[j - 1];
    int substitution = typed_now == c ? 0
                       : (confusions >> index_table[static_cast<std::uint8_t>(c)] & 1) != 0
                           ? confused_substitution_cost
                           : edit_cost;
    int best = std::min(std::min(last[j], left) + edit_cost, last[j - 1] + substitution);
    if (may_swap && j > 1 && typed_now == callsign[j - 2] && typed_before == c)
      best = std::min(best, before[j - 2] + edit_cost);
    row[j] = best;
    left = best;
    least = std::min(least, best);
  }
  return least;
}

// The restricted edit distance with swaps of neighbours, over three rolling rows of
// callsign.size() + 1 cells each. Once two rows in a row lie wholly beyond the limit, no
// later cell can come back within it, and the comparison stops there.
int weighted_distance(std::string_view a, std::string_view b, std::span<int> before,
                      std::span<int> last, std::span<int> row) {
  for (size_t j = 0; j <= b.size(); ++j) last[j] = static_cast<int>(j) * edit_cost;
  int last_least = 0;
  for (size_t i = 1; i <= a.size(); ++i) {
    int least = distance_row(a, i, b, before.data(), last.data(), row.data());
    if (least > close_distance_limit && last_least > close_distance_limit) return least;
    last_least = least;
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

}  // namespace

bool often_confused(char a, char b) { return confused(a, b); }

int callsign_distance(std::string_view typed, std::string_view callsign) {
  int length_gap = static_cast<int>(typed.size()) - static_cast<int>(callsign.size());
  if (std::abs(length_gap) * edit_cost > close_distance_limit) return std::abs(length_gap) * edit_cost;
  // Member callsigns are 7 characters at most, so the rows nearly always fit on the stack.
  constexpr size_t small = 16;
  if (callsign.size() < small) {
    std::array<int, small> before{}, last{}, row{};
    return weighted_distance(typed, callsign, before, last, row);
  }
  std::vector<int> rows(3 * (callsign.size() + 1));
  std::span<int> all(rows);
  size_t width = callsign.size() + 1;
  return weighted_distance(typed, callsign, all.subspan(0, width), all.subspan(width, width),
                           all.subspan(2 * width, width));
}

std::string_view trimmed_callsign(std::string_view callsign) {
  size_t first = callsign.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = callsign.find_last_not_of(' ');
  return callsign.substr(first, last - first + 1);
}

std::vector<std::string> close_callsigns(const MemberDirectory& directory,
                                         std::string_view typed) {
  struct Candidate {
    int distance;
    int slot;
    std::string_view callsign;
  };
  std::vector<Candidate> candidates;
  for (int n = 1; n <= directory.record_count; ++n) {
    const MemberRecord& member = directory.at(n);
    if (is_end_record(member)) break;
    std::string_view callsign = trimmed_callsign(member.callsign);
    int distance = callsign_distance(typed, callsign);
    if (distance > close_distance_limit) continue;
    bool seen = std::any_of(candidates.begin(), candidates.end(),
                            [&](const Candidate& c) { return c.callsign == callsign; });
    if (!seen) candidates.push_back({distance, n, callsign});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });
  std::vector<std::string> ranked;
  for (size_t i = 0; i < candidates.size() && i < close_callsign_count; ++i)
    ranked.emplace_back(candidates[i].callsign);
  return ranked;
}

}  // namespace members

namespace members {

CloseCallsignRanking::CloseCallsignRanking(const MemberDirectory& directory) {
  members_.reserve(static_cast<size_t>(std::max(directory.record_count, 0)));
  for (int n = 1; n <= directory.record_count; ++n) {
    const MemberRecord& member = directory.at(n);
    if (is_end_record(member)) break;
    std::string_view callsign = trimmed_callsign(member.callsign);
    bool seen = std::any_of(members_.begin(), members_.end(),
                            [&](const Member& m) { return m.callsign == callsign; });
    if (seen) continue;
    members_.push_back({callsign, row_size_});
    row_size_ += callsign.size() + 1;
    longest_ = std::max(longest_, callsign.size());
  }
  rows_.resize(row_size_);
  for (const Member& m : members_)
    for (size_t j = 0; j <= m.callsign.size(); ++j)
      rows_[m.offset + j] = static_cast<int>(j) * edit_cost;
}

std::vector<std::string> CloseCallsignRanking::ranked(std::string_view typed) {
  // A text longer than every callsign by more than two is two edits from none of them.
  if (members_.empty() || typed.size() > longest_ + close_distance_limit / edit_cost) return {};
  size_t kept = 0;
  while (kept < typed_.size() && kept < typed.size() && typed_[kept] == typed[kept]) ++kept;
  rows_.resize(row_size_ * (typed.size() + 1));
  for (size_t i = kept + 1; i <= typed.size(); ++i) {
    const int* before = i >= 2 ? &rows_[(i - 2) * row_size_] : nullptr;
    const int* last = &rows_[(i - 1) * row_size_];
    int* row = &rows_[i * row_size_];
    for (const Member& m : members_) {
      distance_row(typed, i, m.callsign, before ? before + m.offset : nullptr, last + m.offset,
                   row + m.offset);
    }
  }
  typed_ = typed;
  // Nearest first, members at the same distance in member-file order.
  const int* row = &rows_[typed.size() * row_size_];
  std::vector<std::string> ranked;
  for (int distance = 0; distance <= close_distance_limit; ++distance) {
    for (const Member& m : members_) {
      if (ranked.size() == close_callsign_count) return ranked;
      if (row[m.offset + m.callsign.size()] == distance) ranked.emplace_back(m.callsign);
    }
  }
  return ranked;
}

}  // namespace members
