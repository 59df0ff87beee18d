/*
 * Appends chunks of even, odd and zero length to a buffer and checks the id, length field, data
 * and padding.
 */
#include "base/riff_chunk.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(RiffChunk, HeaderBytesAndPadding) {
    struct Case {
        std::size_t length;
        std::size_t added;  // header, bytes and pad
    };
    // Length 3 adds 8 header bytes, 3 data bytes and 1 pad byte, 12 in all.
    for (const Case c : {Case{16, 24}, Case{3, 12}, Case{0, 8}}) {
        // The byte already present puts the chunk at an odd offset, so padding must follow the
        // chunk's length, not the buffer's.
        std::vector<std::uint8_t> out = {0xAA};
        std::vector<std::uint8_t> bytes(c.length);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i + 1);
        append_riff_chunk(out, "fmt ", bytes);
        ASSERT_EQ(out.size(), 1 + c.added) << c.length;
        EXPECT_EQ(std::string(out.begin() + 1, out.begin() + 5), "fmt ");
        // The length is stored lowest byte first.
        const std::uint32_t field = std::uint32_t(out[5]) | std::uint32_t(out[6]) << 8 |
                                    std::uint32_t(out[7]) << 16 | std::uint32_t(out[8]) << 24;
        EXPECT_EQ(field, c.length) << "the length leaves the pad byte out";
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin() + 9));
        if (c.length % 2 != 0) {
            EXPECT_EQ(out.back(), 0);
        }
    }
}

}  // namespace
}  // namespace base
