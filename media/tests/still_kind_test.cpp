/*
 * Checks that a picture's kind is recognised from its leading bytes, by feeding small hand-built
 * buffers to sniff_picture_kind and heif_brand. Text goes through a helper into bytes, and the box
 * helper puts a declared size in front, so a test can state a size that disagrees with the data
 * behind it. An expected nullopt means that no signature matched.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "media/still/picture.hpp"
#include "media/still/picture_kind.hpp"

namespace media {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The size is written big-endian exactly as given and is never derived from the brands: 24 becomes
// 00 00 00 18.
std::vector<std::uint8_t> ftyp(std::uint32_t size, std::string_view brands) {
    std::vector<std::uint8_t> b{0, 0, 0, 0};
    b[0] = static_cast<std::uint8_t>(size >> 24);
    b[1] = static_cast<std::uint8_t>(size >> 16);
    b[2] = static_cast<std::uint8_t>(size >> 8);
    b[3] = static_cast<std::uint8_t>(size);
    const auto rest = bytes(brands);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

TEST(StillKind, SniffsEachSignatureAtItsMinimumLength) {
    using namespace std::string_literals;
    struct Case {
        std::string file;
        std::optional<PictureKind> kind;
    };
    // The s suffix keeps embedded zero bytes, which a plain C string would end at. The Bmp pair
    // puts the boundary at 15 bytes: 2 + 12 is refused and 2 + 13 accepted. The Heif literal is
    // split because \x10 followed by f would be read as one longer hex escape.
    const std::vector<Case> cases{
        {"\x89PNG\r\n\x1a\n"s, PictureKind::Png},
        {"\x89PNG\r\n\x1a"s, std::nullopt},
        {"\xff\xd8\xff"s, PictureKind::Jpeg},
        {"\xff\xd8"s, std::nullopt},
        {"II\x2a\x00"s, PictureKind::Tiff},
        {"MM\x00\x2a"s, PictureKind::Tiff},
        {"II\x2b\x00"s, PictureKind::Tiff},
        {"MM\x00\x2b"s, PictureKind::Tiff},
        {"MM\x00\x2c"s, std::nullopt},
        {"RIFF\0\0\0\0WEBP"s, PictureKind::WebP},
        {"RIFF\0\0\0\0WAVE"s, std::nullopt},
        {"GIF87a"s, PictureKind::Gif},
        {"GIF89a"s, PictureKind::Gif},
        {"GIF88a"s, std::nullopt},
        {"GIF89"s, std::nullopt},
        {"BM" + std::string(12, '\0'), std::nullopt},
        {"BM" + std::string(13, '\0'), PictureKind::Bmp},
        {"\x76\x2f\x31\x01"s, PictureKind::OpenExr},
        {"#?RGBE"s, PictureKind::RadianceHdr},
        {"#?RADIANC"s, std::nullopt},
        {"#?RADIANCE"s, PictureKind::RadianceHdr},
        {"8BPS"s, PictureKind::Psd},
        {"ab"s, std::nullopt},
        {"\0\0\0\x10" "ftypheic\0\0\0\0"s, PictureKind::Heif},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sniff_picture_kind(bytes(c.file)), c.kind) << testing::PrintToString(c.file);
}

TEST(StillKind, HeifBrandsAreLookedForInsideTheBoxOnly) {
    // Major brand isom, compatible brands isom and heic: found within a 24-byte box.
    const auto inside = ftyp(24, std::string("ftypisom\0\0\0\0isomheic", 20));
    EXPECT_TRUE(heif_brand(inside));
    EXPECT_EQ(sniff_picture_kind(inside), PictureKind::Heif);
    // The same brand after the box's end is not found.
    auto after = ftyp(20, std::string("ftypisom\0\0\0\0isomheic", 20));
    EXPECT_FALSE(heif_brand(after));
    EXPECT_EQ(sniff_picture_kind(after), std::nullopt);
    // Box sizes of 0 and 8 still test the major brand.
    for (std::uint32_t size : {0u, 8u}) {
        EXPECT_TRUE(heif_brand(ftyp(size, std::string("ftypmif1\0\0\0\0heic", 16))));
        EXPECT_FALSE(heif_brand(ftyp(size, std::string("ftypisom\0\0\0\0heic", 16))));
    }
    // The box claims 12 bytes but 11 are present, so the major brand lacks its last letter.
    EXPECT_FALSE(heif_brand(bytes("\0\0\0\x0c" "ftyphei")));
}

TEST(StillKind, TgaIsNeverSniffed) {
    // A plausible uncompressed true-colour Targa header.
    std::vector<std::uint8_t> tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3};
    EXPECT_EQ(sniff_picture_kind(tga), std::nullopt);
}

}  // namespace
}  // namespace media
