#pragma once
// One visitor made of several callables, for std::visit over a variant.

namespace base {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// clang 16 deduces no aggregate's template arguments by itself.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace base
