/*
 * Checks the shared picture helpers without any image file: error texts, the mapping of codec
 * failures, the size limits, and the reading of samples as floats. Most checks compare whole error
 * values or exact floats, so a changed message, test order or rounding step shows up as a failure.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "media/still/picture.hpp"
#include "media/still/picture_error.hpp"

namespace media {
namespace {

TEST(StillPicture, ErrorTexts) {
    EXPECT_EQ(to_string(PictureError::unsupported()), "this kind of image is not supported");
    EXPECT_EQ(to_string(PictureError::damaged("bad")), "the image is damaged: bad");
    EXPECT_EQ(to_string(PictureError::too_large("more pixels than allowed")),
              "the image is too large: more pixels than allowed");
    EXPECT_EQ(to_string(PictureError::write_failed("x")), "the image could not be written: x");
    EXPECT_EQ(to_string(PictureError::no_codec("HEIF")),
              "this computer cannot read or write HEIF images");
}

TEST(StillPicture, CodecFailuresMapToPictureErrors) {
    // Decoding, parameter and read failures all count as damage and keep the codec's message. The
    // limits case replaces the message with a fixed text, and the unsupported case drops it.
    EXPECT_EQ(map_decoder_error({CodecFailure::Decoding, "m"}), PictureError::damaged("m"));
    EXPECT_EQ(map_decoder_error({CodecFailure::Parameter, "p"}), PictureError::damaged("p"));
    EXPECT_EQ(map_decoder_error({CodecFailure::Read, "r"}), PictureError::damaged("r"));
    EXPECT_EQ(map_decoder_error({CodecFailure::Encoding, "e"}), PictureError::write_failed("e"));
    EXPECT_EQ(map_decoder_error({CodecFailure::Limits, "l"}),
              PictureError::too_large("decoder limits"));
    EXPECT_EQ(map_decoder_error({CodecFailure::Unsupported, "u"}), PictureError::unsupported());
}

TEST(StillPicture, SizeTestOrder) {
    const PictureLimits limits;
    struct Case {
        std::uint64_t w, h, bpp;
        std::optional<PictureError> error;
    };
    // The rows pin the order: empty, then side length, then pixel count, then bytes. 50,000 x
    // 50,000 is 2.5 billion pixels and fails on the count, while 100,000 x 20,000 is 2 billion,
    // passes it and fails at 16 bytes each, 32 GB.
    const std::vector<Case> cases{
        {0, 10, 4, PictureError::damaged("the image has no pixels")},
        {10, 0, 4, PictureError::damaged("the image has no pixels")},
        // A long side fails before the pixel count is looked at.
        {300'001, 1, 4, PictureError::too_large("one side is longer than allowed")},
        {1, 300'001, 4, PictureError::too_large("one side is longer than allowed")},
        {300'000, 300'000, 1, PictureError::too_large("more pixels than allowed")},
        {50'000, 50'000, 8, PictureError::too_large("more pixels than allowed")},
        {20'000, 20'000, 8, std::nullopt},  // 3.2 GB of 16-bit RGBA passes
        {100'000, 20'000, 16, PictureError::too_large("decoded pixels exceed the memory limit")},
        {300'000, 1, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = check_picture_limits(c.w, c.h, c.bpp, limits);
        if (c.error)
            EXPECT_EQ(result, std::unexpected(*c.error)) << c.w << "x" << c.h;
        else
            EXPECT_TRUE(result) << c.w << "x" << c.h;
    }
}

TEST(StillPicture, MemoryLimitProductOverflow) {
    PictureLimits limits;
    // Sides and pixel count are opened fully so that the byte limit alone decides.
    limits.max_width = limits.max_height = std::numeric_limits<std::uint32_t>::max();
    limits.max_pixels = std::numeric_limits<std::uint64_t>::max();
    // 65536 x 65536 is 2^32 pixels, and times 2^63 - 1 bytes that is about 2^95, far more than 64
    // bits hold. The check must report this as over the limit and not trust a wrapped product.
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() / 2;
    EXPECT_EQ(check_picture_limits(65536, 65536, huge, limits),
              std::unexpected(PictureError::too_large("decoded pixels exceed the memory limit")));
    // With the byte limit at its maximum even this product is accepted, so that value acts as no
    // limit.
    limits.max_decoded_bytes = std::numeric_limits<std::uint64_t>::max();
    EXPECT_TRUE(check_picture_limits(65536, 65536, huge, limits));
}

TEST(StillPicture, SampleConversionPerKind) {
    StillImage image{std::vector<std::uint8_t>{0, 255, 51}, 3, 1, false, ColourModel::Gray};
    float out[3] = {};
    read_samples_f32(image, 0, out, 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    // The expected value multiplies by the reciprocal as the reader must: dividing by 255 may
    // round differently, and the comparison is exact.
    EXPECT_EQ(out[2], 51.0f * (1.0f / 255.0f));

    image.samples = std::vector<std::uint16_t>{0, 65535, 32768};
    read_samples_f32(image, 0, out, 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 1.0f);
    // 65537 / 2^32 stands in for 1 / 65535. It fits a float exactly, and 65535 x 65537 / 2^32 is 1
    // - 2^-32, which rounds to 1.0f, so full scale still gives exactly 1.
    EXPECT_EQ(out[2], 32768.0f * static_cast<float>(65537.0 / 4294967296.0));

    // The read stops at the end of the samples and starts at a sample, not a pixel, index.
    image.samples = std::vector<float>{-0.5f, 2.0f, 0.25f};
    // The nines are sentinels. Three samples are asked for from index 1 but two remain, so the
    // last slot must keep its 9. The 2.0f also shows that float samples are not clamped.
    float tail[3] = {9, 9, 9};
    read_samples_f32(image, 1, tail, 3);
    EXPECT_EQ(tail[0], 2.0f);
    EXPECT_EQ(tail[1], 0.25f);
    EXPECT_EQ(tail[2], 9.0f);

    // a start at or past the end writes nothing
    for (std::size_t start : {3, 4, 1000}) {
        float none[1] = {9};
        read_samples_f32(image, start, none, 1);
        EXPECT_EQ(none[0], 9.0f) << start;
    }
}

TEST(StillPicture, HalfConversionIsExact) {
    struct Case {
        std::uint16_t bits;
        float value;
    };
    // The edges of the format are covered: 0x7bff is the largest finite half, 0x03ff the largest
    // subnormal and 0x0400 the smallest normal one.
    const std::vector<Case> cases{
        {0x0000, 0.0f},          {0x3c00, 1.0f},           {0xc000, -2.0f},
        {0x3800, 0.5f},          {0x7bff, 65504.0f},       {0x0001, std::ldexp(1.0f, -24)},
        {0x03ff, 1023.0f * std::ldexp(1.0f, -24)},         {0x0400, std::ldexp(1.0f, -14)},
        {0x7c00, std::numeric_limits<float>::infinity()},
        {0xfc00, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) EXPECT_EQ(half_to_float(Half{c.bits}), c.value) << c.bits;
    // Negative zero compares equal to zero, so the sign can be checked only through the bits.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(half_to_float(Half{0x8000})), 0x80000000u);
    // A signalling NaN comes out quiet with its payload.
    const std::uint32_t nan = std::bit_cast<std::uint32_t>(half_to_float(Half{0x7c01}));
    // A NaN never equals itself, hence the bit comparison. The payload 1 moves up 13 places to
    // 0x2000, and with the exponent 0x7f800000 and the quiet bit 0x00400000 this gives 0x7fc02000.
    EXPECT_EQ(nan, 0x7fc02000u);
}

}  // namespace
}  // namespace media
