#pragma once
// Counts the allocations made through every form of operator new in this test binary.

#include <cstdint>

namespace audio::testing {

// Allocations so far on every thread.
std::uint64_t allocations();
// Allocations so far on the calling thread.
std::uint64_t thread_allocations();

}  // namespace audio::testing
