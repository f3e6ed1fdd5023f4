// One visitor from several lambdas, for std::visit over the net's events.
#pragma once

namespace netlog {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace netlog
