// Decoding checked against ImageMagick's reading of the same files.

#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "media/still/exif_orientation.hpp"
#include "media/still/picture_decode.hpp"
#include "media/still/picture_kind.hpp"
#include "media/still/png_writer.hpp"
#include "still/premultiply.hpp"
#include "still_tools.hpp"

namespace media {
namespace {

using still_test::read_bytes;
using still_test::write_bytes;

// One row of the table below: how to make a file, and what the decoder has to report for it.
struct Fixture {
    std::string name;
    std::string make;  // shell command; {src} is an opaque 16 x 9 PNG, {srca} one with alpha, {out} the file
    // Set for the Targa rows, whose format has no signature at its start to sniff.
    std::optional<PictureKind> kind;  // nothing: sniffed
    ColourModel model;
    bool alpha;
    std::size_t sample_index;  // 0 U8, 1 U16, 3 F32
    double tolerance;          // in units of full scale
    // How ImageMagick must read the file to see the stored values: EXR and HDR it takes for
    // linear light unless told otherwise.
    std::string magick_options = "";
    // ImageMagick reworks the colours of partly transparent pixels in the merged image of its
    // own documents (overflowing on the way): compare colours of opaque pixels only.
    bool opaque_colour_only = false;
};

// Replaces each occurrence of key. The search starts from the beginning again after a replacement,
// so a value that contains its own key would never let the loop end.
std::string fill(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

// Makes the two source pictures for each test, builds fixtures from them and compares decoded
// pictures with ImageMagick's reading.
class StillDecode : public still_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The seed fixes the plasma pattern, so the source picture does not change from run to
        // run. Its 16 bits per sample let the deeper fixtures carry more than 8-bit detail.
        tool("convert -size 16x9 -seed 7 plasma: -depth 16 " + path("src.png"));
        // Copies a gradient into the opacity of the same picture, so the alpha fixtures hold many
        // degrees of transparency and not just opaque pixels.
        tool("convert " + path("src.png") + " \\( -size 16x9 gradient: -rotate 0 \\) -alpha off "
             "-compose copy_opacity -composite -depth 16 " + path("srca.png"));
    }

    // Fills in the command and runs it, then returns the path of the new file. The closing braces
    // keep {src} from matching inside {srca}, so the order of the replacements does not matter.
    std::string make(const Fixture& f) {
        const std::string out = path(f.name);
        tool(fill(fill(fill(f.make, "{srca}", path("srca.png")), "{src}", path("src.png")), "{out}", out));
        return out;
    }

    // Checks every sample against ImageMagick's 16-bit RGBA reading of the file.
    void expect_matches_magick(const std::string& file, const DecodedPicture& picture, double tolerance,
                               const std::string& options = "", bool opaque_colour_only = false) {
        const StillImage& image = picture.image;
        // The suffix [0] asks for the first image only. A layered PSD would otherwise yield
        // several, and the size check below would fail.
        const auto reference = magick16(file + "[0]", "rgba", options);
        ASSERT_EQ(reference.size(), std::size_t{image.width} * image.height * 4) << file;
        const std::size_t channels = image.channels();
        std::vector<float> pixel(channels);
        double worst = 0;
        for (std::size_t p = 0; p < std::size_t{image.width} * image.height; ++p) {
            // The offset counts samples, not pixels, hence p * channels; one whole pixel is read
            // at a time.
            read_samples_f32(image, p * channels, pixel.data(), channels);
            const bool gray = image.colour_model == ColourModel::Gray;
            for (std::size_t c = 0; c < 4; ++c) {
                double ours;
                // Alpha is the last channel of a pixel. A picture without alpha is compared as
                // fully opaque, which is how the RGBA reading presents it.
                if (c == 3) ours = image.has_alpha ? pixel[channels - 1] : 1.0;
                else ours = pixel[gray ? 0 : c];
                const double theirs = reference[p * 4 + c] / 65535.0;
                // Only the colours of such a pixel are passed over; its alpha has index 3 and is
                // still compared.
                if (opaque_colour_only && c < 3 && reference[p * 4 + 3] != 65535) continue;
                // Keeps just the largest difference, so a bad file gives one failure and not one
                // for each sample.
                worst = std::max(worst, std::abs(ours - theirs));
            }
        }
        EXPECT_LE(worst, tolerance) << file;
    }
};

TEST_F(StillDecode, MatchesImageMagickForEveryKind) {
    // Half a step of the sample type. An 8-bit value that is off by one differs by 1/255, twice
    // the tolerance, so only rounding in the conversion to float gets through.
    const double exact8 = 0.5 / 255, exact16 = 0.5 / 65535;
    // Lossless fixtures use these two limits. JPEG gets three 8-bit steps, since decoders may
    // round differently, and the half-float and Radiance files get limits to suit their coarser
    // samples.
    const std::vector<Fixture> fixtures{
        {"rgb8.png", "convert {src} -depth 8 png24:{out}", {}, ColourModel::Rgb, false, 0, exact8},
        {"rgba8.png", "convert {srca} -depth 8 png32:{out}", {}, ColourModel::Rgb, true, 0, exact8},
        {"rgb16.png", "convert {src} png48:{out}", {}, ColourModel::Rgb, false, 1, exact16},
        {"rgba16.png", "convert {srca} png64:{out}", {}, ColourModel::Rgb, true, 1, exact16},
        {"gray8.png", "convert {src} -colorspace gray -depth 8 -define png:color-type=0 {out}", {},
         ColourModel::Gray, false, 0, exact8},
        {"gray16a.png", "convert {srca} -colorspace gray -define png:color-type=4 -depth 16 {out}", {},
         ColourModel::Gray, true, 1, exact16},
        {"palette.png", "convert {src} -colors 20 png8:{out}", {}, ColourModel::Rgb, false, 0, exact8},
        {"interlaced.png", "convert {src} -interlace PNG -depth 8 png24:{out}", {}, ColourModel::Rgb, false, 0, exact8},
        {"photo.jpg", "convert {src} -quality 95 {out}", {}, ColourModel::Rgb, false, 0, 3.0 / 255},
        {"progressive.jpg", "convert {src} -interlace JPEG -quality 90 {out}", {}, ColourModel::Rgb, false, 0, 3.0 / 255},
        {"gray.jpg", "convert {src} -colorspace gray {out}", {}, ColourModel::Gray, false, 0, 3.0 / 255},
        {"cmyk.jpg", "convert {src} -colorspace CMYK -quality 95 {out}", {}, ColourModel::Rgb, false, 0, 3.0 / 255,
         "-colorspace sRGB"},
        {"rgb8.tif", "convert {src} -depth 8 -compress lzw {out}", {}, ColourModel::Rgb, false, 0, exact8},
        {"rgba16.tif", "convert {srca} -depth 16 -compress zip {out}", {}, ColourModel::Rgb, true, 1, exact16},
        {"planar.tif", "convert {src} -depth 16 -interlace plane {out}", {}, ColourModel::Rgb, false, 1, exact16},
        {"big.tif", "convert {srca} -depth 8 TIFF64:{out}", {}, ColourModel::Rgb, true, 0, exact8},
        // libtiff narrows the 16-bit palette by truncation.
        {"tiled.tif", "convert {srca} -depth 16 -define tiff:tile-geometry=16x16 {out}", {}, ColourModel::Rgb,
         true, 1, exact16},
        {"float.tif", "convert {src} -depth 32 -define quantum:format=floating-point {out}", {}, ColourModel::Rgb,
         false, 3, exact16},
        {"palette.tif", "convert {src} -colors 16 -type palette {out}", {}, ColourModel::Rgb, false, 0, 1.0 / 255},
        {"lossless.webp", "convert {srca} -define webp:lossless=true {out}", {}, ColourModel::Rgb, true, 0, exact8},
        {"opaque.gif", "convert {src} -colors 64 {out}", {}, ColourModel::Rgb, true, 0, exact8},
        {"rgb.bmp", "convert {src} bmp3:{out}", {}, ColourModel::Rgb, false, 0, exact8},
        {"rgba.bmp", "convert {srca} -define bmp:format=bmp4 {out}", {}, ColourModel::Rgb, true, 0, exact8},
        // ImageMagick writes Targa rows top first under a bottom-first origin; ffmpeg's files
        // read the same in ImageMagick, stb_image and ffmpeg.
        {"rgb.tga", "convert {src} -depth 8 png24:- | ffmpeg -v error -i - -pix_fmt bgr24 -y {out}",
         PictureKind::Tga, ColourModel::Rgb, false, 0, exact8},
        {"rgba.tga", "convert {srca} -depth 8 png32:- | ffmpeg -v error -i - -pix_fmt bgra -y {out}",
         PictureKind::Tga, ColourModel::Rgb, true, 0, exact8},
        {"uncompressed.tga", "convert {src} -depth 8 png24:- | ffmpeg -v error -i - -pix_fmt bgr24 -rle 0 -y {out}",
         PictureKind::Tga, ColourModel::Rgb, false, 0, exact8},
        {"half.exr", "convert {srca} {out}", {}, ColourModel::Rgb, true, 3, 1.0 / 1024, "-set colorspace sRGB"},
        {"radiance.hdr", "convert {src} {out}", {}, ColourModel::Rgb, false, 3, 1.0 / 100, "-set colorspace sRGB"},
        {"rgb8.psd", "convert {src} -depth 8 {out}", {}, ColourModel::Rgb, false, 0, exact8},
        {"rgba8.psd", "convert {srca} -depth 8 {out}", {}, ColourModel::Rgb, true, 0, exact8, "", true},
        {"rgb16.psd", "convert {src} -depth 16 {out}", {}, ColourModel::Rgb, false, 1, exact16},
        {"gray.psd", "convert {src} -colorspace gray -depth 8 {out}", {}, ColourModel::Gray, false, 0, exact8},
        {"layered.psd", "convert {srca} \\( {srca} -flop \\) \\( {src} -flip \\) -depth 8 {out}", {},
         ColourModel::Rgb, true, 0, exact8, "", true},
    };
    const PictureLimits limits;
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::string file = make(f);
        const auto bytes = read_bytes(file);
        // A kind named in the row wins; otherwise the file's own bytes have to reveal it, so this
        // loop tests the sniffing as well.
        const auto kind = f.kind ? f.kind : sniff_picture_kind(bytes);
        ASSERT_TRUE(kind);
        const auto picture = decode_picture(bytes, *kind, limits);
        ASSERT_TRUE(picture) << to_string(picture.error());
        EXPECT_EQ(picture->kind, *kind);
        EXPECT_EQ(picture->image.width, 16u);
        EXPECT_EQ(picture->image.height, 9u);
        EXPECT_EQ(picture->image.colour_model, f.model);
        EXPECT_EQ(picture->image.has_alpha, f.alpha);
        // The position in the samples variant tells the sample type, so a 16-bit file silently
        // narrowed to 8 bits fails here even if its values come close.
        EXPECT_EQ(picture->image.samples.index(), f.sample_index);
        expect_matches_magick(file, *picture, f.tolerance, f.magick_options, f.opaque_colour_only);
        // The size can be read without a full decode, and both ways have to agree.
        EXPECT_EQ(read_picture_size(bytes, *kind, limits), (PictureSize{16, 9}));
    }
}

// Follows an orientation from the JPEG through decoding and into a written PNG. The pixels are
// turned once and the tag is reset, so that a later reader does not turn them again.
TEST_F(StillDecode, ExifOrientationSixTurnsAJpeg) {
    const std::string file = path("turned.jpg");
    // Sides of different length make the turn visible in the size: 40 x 30 has to come out as 30 x
    // 40.
    tool("convert -size 40x30 -seed 3 plasma: -quality 95 " + file);
    tool("exiftool -q -overwrite_original -Orientation=6 -n " + file);
    const auto bytes = read_bytes(file);
    const auto picture = decode_picture(bytes, PictureKind::Jpeg, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(picture->image.width, 30u);
    EXPECT_EQ(picture->image.height, 40u);
    ASSERT_TRUE(picture->metadata.exif);
    // The EXIF block is kept, but its orientation is now 1, upright, because the pixels have
    // already been turned.
    EXPECT_EQ(exif_orientation(*picture->metadata.exif), 1u);
    // The size read alone takes the orientation into account too, and gives the turned size.
    EXPECT_EQ(read_picture_size(bytes, PictureKind::Jpeg, {}), (PictureSize{30, 40}));
    // ImageMagick turns it the same way.
    tool("convert " + file + " -auto-orient " + path("upright.png"));
    // The tolerance covers differences between JPEG decoders. A turn the wrong way would miss it
    // by far.
    expect_matches_magick(path("upright.png"), *picture, 3.0 / 255);

    // Written as PNG, the picture keeps its EXIF, now saying upright.
    const auto png = encode_png(picture->image, picture->metadata);
    ASSERT_TRUE(png);
    write_bytes(path("written.png"), *png);
    EXPECT_NE(tool("pngcheck -v " + path("written.png")).find("eXIf"), std::string::npos);
    // With -s3 and -n exiftool prints the bare number and a line end, so the whole output can be
    // compared.
    EXPECT_EQ(tool("exiftool -s3 -n -Orientation " + path("written.png")), "1\n");
    // PNG is lossless, so the written file has to give back exactly the decoded samples.
    EXPECT_EQ(magick8(path("written.png"), "rgb"), std::get<std::vector<std::uint8_t>>(picture->image.samples));
}

// Decodes the same picture with a 26-byte EXIF block and with one a single byte above 64 MiB. The
// small one is kept and turns the picture; the large one is dropped, and the picture still
// decodes, unturned.
TEST_F(StillDecode, ExifAboveTheMetadataLimitIsDroppedAndDoesNotTurn) {
    // A big-endian EXIF block saying 6, padded past 64 MiB.
    std::vector<std::uint8_t> exif{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 1, 18, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    // Two pixels wide and one high, so the width alone shows whether the picture was turned.
    const StillImage image{std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}, 2, 1, false, ColourModel::Rgb};
    for (const std::size_t size : {exif.size(), std::size_t{67'108'865}}) {
        // Growing the vector appends zeros, so the orientation at the front stays as it was.
        exif.resize(size);
        PictureMetadata metadata;
        metadata.exif = exif;
        auto png = encode_png(image, metadata);
        ASSERT_TRUE(png);
        // The writer marks the block upright; say 6 again in the file, checksum and all.
        const std::string type = "eXIf";
        // Finds the chunk by its type name. The data starts four bytes after that, and the
        // checksum follows the data.
        const std::size_t chunk = static_cast<std::size_t>(
            std::search(png->begin(), png->end(), type.begin(), type.end()) - png->begin());
        (*png)[chunk + 4 + 19] = 6;
        // A PNG checksum covers the type and the data but not the length, hence 4 + size bytes
        // from the type on. Without a new checksum the changed chunk would count as corrupt.
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png->data() + chunk, static_cast<uInt>(4 + size)));
        // PNG stores numbers with the highest byte first, so the shifts go 24, 16, 8, 0.
        for (int i = 0; i < 4; ++i) (*png)[chunk + 4 + size + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        const auto picture = decode_picture(*png, PictureKind::Png, {});
        ASSERT_TRUE(picture) << to_string(picture.error());
        const bool kept = size <= 67'108'864;
        EXPECT_EQ(picture->metadata.exif.has_value(), kept) << size;
        EXPECT_EQ(picture->image.width, kept ? 1u : 2u) << size;
    }
}

TEST(StillPremultiply, UndoesPremultipliedAlpha) {
    // With alpha 128, 64 becomes 64 * 255 / 128 = 127.5, rounded to 128. With alpha 200, 250 would
    // become 318.75 and is held at 255. Pixels with alpha 0 or 255 stay as they are, so there is
    // no division by zero.
    std::vector<std::uint8_t> eight{64, 0, 0, 128, 200, 100, 50, 255, 9, 9, 9, 0, 250, 250, 250, 200};
    still::unpremultiply_rgba8(eight);
    EXPECT_EQ(eight, (std::vector<std::uint8_t>{128, 0, 0, 128, 200, 100, 50, 255, 9, 9, 9, 0, 255, 255, 255, 200}));
    // The same at 16 bits: 8192 * 65535 / 32768 = 16383.75 gives 16384, and a colour above its
    // alpha is held at 65535.
    std::vector<std::uint16_t> wide{8192, 0, 65535, 32768, 1000, 2000, 3000, 65535, 7, 7, 7, 0};
    still::unpremultiply_rgba16(wide);
    EXPECT_EQ(wide, (std::vector<std::uint16_t>{16384, 0, 65535, 32768, 1000, 2000, 3000, 65535, 7, 7, 7, 0}));
}

// Puts a colour profile, an orientation and an XMP title into one PNG and checks that all three
// blocks survive decoding, the profile byte for byte.
TEST_F(StillDecode, MetadataBlocksAreKept) {
    const std::string file = path("meta.png");
    tool("convert " + path("src.png") + " -profile /usr/share/color/icc/ghostscript/srgb.icc " + file);
    tool("exiftool -q -overwrite_original -Orientation=3 -n -XMP-dc:Title=still " + file);
    const auto picture = decode_picture(read_bytes(file), PictureKind::Png, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(picture->metadata.icc, read_bytes("/usr/share/color/icc/ghostscript/srgb.icc"));
    ASSERT_TRUE(picture->metadata.xmp);
    const std::string xmp(picture->metadata.xmp->begin(), picture->metadata.xmp->end());
    // Only the title is looked for, because exiftool decides how the rest of the XMP packet is
    // written.
    EXPECT_NE(xmp.find("still"), std::string::npos);
    ASSERT_TRUE(picture->metadata.exif);
    EXPECT_EQ(exif_orientation(*picture->metadata.exif), 1u);  // turned 180 degrees, then marked upright
    tool("convert " + path("src.png") + " -rotate 180 " + path("upright.png"));
    expect_matches_magick(path("upright.png"), *picture, 0.5 / 65535);
}

// Builds a JPEG with repeated and foreign application segments, to show that the first block of a
// kind wins and that segments with another signature do not take its place.
TEST_F(StillDecode, JpegKeepsTheFirstBlockOfEachKind) {
    tool("convert -size 8x8 xc:red " + path("plain.jpg"));
    std::vector<std::uint8_t> jpeg = read_bytes(path("plain.jpg"));
    // The insertion further down takes the first segment's length from bytes 4 and 5, so a segment
    // has to start right after the two-byte start marker.
    ASSERT_TRUE(jpeg.size() > 6 && jpeg[2] == 0xff && jpeg[3] == 0xe0);  // JFIF's APP0 first
    std::vector<std::uint8_t> markers;
    // Appends one segment. The length field counts its own two bytes, high byte first: the eight
    // characters of "Adobe_CM" give 10.
    const auto marker = [&](std::uint8_t code, std::string_view payload) {
        const std::size_t length = payload.size() + 2;
        markers.insert(markers.end(), {0xff, code, std::uint8_t(length >> 8), std::uint8_t(length)});
        markers.insert(markers.end(), payload.begin(), payload.end());
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL inside the literal as part of the text; a view made from a plain
    // pointer would end before it.
    const std::string_view xmp = "http://ns.adobe.com/xap/1.0/\0"sv;
    // Shares its marker code with EXIF and XMP but carries neither signature, so it must not be
    // taken for either.
    marker(0xe1, "Other\0\0block"sv);
    marker(0xe1, "Exif\0\0first"sv);
    marker(0xe1, "Exif\0\0second"sv);
    marker(0xe1, std::string(xmp) + "<first/>");
    marker(0xe1, std::string(xmp) + "<second/>");
    // Another segment with the marker code of the Photoshop blocks, placed first so that choosing
    // by code alone would fail.
    marker(0xed, "Adobe_CM"sv);
    marker(0xed, "Photoshop 3.0\0first"sv);
    marker(0xed, "Photoshop 3.0\0second"sv);
    // The first segment ends at 4 plus its length, as the length field starts at byte 4 and counts
    // itself. A length of 16 puts the new segments at byte 20.
    jpeg.insert(jpeg.begin() + 4 + (jpeg[4] << 8 | jpeg[5]), markers.begin(), markers.end());

    const auto picture = decode_picture(jpeg, PictureKind::Jpeg, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    const auto text = [](const std::optional<std::vector<std::uint8_t>>& block) {
        return block ? std::string(block->begin(), block->end()) : "none";
    };
    // The EXIF block keeps its signature, while XMP and IPTC come back without theirs.
    EXPECT_EQ(text(picture->metadata.exif), "Exif\0\0first"sv);
    EXPECT_EQ(text(picture->metadata.xmp), "<first/>");
    EXPECT_EQ(text(picture->metadata.iptc), "first");
    EXPECT_EQ(picture->image.width, 8u);
}

// Metadata that cannot be read must not cost the picture: after one header bit is changed the
// profile is gone, but the samples equal those of the intact file.
TEST_F(StillDecode, WebpWhoseChunksTheDemuxerRefusesDecodesWithoutMetadata) {
    const std::string profile = "/usr/share/color/icc/ghostscript/srgb.icc";
    tool("convert " + path("src.png") + " -profile " + profile + " " + path("icc.webp"));
    std::vector<std::uint8_t> webp = read_bytes(path("icc.webp"));
    // The extended header has to be the first chunk, at byte 12. Its name and size take eight
    // bytes, so its flags are at byte 20, the one changed below.
    ASSERT_EQ(std::string(webp.begin() + 12, webp.begin() + 16), "VP8X");
    const auto kept = decode_picture(webp, PictureKind::WebP, {});
    ASSERT_TRUE(kept) << to_string(kept.error());
    EXPECT_EQ(kept->metadata.icc, read_bytes(profile));
    webp[20] |= 0x01;  // a reserved flag of the extended header: the demuxer refuses the file
    const auto picture = decode_picture(webp, PictureKind::WebP, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_FALSE(picture->metadata.icc);
    EXPECT_EQ(picture->image.samples, kept->image.samples);
}

// Single-channel 32-bit float and 64-bit float samples have to be refused with the message for
// unsupported pictures, not converted to some other type.
TEST_F(StillDecode, TiffSamplesOfNoColourTypeAreUnsupported) {
    for (const std::string make : {"-colorspace gray -depth 32 -define quantum:format=floating-point",
                                   "-depth 64 -define quantum:format=floating-point"}) {
        tool("convert " + path("src.png") + " " + make + " " + path("odd.tif"));
        const auto picture = decode_picture(read_bytes(path("odd.tif")), PictureKind::Tiff, {});
        ASSERT_FALSE(picture) << make;
        EXPECT_EQ(to_string(picture.error()), "this kind of image is not supported") << make;
    }
}

// A GIF of a 4 x 3 screen with two colours (red, blue) and one 3 x 3 frame at (2, 1) whose
// index 3 is transparent: its last column and row lie off the screen.
std::vector<std::uint8_t> gif_with_a_frame_off_the_screen(const std::vector<std::uint8_t>& indices) {
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 3, 0, 0x80, 0, 0,
                                     255, 0, 0, 0, 0, 255,
                                     0x21, 0xf9, 4, 1, 0, 0, 3, 0,
                                     0x2c, 2, 0, 1, 0, 3, 0, 3, 0, 0, 2};
    // LZW with 3-bit codes: a clear code (4) before every two indices keeps the width at 3.
    std::vector<std::uint8_t> data;
    // The low bits of bits hold the held bits not yet written. Codes go in above them, lowest bit
    // first: 4, 0, 1 give 4 + 0 * 8 + 1 * 64 = 68 in nine bits, so the byte 68 is written and one
    // bit stays.
    std::uint32_t bits = 0, held = 0;
    const auto code = [&](std::uint32_t c) {
        bits |= c << held;
        for (held += 3; held >= 8; held -= 8, bits >>= 8) data.push_back(std::uint8_t(bits));
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The clear comes before indices 0, 2, 4 and so on. Nine indices need five of them.
        if (i % 2 == 0) code(4);
        code(indices[i]);
    }
    // The end code is one above the clear code.
    code(5);
    // Writes the last bits that do not fill a byte. Nine indices make 5 + 9 + 1 = 15 codes, 45
    // bits, so five full bytes and a sixth with five bits.
    if (held > 0) data.push_back(std::uint8_t(bits));
    // The length is a single byte, so this helper suits only frames whose data stays within 255
    // bytes.
    gif.push_back(std::uint8_t(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    // The 0 is an empty block that ends the image data; 0x3b closes the file.
    gif.insert(gif.end(), {0, 0x3b});
    return gif;
}

// The indices form the rows 0 1 3, 2 3 0 and 1 1 1. From (2, 1) only the first two columns and
// rows fit on the 4 x 3 screen, so just the indices 0, 1, 2 and 3 can be seen.
TEST(StillGif, TheFirstFrameIsPlacedOnTheScreen) {
    const auto picture = decode_picture(
        gif_with_a_frame_off_the_screen({0, 1, 3, 2, 3, 0, 1, 1, 1}), PictureKind::Gif, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    ASSERT_EQ(picture->image.width, 4u);
    ASSERT_EQ(picture->image.height, 3u);
    ASSERT_TRUE(picture->image.has_alpha);
    const auto& rgba = std::get<std::vector<std::uint8_t>>(picture->image.samples);
    std::vector<std::uint8_t> expected(4 * 3 * 4, 0);  // uncovered: transparent
    // Four bytes per pixel in rows of four: (3, 1) starts at byte (1 * 4 + 3) * 4 = 28.
    const auto set = [&](std::size_t x, std::size_t y, std::array<std::uint8_t, 4> pixel) {
        std::copy(pixel.begin(), pixel.end(), expected.begin() + std::ptrdiff_t((y * 4 + x) * 4));
    };
    set(2, 1, {255, 0, 0, 255});
    set(3, 1, {0, 0, 255, 255});
    set(2, 2, {0, 0, 0, 255});  // an index past the two colours is opaque black
    EXPECT_EQ(rgba, expected);  // (3, 2) names the transparent index
}

// Values above full scale have to come through unclamped and interleaved as R, G, B.
TEST_F(StillDecode, OpenExrKeepsValuesAboveOne) {
    // Planar G, B, R floats for ffmpeg's EXR encoder: one pixel (R 2.5, G 0.5, B 7.0), one
    // (R 0, G 1, B 0.25).
    const std::vector<float> planes{0.5f, 1.0f, 7.0f, 0.25f, 2.5f, 0.0f};
    std::vector<std::uint8_t> raw(planes.size() * 4);
    // Copies the floats in the machine's own byte order, which has to be little-endian to match
    // the gbrpf32le named below.
    std::memcpy(raw.data(), planes.data(), raw.size());
    write_bytes(path("planes.raw"), raw);
    tool("ffmpeg -v error -f rawvideo -pix_fmt gbrpf32le -s 2x1 -i " + path("planes.raw") +
         " -c:v exr -compression 0 -y " + path("bright.exr"));
    const auto picture = decode_picture(read_bytes(path("bright.exr")), PictureKind::OpenExr, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    ASSERT_FALSE(picture->image.has_alpha);
    EXPECT_EQ(std::get<std::vector<float>>(picture->image.samples),
              (std::vector<float>{2.5f, 0.5f, 7.0f, 0.0f, 1.0f, 0.25f}));
}

class StillHeif : public still_test::ToolTest {};

// Encodes one gradient at 8 and at 10 bits. The first has to decode to 8-bit samples and the
// second to 16-bit ones.
TEST_F(StillHeif, EightAndSixteenBitPictures) {
    tool("convert -size 32x16 gradient:orange-navy -depth 16 " + path("src.png"));
    tool("convert " + path("src.png") + " -depth 8 " + path("src8.png"));
    // Full chroma resolution and the highest quality keep the coding loss small enough for the
    // limit on the mean error below.
    tool("heif-enc -q 100 -p chroma=444 -o " + path("eight.heic") + " " + path("src8.png"));
    tool("heif-enc -q 100 -p chroma=444 -b 10 -o " + path("ten.heic") + " " + path("src.png"));
    const auto source = magick16(path("src.png"), "rgb");
    for (const auto& [name, sixteen] : {std::pair{"eight.heic", false}, std::pair{"ten.heic", true}}) {
        SCOPED_TRACE(name);
        const auto bytes = read_bytes(path(name));
        ASSERT_EQ(sniff_picture_kind(bytes), PictureKind::Heif);
        const auto picture = decode_picture(bytes, PictureKind::Heif, {});
        ASSERT_TRUE(picture) << to_string(picture.error());
        const StillImage& image = picture->image;
        EXPECT_EQ(image.width, 32u);
        EXPECT_EQ(image.height, 16u);
        // HEIF pictures come back with four channels even from an opaque source, so the loop below
        // steps by four and expects alpha 1.
        EXPECT_TRUE(image.has_alpha);
        EXPECT_EQ(image.colour_model, ColourModel::Rgb);
        EXPECT_EQ(image.samples.index(), sixteen ? 1u : 0u);
        EXPECT_EQ(read_picture_size(bytes, PictureKind::Heif, {}), (PictureSize{32, 16}));
        // Lossy, so close rather than equal to the source; opaque everywhere.
        double total = 0;
        float pixel[4];
        for (std::size_t p = 0; p < 32 * 16; ++p) {
            read_samples_f32(image, p * 4, pixel, 4);
            EXPECT_EQ(pixel[3], 1.0f);
            for (std::size_t c = 0; c < 3; ++c) total += std::abs(pixel[c] - source[p * 3 + c] / 65535.0);
        }
        // A mean over 32 * 16 * 3 = 1536 colour samples: single samples may stray, but the
        // differences together have to stay below 15.36.
        EXPECT_LT(total / (32 * 16 * 3), 0.01);
    }
}

// heif-enc here writes no rotation boxes, so the fixture is made with libheif's encoder, which
// turns an orientation into irot/imir boxes.
std::vector<std::uint8_t> heif_with_orientation(heif_orientation orientation) {
    // 16 x 8, red in the top-left 4 x 4 block, blue elsewhere.
    heif_image* image = nullptr;
    heif_image_create(16, 8, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, 16, 8, 8);
    int stride = 0;
    // The library chooses the stride, which may be more than the 48 bytes of a row, so rows are
    // addressed through it.
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = plane + y * stride + x * 3;
            const bool red = x < 4 && y < 4;
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
        }
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // Only the tag is set here; the pixels are handed over unturned, and turning them is left to
    // the decoder under test.
    options->image_orientation = orientation;
    heif_context_encode_image(context, image, encoder, options, nullptr);
    std::vector<std::uint8_t> bytes;
    // The library takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the last argument. It appends, which also holds if the file arrives in
    // several pieces.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                           auto* v = static_cast<std::vector<std::uint8_t>*>(out);
                           v->insert(v->end(), static_cast<const std::uint8_t*>(data),
                                     static_cast<const std::uint8_t*>(data) + size);
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    heif_context_write(context, &writer, &bytes);
    // These are C objects without destructors, so each one allocated above has to be released by
    // hand.
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    return bytes;
}

// A quarter turn clockwise takes (x, y) to (7 - y, x), so the red block at x and y 0 to 3 lands at
// x 4 to 7, y 0 to 3.
TEST(StillHeifOrientation, RotationBoxesTurnThePicture) {
    const auto bytes = heif_with_orientation(heif_orientation_rotate_90_cw);
    ASSERT_EQ(sniff_picture_kind(bytes), PictureKind::Heif);
    const auto picture = decode_picture(bytes, PictureKind::Heif, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    const StillImage& image = picture->image;
    ASSERT_EQ(image.width, 8u);
    ASSERT_EQ(image.height, 16u);
    EXPECT_EQ(read_picture_size(bytes, PictureKind::Heif, {}), (PictureSize{8, 16}));
    // Turned a quarter clockwise, the red block lies at the top right.
    const auto& samples = std::get<std::vector<std::uint8_t>>(image.samples);
    // The limits leave room for coding loss. Four bytes per pixel and eight pixels per row put (6,
    // 1) at byte 56.
    auto red = [&](std::size_t x, std::size_t y) {
        const std::uint8_t* p = &samples[(y * 8 + x) * 4];
        return p[0] > 200 && p[2] < 60;
    };
    EXPECT_TRUE(red(6, 1));
    // Red here would mean that the picture was not turned, or was mirrored as well.
    EXPECT_FALSE(red(1, 1));
    EXPECT_FALSE(red(6, 14));
}

// Encodes pure red under a changing opacity and checks that the colour is not multiplied by it.
TEST_F(StillHeif, AlphaStaysStraight) {
    tool("convert -size 16x8 xc:red \\( -size 16x8 gradient: -rotate 90 -resize 16x8! \\) -alpha off "
         "-compose copy_opacity -composite -depth 8 png32:" + path("src.png"));
    tool("heif-enc -q 100 -o " + path("alpha.heic") + " " + path("src.png"));
    const auto picture = decode_picture(read_bytes(path("alpha.heic")), PictureKind::Heif, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    const auto source = magick8(path("src.png"), "rgba");
    const auto& samples = std::get<std::vector<std::uint8_t>>(picture->image.samples);
    ASSERT_EQ(samples.size(), source.size());
    for (std::size_t i = 0; i < samples.size(); i += 4) {
        // The opacity is coded with loss too, so a difference of four steps is allowed; i / 4
        // names the pixel.
        EXPECT_NEAR(samples[i + 3], source[i + 3], 4) << i / 4;
        // Multiplied colours would fail at once: red at alpha 128 would read about 128.
        EXPECT_GE(samples[i], 250) << i / 4;  // red, not darkened by its opacity
    }
}

// The source carries an orientation as well as a profile, yet the decoded picture may report only
// the profile.
TEST_F(StillHeif, KeepsTheColourProfileOnly) {
    const std::string profile = "/usr/share/color/icc/ghostscript/srgb.icc";
    tool("convert -size 16x16 xc:red -profile " + profile + " " + path("src.png"));
    tool("exiftool -q -overwrite_original -Orientation=3 -n " + path("src.png"));
    tool("heif-enc -o " + path("icc.heic") + " " + path("src.png"));
    const auto picture = decode_picture(read_bytes(path("icc.heic")), PictureKind::Heif, {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(picture->metadata.icc, read_bytes(profile));
    EXPECT_FALSE(picture->metadata.exif);
    EXPECT_FALSE(picture->metadata.xmp);
    EXPECT_FALSE(picture->metadata.resolution);
}

// Cuts the file to 40 bytes and names the kind directly, so the error comes from decoding and not
// from sniffing. Damage this early gives the same message as a missing codec.
TEST_F(StillHeif, DamagedFileNamesTheMissingCodec) {
    tool("convert -size 8x8 xc:red " + path("src.png"));
    tool("heif-enc -o " + path("cut.heic") + " " + path("src.png"));
    auto bytes = read_bytes(path("cut.heic"));
    bytes.resize(40);
    const auto picture = decode_picture(bytes, PictureKind::Heif, {});
    ASSERT_FALSE(picture);
    EXPECT_EQ(to_string(picture.error()), "this computer cannot read or write HEIF images");
}

}  // namespace
}  // namespace media
