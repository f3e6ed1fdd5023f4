// A table of fixed capacity numbered from 1, as the net's roster and traffic lists are:
// items are appended in order and never removed; a full table refuses the next item.
#pragma once
#include <array>
#include <cstddef>
#include <utility>

namespace netlog {

template <typename T, std::size_t Capacity>
class FixedTable {
 public:
  static constexpr int capacity = static_cast<int>(Capacity);

  int count() const { return count_; }
  bool full() const { return count_ == capacity; }
  // Appends the item as number count() + 1; false (nothing stored) when the table is full.
  template <class Item>
  bool append(Item&& item) {
    if (full()) return false;
    slots_[count_++] = std::forward<Item>(item);
    return true;
  }
  // Empties the table. The slots keep what they held until items are appended over them, so
  // that a table filled again keeps its room.
  void clear() { count_ = 0; }
  T& at(int n) { return slots_[n - 1]; }
  const T& at(int n) const { return slots_[n - 1]; }

  friend bool operator==(const FixedTable& a, const FixedTable& b) {
    if (a.count_ != b.count_) return false;
    for (int i = 0; i < a.count_; ++i)
      if (!(a.slots_[i] == b.slots_[i])) return false;
    return true;
  }

 private:
  std::array<T, Capacity> slots_{};
  int count_ = 0;
};

}  // namespace netlog
