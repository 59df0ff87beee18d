/*
 * Encodes small pictures with encode_png, writes the result to a file and has separate
 * command-line programs read it back, so the encoder is not judged by its own decoder. The tests
 * cover sample depth, rounding, buffers of the wrong length, refused colour models and carried
 * metadata. They need pngcheck, exiftool, the convert program and an installed sRGB profile to
 * pass.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "media/still/exif_orientation.hpp"
#include "media/still/png_writer.hpp"
#include "still_tools.hpp"

namespace media {
namespace {

using still_test::read_bytes;
using still_test::write_bytes;

class StillPngWriter : public still_test::ToolTest {};

TEST_F(StillPngWriter, EightBitRgbRoundTripsExactly) {
    std::vector<std::uint8_t> samples(5 * 3 * 3);
    // 37 is odd, so the 45 values all differ even after being cut to a byte, and any swapped
    // channel, pixel or row changes the result.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const StillImage image{samples, 5, 3, false, ColourModel::Rgb};
    const auto png = encode_png(image, {});
    ASSERT_TRUE(png) << to_string(png.error());
    write_bytes(path("rgb.png"), *png);
    const std::string check = tool("pngcheck -v " + path("rgb.png"));
    EXPECT_NE(check.find("5 x 3 image, 24-bit RGB"), std::string::npos) << check;
    // No metadata was passed, so neither a profile nor an EXIF chunk may appear.
    EXPECT_EQ(check.find("iCCP"), std::string::npos);
    EXPECT_EQ(check.find("eXIf"), std::string::npos);
    EXPECT_EQ(magick8(path("rgb.png"), "rgb"), samples);
}

TEST_F(StillPngWriter, FloatGrayWithAlphaBecomesSixteenBit) {
    // The samples are gray and alpha pairs: (0.5, 1.0), (1.5, 0.25) and (-0.2, 0.0). Values
    // outside 0 to 1 are clamped, and the rest are scaled by 65535 and rounded: 0.5 gives 32767.5
    // and so 32768, 0.25 gives 16383.75 and so 16384.
    const StillImage image{std::vector<float>{0.5f, 1.0f, 1.5f, 0.25f, -0.2f, 0.0f}, 3, 1, true,
                           ColourModel::Gray};
    const auto png = encode_png(image, {});
    ASSERT_TRUE(png);
    write_bytes(path("ga.png"), *png);
    const std::string check = tool("pngcheck -v " + path("ga.png"));
    EXPECT_NE(check.find("3 x 1 image, 32-bit grayscale+alpha"), std::string::npos) << check;
    const auto rgba = magick16(path("ga.png"), "rgba");
    ASSERT_EQ(rgba.size(), 3u * 4);
    // The file is read back as RGBA, so each pixel takes four values, with gray in channel 0 and
    // alpha in channel 3.
    auto value = [&](std::size_t pixel, std::size_t channel) { return rgba[pixel * 4 + channel]; };
    EXPECT_EQ(value(0, 0), 32768);
    EXPECT_EQ(value(0, 3), 65535);
    EXPECT_EQ(value(1, 0), 65535);
    EXPECT_EQ(value(1, 3), 16384);
    EXPECT_EQ(value(2, 0), 0);
    EXPECT_EQ(value(2, 3), 0);
}

TEST_F(StillPngWriter, SixteenBitSamplesAndRoundingThroughFloats) {
    // 1 and 65534 lie next to the ends of the range, where a scaling error of a single step would
    // merge them with 0 or 65535.
    const std::vector<std::uint16_t> samples{0, 1, 65535, 40000, 12345, 65534};
    const StillImage image{samples, 2, 1, false, ColourModel::Rgb};
    const auto png = encode_png(image, {});
    ASSERT_TRUE(png);
    write_bytes(path("rgb16.png"), *png);
    tool("pngcheck -q " + path("rgb16.png"));
    EXPECT_EQ(magick16(path("rgb16.png"), "rgb"), samples);
}

TEST_F(StillPngWriter, SampleCountAgainstTheSize) {
    // 3 x 2 RGBA needs 24 samples; the buffer is a prefix or an extension of these
    std::vector<std::uint16_t> all(32);
    // The largest value is 31 x 2011 = 62341, so nothing wraps and all samples differ.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i * 2011);
    const std::vector<std::uint16_t> exact(all.begin(), all.begin() + 24);
    struct Case {
        std::size_t samples;
        bool written;
    };
    // The count need not be a whole number of pixels: 25 is accepted and its last sample ignored,
    // while 20, five full pixels, is refused because six are needed.
    const Case cases[] = {
        {0, false}, {20, false}, {23, false}, {24, true}, {25, true}, {32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const StillImage image{std::vector<std::uint16_t>(all.begin(), all.begin() + c.samples), 3,
                               2, true, ColourModel::Rgb};
        const auto png = encode_png(image, {});
        if (!c.written) {
            ASSERT_FALSE(png);
            EXPECT_EQ(to_string(png.error()),
                      "the image could not be written: " + std::to_string(c.samples) +
                          " samples are fewer than 3 x 2 x 4");
            continue;
        }
        ASSERT_TRUE(png) << to_string(png.error());
        write_bytes(path("n.png"), *png);
        EXPECT_EQ(magick16(path("n.png"), "rgba"), exact) << "samples past the size are left out";
    }
}

TEST_F(StillPngWriter, RefusesCmykAndLab) {
    for (ColourModel model : {ColourModel::Cmyk, ColourModel::Lab}) {
        // The buffer holds exactly one pixel of the model, so the sample count cannot be the
        // reason for the refusal.
        const StillImage image{std::vector<std::uint8_t>(colour_channels(model), 0), 1, 1, false, model};
        const auto png = encode_png(image, {});
        ASSERT_FALSE(png);
        EXPECT_EQ(to_string(png.error()),
                  "the image could not be written: convert the image to RGB or grayscale first");
    }
}

TEST_F(StillPngWriter, CarriesIccAndUprightExif) {
    const std::filesystem::path profile = "/usr/share/color/icc/ghostscript/srgb.icc";
    // The test fails, and is not skipped, on a machine without this profile.
    ASSERT_TRUE(std::filesystem::exists(profile));
    // A big-endian EXIF block with "Exif" 00 00 and orientation 6 (SHORT).
    PictureMetadata metadata;
    metadata.icc = read_bytes(profile);
    // After the prefix come the byte order, 42 and the directory offset 8. The directory has one
    // entry: tag 0x0112 (1, 18), type 3, count 1, and the value 6 in the first two bytes of its
    // four-byte field. Zeros for the next directory close it.
    metadata.exif = std::vector<std::uint8_t>{'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                                              0, 1, 1, 18, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    metadata.xmp = std::vector<std::uint8_t>{'<', 'x', '/', '>'};
    const StillImage image{std::vector<std::uint8_t>(2 * 2 * 3, 7), 2, 2, false, ColourModel::Rgb};
    const auto png = encode_png(image, metadata);
    ASSERT_TRUE(png) << to_string(png.error());
    write_bytes(path("meta.png"), *png);
    const std::string check = tool("pngcheck -v " + path("meta.png"));
    EXPECT_NE(check.find("iCCP"), std::string::npos) << check;
    EXPECT_NE(check.find("eXIf"), std::string::npos) << check;
    // The XMP block is passed in but not written: no iTXt chunk may appear.
    EXPECT_EQ(check.find("iTXt"), std::string::npos) << check;
    // The input says 6 but the file must say 1, because the written EXIF marks the picture as
    // upright.
    EXPECT_EQ(tool("exiftool -s3 -n -Orientation " + path("meta.png")), "1\n");
    tool("convert " + path("meta.png") + " " + path("profile.icc"));
    // The profile is extracted again and must match the input byte for byte.
    EXPECT_EQ(read_bytes(path("profile.icc")), *metadata.icc);

    // The encoder refuses an RGB profile on a grayscale picture, naming the format.
    const StillImage gray{std::vector<std::uint8_t>{1, 2, 3, 4}, 2, 2, false, ColourModel::Gray};
    const auto refused = encode_png(gray, metadata);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), PictureErrorKind::WriteFailed);
    // Just the first line of the detail is fixed here, since the text after the line break is left
    // open.
    EXPECT_TRUE(refused.error().detail().starts_with("PNG encoder failed\n")) << refused.error().detail();
}

}  // namespace
}  // namespace media
