#include "cache/frame_picture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace media {
namespace {

// Only a tightly packed frame whose every alpha is 255 carries its bytes and decodes its samples
// later; its samples are the same either way.
TEST(PackedFramePicture, OnlyTightlyPackedOpaqueFramesCarryTheirBytes) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        std::size_t not_opaque;  // the index of the one pixel of alpha 254, or none
        std::uint64_t padding;   // bytes past each row
        bool carries;
    };
    constexpr std::size_t none = ~std::size_t{0};
    const Case cases[] = {
        {"opaque", 7, 5, none, 0, true},
        {"one pixel", 1, 1, none, 0, true},
        {"the first pixel of alpha 254", 7, 5, 0, 0, false},
        {"the last pixel of alpha 254", 7, 5, 34, 0, false},
        {"a middle pixel of alpha 254", 7, 5, 17, 0, false},
        {"rows padded", 7, 5, none, 4, false},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t stride = std::uint64_t{c.width} * 4 + c.padding;
        std::vector<std::uint8_t> bytes(stride * c.height);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 255 : random() & 255;
        if (c.not_opaque != none) {
            const std::size_t at = c.not_opaque / c.width * stride + c.not_opaque % c.width * 4;
            bytes[at + 3] = 254;
            for (int k = 0; k < 3; ++k) bytes[at + k] = std::min<std::uint8_t>(bytes[at + k], 254);
        }
        VideoFrame frame;
        frame.planes.push_back(Plane{std::make_shared<const std::vector<std::uint8_t>>(bytes), stride});
        frame.width = c.width;
        frame.height = c.height;
        const raster::PictureKey name{1, 2, 3};
        const auto picture = packed_frame_picture(frame, name);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->key(), name);
        EXPECT_EQ(picture->opaque_bytes() != nullptr, c.carries);
        EXPECT_EQ(picture->has_samples(), !c.carries) << "decoded only when asked";
        if (c.carries) {
            EXPECT_EQ(picture->opaque_bytes(), frame.planes[0].bytes) << "shared, not copied";
            EXPECT_EQ(*picture->opaque_bytes(), raster::Picture::to_bgra8_frame(*picture->data()));
        }
    }
}

}  // namespace
}  // namespace media
