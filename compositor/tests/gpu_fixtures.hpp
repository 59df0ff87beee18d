#pragma once
// Helpers that move pictures through the validated device the compositor's GPU tests share.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compositor/gpu_compositor.hpp"
#include "compositor/gpu_upload.hpp"
#include "gpu/readback.hpp"
#include "gpu/testing/validated_device.hpp"
#include "platform/gpu/half.hpp"
#include "raster/picture.hpp"

namespace compositor::testing {

using gpu::testing::validated_device;

// The picture read back, with its channels.
inline raster::PictureData read_back(GpuCompositor& c, const GpuPicture& picture) {
    auto frame = gpu::download_frame(
        c.core, {picture.texture->texture, std::uint32_t(picture.width),
                 std::uint32_t(picture.height), std::uint32_t(picture.channels)});
    EXPECT_TRUE(frame.has_value());
    return frame ? **frame : raster::PictureData{};
}

inline float to_half_precision(float v) {
    return platform::gpu::half_to_float(platform::gpu::float_to_half(v));
}

// Four-channel premultiplied samples at half precision: colours up to `light` (above 1 when
// asked), alpha in 0..1 with some pixels fully clear and some opaque.
inline raster::PictureData random_picture(std::uint64_t w, std::uint64_t h, std::uint32_t seed,
                                          float light = 1.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    raster::PictureData p{std::vector<float>(w * h * 4), w, h, 4};
    for (std::size_t i = 0; i < w * h; ++i) {
        const float pick = unit(rng);
        const float a = pick < 0.1f ? 0.0f : pick < 0.2f ? 1.0f : unit(rng);
        for (int c = 0; c < 3; ++c) p.samples[i * 4 + c] = to_half_precision(unit(rng) * light * a);
        p.samples[i * 4 + 3] = to_half_precision(a);
    }
    return p;
}

}  // namespace compositor::testing
