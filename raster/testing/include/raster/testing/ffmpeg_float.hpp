#pragma once
// Float pictures exchanged with ffmpeg as gbrapf32le planes (G, B, R, A): ffmpeg's testsrc2 card
// as an opaque test picture, and a picture through an ffmpeg filter chain.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "raster/picture.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster::test {

constexpr int gbra_plane_of[4] = {2, 0, 1, 3};  // plane of R, G, B, A

inline void write_gbrapf32(const std::filesystem::path& path, const PictureData& p) {
    const std::size_t n = p.width * p.height;
    std::vector<float> planes(4 * n);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) planes[gbra_plane_of[c] * n + i] = p.samples[4 * i + c];
    write_samples(path, planes);
}

inline PictureData read_gbrapf32(const std::filesystem::path& path, std::uint64_t width,
                                 std::uint64_t height) {
    const std::vector<float> planes = read_samples(path);
    const std::size_t n = width * height;
    PictureData p{std::vector<float>(4 * n), width, height, 4};
    EXPECT_EQ(planes.size(), 4 * n) << path;
    if (planes.size() != 4 * n) return p;
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) p.samples[4 * i + c] = planes[gbra_plane_of[c] * n + i];
    return p;
}

inline std::string size_text(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// ffmpeg's testsrc2 card, opaque, its float values taken as they come.
inline PictureData testsrc2_float(std::uint64_t width, std::uint64_t height) {
    base::test::ScratchDir dir;
    const auto path = dir.path() / "card.f32";
    const auto run = base::test::run_command(
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + size_text(width, height) +
        " -frames:v 1 -pix_fmt gbrapf32le -f rawvideo '" + path.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    return read_gbrapf32(path, width, height);
}

// The picture through `filter`; the output has the sides `out_width` x `out_height`.
inline PictureData ffmpeg_float_filtered(const PictureData& p, const std::string& filter,
                                         std::uint64_t out_width = 0,
                                         std::uint64_t out_height = 0) {
    base::test::ScratchDir dir;
    const auto in = dir.path() / "in.f32", out = dir.path() / "out.f32";
    write_gbrapf32(in, p);
    const auto run = base::test::run_command(
        "ffmpeg -v error -y -f rawvideo -pix_fmt gbrapf32le -s " + size_text(p.width, p.height) +
        " -i '" + in.string() + "' -vf '" + filter +
        ",format=gbrapf32le' -frames:v 1 -f rawvideo '" + out.string() + "' 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    return read_gbrapf32(out, out_width ? out_width : p.width, out_height ? out_height : p.height);
}

}  // namespace raster::test
