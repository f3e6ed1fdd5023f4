// A channel that compares what a writer prints with the bytes it should print, as it prints
// them: a record or a net's lines are checked without writing their text anywhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/print_channel.h"

namespace netlog {

class CheckChannel final : public console::ByteChannel {
 public:
  // Where the bytes to compare with come from when those given run out (a file read on as
  // the writer outruns it): the bytes from their start, at least `need` of them where there
  // are so many, all there are otherwise. The bytes given before need not stay where they were.
  class Source {
   public:
    virtual std::string_view bytes_to(std::size_t need) = 0;

   protected:
    ~Source() = default;
  };

  CheckChannel() : ByteChannel(0) {}
  void restart(std::string_view expected, Source* more = nullptr) {
    expected_ = expected;
    more_ = more;
    at_ = 0;
    beyond_ = 0;
    same_ = true;
    reset_column();
  }
  // True when the writer printed the bytes given, all of them and nothing more.
  bool same() const { return same_ && at_ == expected_.size(); }
  // The bytes printed, and how many of them, from the first, are the bytes to compare with.
  std::size_t printed() const { return at_ + beyond_; }
  std::size_t matched() const { return at_; }

 protected:
  void emit(std::string_view bytes) override {
    std::size_t n = bytes.size();
    if (same_ && n <= expected_.size() - at_ && equal(expected_.data() + at_, bytes.data(), n))
      at_ += n;
    else
      differ(bytes);
  }

 private:
  // A piece beyond the bytes given, or one that differs from them.
  void differ(std::string_view bytes);

  // The pieces are short (a field, a blank or two): compared here, a word at a time, not by
  // a call each. The last word of a piece may overlap the one before.
  template <class Word>
  static bool same_word(const char* a, const char* b) {
    Word x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
  }
  template <class Word>
  static bool same_ends(const char* a, const char* b, std::size_t n) {
    return same_word<Word>(a, b) && same_word<Word>(a + n - sizeof(Word), b + n - sizeof(Word));
  }
  static bool equal(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8)
        if (!same_word<std::uint64_t>(a + i, b + i)) return false;
      return same_word<std::uint64_t>(a + n - 8, b + n - 8);
    }
    if (n >= 4) return same_ends<std::uint32_t>(a, b, n);
    if (n >= 2) return same_ends<std::uint16_t>(a, b, n);
    return n == 0 || *a == *b;
  }

  std::string_view expected_;
  Source* more_ = nullptr;
  std::size_t at_ = 0;      // the bytes printed that are the first of those to compare with
  std::size_t beyond_ = 0;  // the bytes printed after the first that differs
  bool same_ = true;
};

}  // namespace netlog
