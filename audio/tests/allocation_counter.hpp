#pragma once
// Counts the allocations made through operator new in this test binary.

#include <cstdint>

namespace audio::testing {

// Allocations so far on every thread.
std::uint64_t allocations();

}  // namespace audio::testing
