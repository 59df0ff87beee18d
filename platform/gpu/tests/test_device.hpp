#pragma once
// The device the interface's tests share, with validation on, and small helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/device.hpp"

namespace platform::gpu::testing {

// One device for the test binary; validation messages and uncaptured errors fail the test.
Device& test_device();

// Fails the current test when the calling thread's scope collected errors.
class CleanScope {
public:
    CleanScope() { test_device().push_error_scope(); }
    ~CleanScope() {
        auto errors = test_device().pop_error_scope();
        for (const auto& e : errors) ADD_FAILURE() << "GPU error: " << e;
    }
};

// The errors raised while `f` runs.
template <typename F>
std::vector<std::string> errors_of(F&& f) {
    test_device().push_error_scope();
    f();
    return test_device().pop_error_scope();
}

// The texture's texels, rows tight, read through a staging buffer.
std::vector<std::byte> read_texture(const Texture& texture);
// Uploads tightly packed texels.
void write_whole(const Texture& texture, const std::vector<std::byte>& bytes);

Texture make_texture(std::uint32_t width, std::uint32_t height, TextureFormat format,
                     TextureUsage usage);
inline constexpr TextureUsage all_usages = TextureUsage::CopySrc | TextureUsage::CopyDst |
                                           TextureUsage::TextureBinding |
                                           TextureUsage::StorageBinding |
                                           TextureUsage::RenderAttachment;

}  // namespace platform::gpu::testing
