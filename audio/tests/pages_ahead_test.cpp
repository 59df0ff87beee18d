// The faulting of a room's pages ahead of its writer keeps within its distance of the writer,
// and leaves the room's bytes as they were.

#include "decode/pages_ahead.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace audio {
namespace {

constexpr std::size_t mib = std::size_t{1} << 20;

// The index past the last resident page of the room, in bytes.
std::size_t resident_end(std::span<std::byte> room) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(room.size() / page);
    EXPECT_EQ(mincore(room.data(), room.size(), resident.data()), 0);
    std::size_t end = 0;
    for (std::size_t k = 0; k < resident.size(); ++k)
        if (resident[k] & 1) end = (k + 1) * page;
    return end;
}

TEST(PagesAhead, StaysWithinItsDistanceOfTheWriter) {
    constexpr std::size_t size = 64 * mib;
    for (const std::size_t threads : {1, 3}) {
        SCOPED_TRACE(threads);
        void* mapped =
            mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        madvise(mapped, 2 * size, MADV_NOHUGEPAGE);
        const std::span rooms(static_cast<std::byte*>(mapped), 2 * size);
        const auto first = rooms.first(size), second = rooms.last(size);
        std::memset(first.data(), 7, mib);  // what the writer has written

        PagesAhead ahead;
        ahead.start({first, second}, 4 * mib, threads);
        ahead.reached(mib);
        // until the threads have faulted in the pages the writer may reach next
        while (resident_end(first) < 4 * mib || resident_end(second) < 4 * mib)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ahead.stop();
        EXPECT_LE(resident_end(first), 5 * mib);
        EXPECT_LE(resident_end(second), 5 * mib);
        for (std::size_t i = 0; i < mib; ++i) ASSERT_EQ(first[i], std::byte{7}) << i;
        munmap(mapped, 2 * size);
    }
}

}  // namespace
}  // namespace audio
