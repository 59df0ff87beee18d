#include "text/keyed_hash.hpp"

#include <random>

namespace text {

HashKey HashKey::random() {
    thread_local std::random_device source;
    const auto word = [] { return (std::uint64_t{source()} << 32) | std::uint64_t{source()}; };
    return {word(), word()};
}

}  // namespace text
