#pragma once
// Colour kernels compared in encoded values: 16-bit sRGB test cards (ffmpeg testsrc2, rgb48le),
// the same card through an outside tool, and the decode to an opaque picture and back, through
// the exact curve (srgb_decode / srgb_encode).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "raster/picture.hpp"
#include "raster/srgb.hpp"

namespace raster::test {

// R, G, B codes of 0 .. 65535 per pixel, row after row.
struct EncodedCard {
    std::vector<std::uint16_t> codes;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

inline EncodedCard read_rgb48(const std::filesystem::path& path, std::uint64_t width,
                              std::uint64_t height) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EncodedCard card{std::vector<std::uint16_t>(bytes.size() / 2), width, height};
    for (std::size_t i = 0; i < card.codes.size(); ++i)
        card.codes[i] =
            static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                       static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    EXPECT_EQ(card.codes.size(), width * height * 3) << path;
    return card;
}

inline void write_rgb48(const std::filesystem::path& path, const EncodedCard& card) {
    std::vector<char> bytes(card.codes.size() * 2);
    for (std::size_t i = 0; i < card.codes.size(); ++i) {
        bytes[2 * i] = static_cast<char>(card.codes[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(card.codes[i] >> 8);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ffmpeg's testsrc2 card of the given size as 16-bit codes, written to `path`.
inline EncodedCard testsrc2_card(const std::filesystem::path& path, std::uint64_t width,
                                 std::uint64_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const auto run = base::test::run_command(
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + size +
        " -frames:v 1 -pix_fmt rgb48le -f rawvideo '" + path.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    return read_rgb48(path, width, height);
}

// The card at `in` through an ffmpeg filter chain, as 16-bit codes.
inline EncodedCard ffmpeg_filtered(const std::filesystem::path& in, const EncodedCard& card,
                                   const std::string& filter) {
    const std::filesystem::path out = in.string() + ".filtered";
    const auto run = base::test::run_command(
        "ffmpeg -v error -y -f rawvideo -pix_fmt rgb48le -s " + std::to_string(card.width) + "x" +
        std::to_string(card.height) + " -i '" + in.string() + "' -vf '" + filter +
        "' -frames:v 1 -pix_fmt rgb48le -f rawvideo '" + out.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    return read_rgb48(out, card.width, card.height);
}

// The codes decoded into an opaque four-channel picture.
inline PictureData decoded_picture(const EncodedCard& card) {
    PictureData p{std::vector<float>(card.width * card.height * 4), card.width, card.height, 4};
    for (std::size_t i = 0; i < card.width * card.height; ++i) {
        for (int c = 0; c < 3; ++c)
            p.samples[4 * i + c] =
                srgb_decode(static_cast<float>(card.codes[3 * i + c]) / 65535.0f);
        p.samples[4 * i + 3] = 1.0f;
    }
    return p;
}

// The straight colour of every pixel encoded as 0 .. 65535 (unrounded).
inline std::vector<double> encoded_values(const PictureData& p) {
    std::vector<double> out(p.width * p.height * 3);
    for (std::size_t i = 0; i < p.width * p.height; ++i) {
        const float a = p.samples[4 * i + 3];
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] = 65535.0 * srgb_encode(a > 0 ? p.samples[4 * i + c] / a : 0.0f);
    }
    return out;
}

// The largest difference in codes between a picture and a card, and where it is.
inline ::testing::AssertionResult within_codes(const PictureData& p, const EncodedCard& card,
                                               double codes) {
    const std::vector<double> ours = encoded_values(p);
    if (ours.size() != card.codes.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (!(std::abs(ours[i] - card.codes[i]) <= codes))
            return ::testing::AssertionFailure() << "pixel " << i / 3 << " channel " << i % 3
                                                 << ": " << ours[i] << " against " << card.codes[i];
    return ::testing::AssertionSuccess();
}

}  // namespace raster::test
