#include "terminal/key.h"

namespace console {

std::string Key::text() const {
  if (!is_extended()) return std::string(1, static_cast<char>(code));
  return std::string{'\0', static_cast<char>(code - extended_base)};
}

}  // namespace console
