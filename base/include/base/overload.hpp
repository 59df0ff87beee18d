#pragma once
// One visitor made of several callables, for std::visit over a variant.

namespace base {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};

}  // namespace base
