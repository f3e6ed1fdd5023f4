#include "netlog/check_channel.h"

namespace netlog {

void CheckChannel::differ(std::string_view bytes) {
  std::size_t n = bytes.size();
  if (!same_) {
    beyond_ += n;
    return;
  }
  if (more_ && n > expected_.size() - at_) {
    expected_ = more_->bytes_to(at_ + n);
    if (n <= expected_.size() - at_ && equal(expected_.data() + at_, bytes.data(), n)) {
      at_ += n;
      return;
    }
  }
  // Where the piece leaves the bytes to compare with, to the byte.
  std::size_t same = 0, left = expected_.size() - at_;
  while (same < n && same < left && bytes[same] == expected_[at_ + same]) ++same;
  at_ += same;
  beyond_ = n - same;
  same_ = false;
}

}  // namespace netlog
