#pragma once
// The validated device the compositor's GPU tests share, and helpers that move pictures
// through it.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "compositor/gpu_compositor.hpp"
#include "compositor/gpu_upload.hpp"
#include "gpu/readback.hpp"
#include "platform/gpu/half.hpp"
#include "raster/picture.hpp"

namespace compositor::testing {

// The process's device with the validation layers on.
inline const gpu::GpuDevice& validated_device() {
    static const gpu::GpuDevice device = [] {
        setenv("LUMORA_GPU_VALIDATION", "1", 1);
        const auto& made = gpu::gpu_device();
        if (!made) ADD_FAILURE() << made.error().text();
        return *made;
    }();
    return device;
}

// Waits, after the last test, for the work still on the device: a process that ends while the
// software driver runs it crashes in the driver.
class SettleDevice : public ::testing::Environment {
public:
    void TearDown() override { gpu::wait_device(validated_device().device); }
};
inline ::testing::Environment* const settle_device = ::testing::AddGlobalTestEnvironment(new SettleDevice);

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
