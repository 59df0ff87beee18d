// Hostile pictures: huge declared sizes, cut-off and broken files. Each decode runs in a child
// process whose address space is held to a little more than it already uses.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <functional>
#include <string>

#include "base/testing/limited_child.hpp"
#include "media/still/picture_decode.hpp"
#include "still_tools.hpp"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;
using still_test::read_bytes;

constexpr std::uint64_t headroom = 256ull << 20;

std::string run_limited(const std::function<std::string()>& work) {
    return base::test::run_limited(headroom, work);
}

std::string decode_text(const Bytes& bytes, PictureKind kind) {
    return run_limited([&] {
        const auto picture = decode_picture(bytes, kind, {});
        return picture ? std::string("decoded") : to_string(picture.error());
    });
}

// A Radiance header and `rest` after it.
Bytes hdr_text(const std::string& rest) {
    const std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + rest;
    return Bytes(text.begin(), text.end());
}

void put_be32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void put_le32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where `text` first occurs; the test stops when it does not.
std::size_t find(const Bytes& b, const std::string& text) {
    const Bytes wanted(text.begin(), text.end());
    const auto at = std::search(b.begin(), b.end(), wanted.begin(), wanted.end());
    if (at == b.end()) throw std::runtime_error("fixture lacks " + text);
    return static_cast<std::size_t>(at - b.begin());
}

// A PNG whose IHDR declares the given size, its CRC made right.
Bytes png_declaring(Bytes png, std::uint32_t width, std::uint32_t height) {
    put_be32(png, 16, width);
    put_be32(png, 20, height);
    put_be32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// A Targa whose header declares the given size over its own pixels.
Bytes tga_declaring(Bytes tga, std::uint16_t width, std::uint16_t height) {
    for (const auto& [at, v] : {std::pair{12, width}, std::pair{14, height}}) {
        tga[at] = static_cast<std::uint8_t>(v);
        tga[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return tga;
}

// A little-endian TIFF whose single-valued IFD0 field `tag` is rewritten as the LONG `value`.
Bytes tiff_with_long(Bytes tiff, std::uint16_t tag, std::uint32_t value) {
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n; i-- > 0;) v = v << 8 | tiff[at + i];
        return v;
    };
    const std::size_t ifd = le(4, 4);
    for (std::size_t i = 0, count = le(ifd, 2); i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (le(entry, 2) != tag) continue;
        if (le(entry + 4, 4) != 1) throw std::runtime_error("fixture's field has several values");
        tiff[entry + 2] = 4;
        tiff[entry + 3] = 0;
        put_le32(tiff, entry + 8, value);
    }
    return tiff;
}

// Where an OpenEXR file's header ends, past the zero byte closing its attributes: each is a
// name and a type ending in zero bytes, a little-endian size and that many bytes.
std::size_t exr_header_end(const Bytes& exr) {
    std::size_t at = 8;
    while (exr.at(at) != 0) {
        for (int text = 0; text < 2; ++text)
            while (exr.at(at++) != 0) {
            }
        at += 4 + (exr.at(at) | exr.at(at + 1) << 8 | exr.at(at + 2) << 16 | exr.at(at + 3) << 24);
    }
    return at + 1;
}

class StillHostile : public still_test::ToolTest {
protected:
    // A fixture from ImageMagick; `format` prefixes the file name ("png64:").
    Bytes make(const std::string& name, const std::string& args, const std::string& format = "") {
        tool("convert " + args + " " + format + path(name));
        return read_bytes(path(name));
    }
};

TEST_F(StillHostile, HugeDeclaredSizesAreRefusedBeforeAllocating) {
    const Bytes png = make("small.png", "-size 4x4 xc:red -depth 16", "png64:");
    Bytes jpeg = make("small.jpg", "-size 4x4 xc:red");
    const std::size_t sof = find(jpeg, "\xff\xc0");
    jpeg[sof + 5] = 0xff;  // height 65,5xx
    jpeg[sof + 6] = 0xd0;
    jpeg[sof + 7] = 0xff;  // width 65,5xx
    jpeg[sof + 8] = 0xd0;
    Bytes gif = make("small.gif", "-size 4x4 xc:red");
    std::fill(gif.begin() + 6, gif.begin() + 10, 0xff);
    Bytes bmp = make("small.bmp", "-size 4x4 xc:red", "bmp3:");
    put_le32(bmp, 18, 100'000);
    put_le32(bmp, 22, 100'000);
    Bytes exr = make("small.exr", "-size 4x4 xc:red");
    // Attribute name, type name, each with its zero byte, a 4-byte size, then the box.
    const std::size_t window = find(exr, std::string("dataWindow\0box2i\0", 17)) + 17 + 4;
    put_le32(exr, window + 8, 299'999);
    put_le32(exr, window + 12, 299'999);
    // Version 2, 3 channels, 300,000 x 300,000, 8 bits, RGB.
    const Bytes psb{'8', 'B', 'P', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 3,
                    0x00, 0x04, 0x93, 0xe0, 0x00, 0x04, 0x93, 0xe0, 0, 8, 0, 3};

    struct Case {
        std::string name;
        Bytes bytes;
        PictureKind kind;
        std::string text;
    };
    const std::vector<Case> cases{
        {"png 50000 x 50000", png_declaring(png, 50'000, 50'000), PictureKind::Png,
         "the image is too large: more pixels than allowed"},
        {"png 1 x 300001", png_declaring(png, 1, 300'001), PictureKind::Png,
         "the image is too large: one side is longer than allowed"},
        {"png 2^31 - 1 wide", png_declaring(png, 0x7fffffff, 1), PictureKind::Png,
         "the image is too large: one side is longer than allowed"},
        {"jpeg 65488 x 65488", jpeg, PictureKind::Jpeg, "the image is too large: more pixels than allowed"},
        {"gif screen 65535 x 65535", gif, PictureKind::Gif, "the image is too large: more pixels than allowed"},
        {"bmp 100000 x 100000", bmp, PictureKind::Bmp, "the image is too large: more pixels than allowed"},
        {"exr 300000 x 300000", exr, PictureKind::OpenExr, "the image is too large: more pixels than allowed"},
        {"psb 300000 x 300000", psb, PictureKind::Psd, "the image is too large: more pixels than allowed"},
        {"tiff 300001 x 1", tiff_with_long(make("small.tif", "-size 4x1 xc:red"), 256, 300'001), PictureKind::Tiff,
         "the image is too large: one side is longer than allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_text(c.bytes, c.kind), c.text) << c.name;
        const std::string size = run_limited([&] {
            const auto s = read_picture_size(c.bytes, c.kind, {});
            return s ? std::string("sized") : to_string(s.error());
        });
        EXPECT_EQ(size, c.text) << c.name;
    }
}

TEST_F(StillHostile, SizeQueryOfALargePictureDecodesNothing) {
    // 20,000 x 20,000 16-bit RGBA is 3.2 GB decoded and within the limits; the file is cut off
    // after its header. The size query answers under the memory limit.
    Bytes png = png_declaring(make("small.png", "-size 4x4 xc:red -depth 16", "png64:"), 20'000, 20'000);
    png.resize(find(png, "IDAT") + 16);
    const std::string size = run_limited([&] {
        const auto s = read_picture_size(png, PictureKind::Png, {});
        return s ? std::to_string(s->width) + "x" + std::to_string(s->height) : to_string(s.error());
    });
    EXPECT_EQ(size, "20000x20000");
    // Decoding needs the pixel memory; held back from it, the decode reports the limit.
    EXPECT_EQ(decode_text(png, PictureKind::Png), "the image is too large: decoder limits");
}

// libheif refuses sides beyond 32,768 itself while it reads the boxes, before the properties
// reach the size test.
TEST_F(StillHostile, HeifWithHugePropertiesFailsBeforeDecoding) {
    tool("convert -size 16x16 xc:red " + path("src.png"));
    tool("heif-enc -o " + path("small.heic") + " " + path("src.png"));
    Bytes heif = read_bytes(path("small.heic"));
    const std::size_t ispe = find(heif, "ispe") + 8;
    put_be32(heif, ispe, 400'000);
    put_be32(heif, ispe + 4, 10);
    EXPECT_EQ(decode_text(heif, PictureKind::Heif), "the image is too large: decoder limits");
    EXPECT_EQ(read_picture_size(heif, PictureKind::Heif, {}),
              std::unexpected(PictureError::too_large("decoder limits")));
}

TEST_F(StillHostile, CutOffAndBrokenFilesAreDamaged) {
    struct Case {
        std::string name;
        Bytes bytes;
        PictureKind kind;
    };
    auto cut = [](Bytes b, double keep) {
        b.resize(static_cast<std::size_t>(b.size() * keep));
        return b;
    };
    const std::string plasma = "-size 64x48 -seed 2 plasma:";
    Bytes bad_crc = make("crc.png", plasma);
    bad_crc[29] ^= 0xff;
    Bytes tiff_junk{'I', 'I', 42, 0, 8, 0, 0, 0, 0xff, 0xff, 1, 2, 3};
    // after the pixels, a text chunk declaring 1.7 GB (libpng allocated that much to read it)
    Bytes huge_text = make("text.png", plasma);
    huge_text.resize(find(huge_text, "IEND") - 4);
    for (const char c : std::string_view("\x69\x00\x00\x25tEXtComment\0a", 17))
        huge_text.push_back(static_cast<std::uint8_t>(c));
    // A grid (found by the fuzzer) whose properties declare 4 x 16,387 pixels and whose tiles
    // make 4 x 3.
    const Bytes heif_other_size =
        read_bytes(std::string(LUMORA_TEST_DATA) + "/heif-grid-other-size.heic");
    Bytes exr_head = make("head.exr", plasma);
    exr_head.resize(exr_header_end(exr_head) - 20);
    // One strip of rows, whose place is then set past the end of the file.
    const std::string one_strip = " -define tiff:rows-per-strip=48";
    auto strip_past_end = [](Bytes tiff) { return tiff_with_long(std::move(tiff), 273, 0x7fff0000); };
    const std::vector<Case> cases{
        {"png cut in its pixels", cut(make("a.png", plasma), 0.6), PictureKind::Png},
        {"png with a bad header checksum", bad_crc, PictureKind::Png},
        {"png with a chunk longer than the file", huge_text, PictureKind::Png},
        {"jpeg cut in its pixels", cut(make("a.jpg", plasma), 0.6), PictureKind::Jpeg},
        {"progressive jpeg cut", cut(make("p.jpg", plasma + " -interlace JPEG"), 0.6), PictureKind::Jpeg},
        {"tiff with a broken directory", tiff_junk, PictureKind::Tiff},
        {"tiff cut in its strips", cut(make("a.tif", plasma + " -compress zip"), 0.6), PictureKind::Tiff},
        {"tiff whose strip lies past the end", strip_past_end(make("s.tif", plasma + one_strip)),
         PictureKind::Tiff},
        {"palette tiff whose strip lies past the end",
         strip_past_end(make("sp.tif", plasma + " -type Palette" + one_strip)), PictureKind::Tiff},
        {"webp cut", cut(make("a.webp", plasma), 0.6), PictureKind::WebP},
        {"bmp cut", cut(make("a.bmp", plasma), 0.6), PictureKind::Bmp},
        {"version 3 bmp cut", cut(make("b.bmp", plasma, "bmp3:"), 0.6), PictureKind::Bmp},
        {"tga cut", cut(make("a.tga", plasma), 0.6), PictureKind::Tga},
        {"three bytes of no kind, read as a targa", Bytes{'I', 'F', '8'}, PictureKind::Tga},
        {"run-length tga cut", cut(make("r.tga", plasma + " -compress RLE"), 0.6), PictureKind::Tga},
        {"colour-mapped tga cut", cut(make("m.tga", plasma + " -type Palette"), 0.6), PictureKind::Tga},
        // 18,759 x 18,758 declared, 71 bytes of pixels: read as zeros, it took over 2 GB
        {"tga declaring 352 million pixels", tga_declaring(make("t.tga", plasma), 18'759, 18'758),
         PictureKind::Tga},
        {"gif cut", cut(make("a.gif", plasma), 0.6), PictureKind::Gif},
        {"exr cut", cut(make("a.exr", plasma), 0.6), PictureKind::OpenExr},
        {"exr cut in its header", exr_head, PictureKind::OpenExr},
        {"hdr cut", cut(make("a.hdr", plasma), 0.3), PictureKind::RadianceHdr},
        // rows narrower than 8 pixels are never run-length coded
        {"flat hdr cut", hdr_text("-Y 2 +X 2\n" + std::string(12, '\x80')), PictureKind::RadianceHdr},
        {"hdr without a resolution", hdr_text("-Y 2 +X 2"), PictureKind::RadianceHdr},
        {"psd cut", cut(make("a.psd", plasma), 0.6), PictureKind::Psd},
        {"heif whose picture is not the size it declares", heif_other_size, PictureKind::Heif},
    };
    for (const Case& c : cases) {
        const std::string text = decode_text(c.bytes, c.kind);
        EXPECT_TRUE(text.starts_with("the image is damaged: ")) << c.name << ": " << text;
        EXPECT_GT(text.size(), std::string("the image is damaged: ").size()) << c.name;
    }
    // a HEIF (found by the fuzzer) whose properties declare a side of no pixels
    EXPECT_EQ(decode_text(read_bytes(std::string(LUMORA_TEST_DATA) + "/heif-no-pixels.heic"),
                          PictureKind::Heif),
              "the image is damaged: the image has no pixels");
}


// OpenEXR finds the pieces of lines through a table after the header; a file whose table was lost
// (all zero) is read by walking its pieces instead, giving the same picture.
TEST_F(StillHostile, ExrWithoutItsLineTableReadsTheSamePicture) {
    const Bytes exr = make("table.exr", "-size 64x48 -seed 2 plasma: -compress zip");
    Bytes lost = exr;
    const std::size_t table = exr_header_end(lost);
    std::fill_n(lost.begin() + static_cast<std::ptrdiff_t>(table), 3 * 8, 0);  // 48 rows, 16 a piece
    ASSERT_NE(lost, exr);
    const auto original = decode_picture(exr, PictureKind::OpenExr, {});
    const auto walked = decode_picture(lost, PictureKind::OpenExr, {});
    ASSERT_TRUE(original);
    ASSERT_TRUE(walked) << to_string(walked.error());
    EXPECT_EQ(walked->image.samples, original->image.samples);
}

}  // namespace
}  // namespace media
