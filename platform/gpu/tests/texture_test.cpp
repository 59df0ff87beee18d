// Texture contents through queue writes and copies: zero start, round trips, row padding.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/half.hpp"
#include "test_device.hpp"

namespace platform::gpu {
namespace {

using testing::CleanScope;
using testing::make_texture;
using testing::read_texture;
using testing::test_device;

TEST(Texture, NewTexturesReadAsZeroInEveryFormat) {
    CleanScope clean;
    for (TextureFormat format :
         {TextureFormat::Rgba16Float, TextureFormat::Rgba8Unorm, TextureFormat::Bgra8Unorm}) {
        // The only usage is CopySrc, so the test has no way to write the texture first. Width 37
        // needs row padding in all three formats.
        Texture texture = make_texture(37, 5, format, TextureUsage::CopySrc);
        ASSERT_TRUE(texture.valid());
        for (std::byte b : read_texture(texture)) ASSERT_EQ(b, std::byte{0}) << format_name(format);
    }
}

TEST(Texture, QueueWritesRoundTripAtWidthsWithAndWithoutRowPadding) {
    CleanScope clean;
    struct Case {
        std::uint32_t width, height;
        TextureFormat format;
    };
    // With 8-byte texels, 1000 wide gives rows of 8000 bytes padded to 8192 on reading, and 4096
    // wide gives 32768, which needs no padding.
    const Case cases[] = {{1000, 3, TextureFormat::Rgba16Float},
                          {4096, 2, TextureFormat::Rgba16Float},
                          {1, 1, TextureFormat::Rgba16Float},
                          {33, 7, TextureFormat::Bgra8Unorm}};
    for (const Case& c : cases) {
        Texture texture = make_texture(c.width, c.height, c.format,
                                       TextureUsage::CopySrc | TextureUsage::CopyDst);
        std::vector<std::byte> bytes(std::size_t(c.width) * c.height * bytes_per_texel(c.format));
        // The mask keeps every byte below 0x40, so no half in the data has all exponent bits set
        // and none is a NaN or infinity. The i / 13 term breaks the 64-byte repeat that i * 7
        // alone would have.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::byte((i * 7 + i / 13) & 0x3f);
        testing::write_whole(texture, bytes);
        EXPECT_EQ(read_texture(texture), bytes) << c.width << " x " << c.height;
    }
}

TEST(Texture, PartialWriteLeavesTheRestZeroAndHonoursSourceRowPitch) {
    CleanScope clean;
    Texture texture = make_texture(8, 4, TextureFormat::Rgba8Unorm,
                                   TextureUsage::CopySrc | TextureUsage::CopyDst);
    // Two rows of 3 texels in a source whose rows are 20 bytes long, starting at offset 4.
    std::vector<std::byte> source(4 + 20 * 2, std::byte{0xee});
    // Texel bytes count from 1 to 24, so they differ from both the 0xee filler and the zero
    // background, and a wrong pitch or offset shows up.
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 12; ++i) source[4 + 20 * y + i] = std::byte(1 + y * 12 + i);
    test_device().queue().write_texture({texture, 2, 1}, source, {4, 20, 2}, {3, 2});
    auto out = read_texture(texture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                // For x = 3, y = 2, ch = 1 this is 1 + 12 + 4 + 1 = 18, the value stored in the
                // source at 4 + 20 + 5.
                const int want = inside ? 1 + (y - 1) * 12 + (x - 2) * 4 + ch : 0;
                EXPECT_EQ(int(out[(y * 8 + x) * 4 + ch]), want) << x << "," << y;
            }
}

TEST(Texture, WriteAfterSubmittedReadDoesNotOvertakeIt) {
    CleanScope clean;
    Device& device = test_device();
    Texture texture = make_texture(64, 1, TextureFormat::Rgba8Unorm,
                                   TextureUsage::CopySrc | TextureUsage::CopyDst);
    std::vector<std::byte> first(256, std::byte{1}), second(256, std::byte{2});
    testing::write_whole(texture, first);
    Buffer staging = device.create_buffer({"early copy", 256, BufferUsage::MapRead | BufferUsage::CopyDst});
    CommandEncoder encoder = device.create_command_encoder("early copy");
    // 64 texels of 4 bytes fill exactly 256 bytes, so the buffer has no padding and can be
    // compared whole.
    encoder.copy_texture_to_buffer({texture}, {staging, 0, 256, 1}, {64, 1});
    device.queue().submit({std::move(encoder).finish()});
    // Issued with no wait after the submit, so the copy may still be pending. The staging buffer
    // must hold the first contents all the same, and the texture the second.
    testing::write_whole(texture, second);
    bool mapped = false;
    staging.map_async([&](bool ok) { mapped = ok; });
    ASSERT_TRUE(device.wait().has_value());
    ASSERT_TRUE(mapped);
    auto range = staging.mapped_range();
    EXPECT_EQ(std::vector<std::byte>(range.begin(), range.end()), first);
    staging.unmap();
    EXPECT_EQ(read_texture(texture), second);
}

}  // namespace
}  // namespace platform::gpu
