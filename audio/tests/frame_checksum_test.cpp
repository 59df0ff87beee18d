// The frame checksum against a bit-by-bit CRC-16 and FFmpeg's table, on frames of every length
// across the first 16-byte blocks it folds, one lane and four, and of long ones, whole and with one
// bit turned.

#include "decode/frame_checksum.hpp"

extern "C" {
#include <libavutil/crc.h>
}

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace audio {
namespace {

// CRC-16 with polynomial 0x8005, most significant bit first, from 0, one bit at a time.
std::uint16_t crc16_bitwise(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= std::uint16_t(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? std::uint16_t(crc << 1 ^ 0x8005) : std::uint16_t(crc << 1);
    }
    return crc;
}

// `size` random bytes closed by their CRC as a footer, as a FLAC frame ends.
std::vector<std::uint8_t> frame_of(std::size_t size, std::mt19937& random) {
    std::vector<std::uint8_t> frame(size);
    for (std::uint8_t& byte : frame) byte = std::uint8_t(random());
    const std::uint16_t crc = crc16_bitwise(frame);
    frame.push_back(std::uint8_t(crc >> 8));
    frame.push_back(std::uint8_t(crc));
    return frame;
}

bool ffmpeg_holds(const std::vector<std::uint8_t>& bytes) {
    return av_crc(av_crc_get_table(AV_CRC_16_ANSI), 0, bytes.data(), bytes.size()) == 0;
}

TEST(FrameChecksum, HoldsOverWholeFramesAndFailsForATurnedBit) {
    std::mt19937 random(7);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 200; ++size) sizes.push_back(size);
    sizes.insert(sizes.end(), {4095, 20000, 20013});
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> frame = frame_of(size, random);
        ASSERT_TRUE(ffmpeg_holds(frame));
        EXPECT_TRUE(frame_checksum_holds(frame));
        for (const std::size_t bit : {std::size_t{0}, frame.size() * 4 + 3, frame.size() * 8 - 1,
                                      (frame.size() - frame.size() % 16) * 8}) {
            if (bit >= frame.size() * 8) continue;
            SCOPED_TRACE(bit);
            frame[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
            EXPECT_EQ(frame_checksum_holds(frame), ffmpeg_holds(frame));
            EXPECT_FALSE(frame_checksum_holds(frame));
            frame[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
        }
    }
}

}  // namespace
}  // namespace audio
