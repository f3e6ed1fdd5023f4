// How far a typed callsign is from a member's, counted as the operator's likely mistakes: a
// wrong character, a missing or an extra one, two neighbours swapped; a wrong character
// that is often confused with the right one, by ear or in Morse, counts three quarters. The
// member calls a misheard callsign was most likely meant to be are ranked by it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "members/member_directory.h"

namespace members {

// Distances are counted in quarter edits: one ordinary edit costs 4, a confused substitution
// 3, so that confused mistakes rank first and yet three of them (9) are never as near as two
// edits of any kind.
inline constexpr int edit_cost = 4;
inline constexpr int confused_substitution_cost = 3;
// A member is offered as close when it is at most two edits away, whatever their kind.
inline constexpr int close_distance_limit = 2 * edit_cost;
static_assert(3 * confused_substitution_cost > close_distance_limit);
inline constexpr size_t close_callsign_count = 5;

// True when the two characters are a pair the operator often takes one for the other.
bool often_confused(char a, char b);

// The weighted edit distance between two texts, in quarter edits, exact up to
// close_distance_limit: texts farther apart (lengths too far apart, or every way through
// beyond the limit) come out as some value above it without being compared in full.
int callsign_distance(std::string_view typed, std::string_view callsign);

// The callsign of a member record without its blank fill (and any leading blanks).
std::string_view trimmed_callsign(std::string_view callsign);

// Up to five member callsigns (blanks trimmed, each once) at most close_distance_limit from
// the typed text, nearest first; members at the same distance in member-file order.
std::vector<std::string> close_callsigns(const MemberDirectory& directory,
                                         std::string_view typed);

// close_callsigns for a text typed one key at a time, over a directory that does not change
// while it is kept (it holds views of the directory's callsigns): the distances' rows worked
// out for the text before are kept, so a key that adds a character works out one more row
// for each member, and one that deletes works out none.
class CloseCallsignRanking {
 public:
  explicit CloseCallsignRanking(const MemberDirectory& directory);
  // What close_callsigns(directory, typed) gives.
  std::vector<std::string> ranked(std::string_view typed);

 private:
  struct Member {
    std::string_view callsign;
    size_t offset;  // where the member's cells (callsign size + 1) stand in each row
  };

  std::vector<Member> members_;  // each callsign once, in member-file order
  size_t row_size_ = 0;          // the cells of one row of every member
  std::vector<int> rows_;        // row i (the first i characters typed) at i * row_size_
  std::string typed_;            // the text the rows kept are for
  size_t longest_ = 0;           // the longest callsign's size
};

}  // namespace members
