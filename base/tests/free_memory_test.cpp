// The program's heaps: what a thread's heap keeps of the frames freed into it.

#include "base/free_memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace base {
namespace {

std::uint64_t resident_bytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

constexpr std::size_t mib = std::size_t{1} << 20;

// A thread draws two frames of 8 MiB, then two of 7 MiB, and frees each pair: once it has ended
// and the free memory went back, at most a heap's kept top of them stays resident. With the
// allocator's own thresholds the first pair, mapped and unmapped, raises them, and the thread's
// heap keeps the whole second pair at its top. (A heap is trimmed as a large block is freed
// into it, so the frames' list is made before them.)
TEST(ProgramHeaps, AThreadsFreedFramesGoBackToTheSystem) {
    use_program_heaps();
    const std::uint64_t before = resident_bytes();
    std::thread([] {
        for (const std::size_t frame : {8 * mib, 7 * mib}) {
            std::vector<std::vector<char>> frames;
            frames.reserve(2);
            for (int i = 0; i < 2; ++i) {
                frames.emplace_back(frame);
                std::memset(frames.back().data(), i + 1, frame);
            }
        }
    }).join();
    give_back_free_memory();
    const std::uint64_t after = resident_bytes();
    EXPECT_LT(after, before + program_heap_top + mib)
        << "before " << (before >> 20) << " MiB, after " << (after >> 20) << " MiB";
}

}  // namespace
}  // namespace base
