/*
 * Creates the shared GPU device on first use and moves texel data to and from textures for the
 * tests. Reading goes through a staging buffer: copy, submit, map, wait, then strip the row
 * padding. Writing hands tight rows straight to the queue.
 */
#include "test_device.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform::gpu::testing {

Device& test_device() {
    static Device device = [] {
        // Set before the instance is created, so that the setting is already there for whatever
        // reads it during creation. The last argument replaces a value inherited from the
        // environment.
        setenv("LUMORA_GPU_VALIDATION", "1", 1);
        auto instance = Instance::create();
        // The function must return a device and no test can run without one, so a failed setup
        // ends the whole binary.
        if (!instance) std::abort();
        auto adapter = instance->request_adapter();
        if (!adapter) std::abort();
        Limits limits = default_limits();
        limits.max_texture_dimension_2d = adapter->limits().max_texture_dimension_2d;
        auto device = adapter->request_device({"test", limits});
        if (!device) std::abort();
        device->set_uncaptured_error_handler(
            [](std::string_view e) { ADD_FAILURE() << "uncaptured GPU error: " << e; });
        return *device;
    }();
    return device;
}

Texture make_texture(std::uint32_t width, std::uint32_t height, TextureFormat format,
                     TextureUsage usage) {
    return test_device().create_texture({"test texture", width, height, format, usage});
}

std::vector<std::byte> read_texture(const Texture& texture) {
    Device& device = test_device();
    const std::uint32_t row = texture.width() * bytes_per_texel(texture.format());
    // Rows in the buffer are padded to a multiple of 256 bytes: 21 texels of 8 bytes are 168 and
    // become 256, while 4096 such texels are 32768 and stay as they are.
    const std::uint32_t padded = (row + 255) / 256 * 256;
    Buffer staging = device.create_buffer(
        {"test readback", std::uint64_t(padded) * texture.height(),
         BufferUsage::MapRead | BufferUsage::CopyDst});
    CommandEncoder encoder = device.create_command_encoder("test readback");
    encoder.copy_texture_to_buffer({texture}, {staging, 0, padded, texture.height()},
                                   {texture.width(), texture.height()});
    device.queue().submit({std::move(encoder).finish()});
    // The callback may run inside another thread's wait.
    std::atomic<bool> done = false, ok = false;
    staging.map_async([&](bool mapped) {
        done = true;
        ok = mapped;
    });
    while (!done) EXPECT_TRUE(device.wait().has_value());
    EXPECT_TRUE(ok);
    std::vector<std::byte> out(std::size_t(row) * texture.height());
    auto mapped = staging.mapped_range();
    // Row y starts at y * padded in the staging buffer but at y * row in the result, so rows are
    // copied one at a time.
    for (std::uint32_t y = 0; ok && y < texture.height(); ++y)
        std::memcpy(out.data() + std::size_t(y) * row, mapped.data() + std::size_t(y) * padded, row);
    staging.unmap();
    return out;
}

void write_whole(const Texture& texture, const std::vector<std::byte>& bytes) {
    const std::uint32_t row = texture.width() * bytes_per_texel(texture.format());
    test_device().queue().write_texture({texture}, bytes, {0, row, texture.height()},
                                        {texture.width(), texture.height()});
}

}  // namespace platform::gpu::testing
