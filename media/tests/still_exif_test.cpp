/*
 * Checks how an EXIF orientation is found in a TIFF block, applied to pixels and then reset, so
 * that a decoded picture ends up upright. Most blocks come from `tiff`, whose fixed layout lets
 * the tests compute byte positions by hand. The header, directory, lookup, turning and reset
 * functions are first tested separately. `finish_decoded_picture` is then tested for their
 * combined result: turned pixels beside metadata that no longer asks for a turn, where the entry
 * can be rewritten.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/still/exif_orientation.hpp"

namespace media {
namespace {

// A TIFF structure whose IFD0 holds the given entries (tag, type, count, 4 value bytes), laid
// out in the given byte order.
std::vector<std::uint8_t> tiff(ByteOrder order, const std::vector<std::array<std::uint32_t, 4>>& entries,
                               std::uint16_t declared_count = 0) {
    std::vector<std::uint8_t> b;
    auto put16 = [&](std::uint32_t v) {
        if (order == ByteOrder::Little) b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
        else b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    };
    auto put32 = [&](std::uint32_t v) {
        if (order == ByteOrder::Little) { put16(v & 0xffff); put16(v >> 16); }
        else { put16(v >> 16); put16(v & 0xffff); }
    };
    b.push_back(order == ByteOrder::Little ? 'I' : 'M');
    // Doubles the byte-order mark to "II" or "MM".
    b.push_back(b.back());
    put16(42);
    // IFD0 starts right behind the eight-byte header, so its first entry is at byte 10, after the
    // two-byte count.
    put32(8);
    // Zero means the real number of entries; another value lets a test declare a count that the
    // block does not hold.
    put16(declared_count ? declared_count : static_cast<std::uint16_t>(entries.size()));
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(e[2]);
        // A SHORT fills the first two bytes of the value field in both byte orders. Written with
        // `put32`, a big-endian 6 would land in the last two bytes and read as 0.
        if (e[1] == 3) { put16(e[3]); put16(0); }
        else put32(e[3]);
    }
    put32(0);
    return b;
}

StillImage gray(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> v) {
    return StillImage{std::move(v), w, h, false, ColourModel::Gray};
}

// Throws `std::bad_variant_access` if the samples are not 8-bit. It returns a reference, so
// `begin()` and `end()` taken from two calls belong to the same vector.
const std::vector<std::uint8_t>& u8(const StillImage& image) {
    return std::get<std::vector<std::uint8_t>>(image.samples);
}

TEST(StillExif, OrientationTransformsOnATwoByThreePicture) {
    // Stored 3 x 2:  a b c / d e f
    const StillImage stored = gray(3, 2, {'a', 'b', 'c', 'd', 'e', 'f'});
    struct Case {
        unsigned orientation;
        std::uint32_t w, h;
        std::string upright;
    };
    // Orientations 5 to 8 swap the sides. For 6, the left column read from the bottom up becomes
    // the first row, "da", followed by "eb" and "fc". The values 0 and 9 lie outside 1 to 8 and
    // leave the picture as stored.
    const std::vector<Case> cases{
        {1, 3, 2, "abcdef"}, {2, 3, 2, "cbafed"}, {3, 3, 2, "fedcba"}, {4, 3, 2, "defabc"},
        {5, 2, 3, "adbecf"}, {6, 2, 3, "daebfc"}, {7, 2, 3, "fcebda"}, {8, 2, 3, "cfbead"},
        {0, 3, 2, "abcdef"}, {9, 3, 2, "abcdef"},
    };
    for (const Case& c : cases) {
        const StillImage turned = apply_exif_orientation(stored, c.orientation);
        EXPECT_EQ(turned.width, c.w) << c.orientation;
        EXPECT_EQ(turned.height, c.h) << c.orientation;
        EXPECT_EQ(std::string(u8(turned).begin(), u8(turned).end()), c.upright) << c.orientation;
    }
}

TEST(StillExif, TurnsWholePixelsOfEverySampleKind) {
    // Two pixels of four 16-bit samples, alpha included; a turn must move each group of four
    // together, keeping its inner order.
    StillImage rgba{std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, true, ColourModel::Rgb};
    const StillImage turned = apply_exif_orientation(rgba, 8);  // a b -> b over a
    EXPECT_EQ(turned.width, 1u);
    EXPECT_EQ(turned.height, 2u);
    EXPECT_EQ(std::get<std::vector<std::uint16_t>>(turned.samples),
              (std::vector<std::uint16_t>{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(StillExif, FindsTheLastOrientationOfIfd0) {
    using E = std::array<std::uint32_t, 4>;
    struct Case {
        std::vector<std::uint8_t> block;
        unsigned orientation;
    };
    auto with_prefix = [](std::vector<std::uint8_t> b) {
        // The block may follow the six-byte "Exif" prefix or start directly with the TIFF header;
        // both must be understood.
        b.insert(b.begin(), {'E', 'x', 'i', 'f', 0, 0});
        return b;
    };
    // The last orientation entry decides even when its value is invalid: 6 then 9 gives 0, with no
    // falling back to 6, while 9 then 6 gives 6. Types 1, 3, 4 and 7 are accepted, but the signed
    // type 9 is not. The final two blocks fail at the header, one being seven bytes long and the
    // other mixing its marks.
    const std::vector<Case> cases{
        {tiff(ByteOrder::Little, {E{274, 3, 1, 6}}), 6},
        {with_prefix(tiff(ByteOrder::Little, {E{274, 3, 1, 3}})), 3},
        {tiff(ByteOrder::Big, {E{274, 3, 1, 8}}), 8},
        {tiff(ByteOrder::Big, {E{274, 4, 1, 6}}), 6},
        {tiff(ByteOrder::Little, {E{274, 1, 1, 5}}), 5},
        {tiff(ByteOrder::Little, {E{274, 7, 1, 2}}), 2},
        {tiff(ByteOrder::Little, {E{274, 3, 1, 6}, E{274, 3, 1, 9}}), 0},
        {tiff(ByteOrder::Little, {E{274, 3, 1, 9}, E{274, 3, 1, 6}}), 6},
        {tiff(ByteOrder::Little, {E{274, 9, 1, 6}}), 0},
        {tiff(ByteOrder::Little, {E{274, 13, 1, 6}}), 0},  // unknown type: dropped
        {tiff(ByteOrder::Little, {E{256, 3, 1, 6}}), 0},
        {{'I', 'I', 0x2a, 0, 0, 0, 0}, 0},
        {{'I', 'M', 0x2a, 0, 8, 0, 0, 0}, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(exif_orientation(cases[i].block), cases[i].orientation) << i;
}

TEST(StillExif, HeaderFailures) {
    EXPECT_EQ(read_tiff_header(std::vector<std::uint8_t>{'I', 'I', 0x2a, 0, 0, 0, 0}),
              std::unexpected(std::string("short EXIF block")));
    // The magic number is read in the declared order: 0x2a, 0 after "MM" is 0x2a00, not 42.
    EXPECT_EQ(read_tiff_header(std::vector<std::uint8_t>{'M', 'M', 0x2a, 0, 0, 0, 0, 8}),
              std::unexpected(std::string("not an EXIF block")));
    const auto h = read_tiff_header(std::vector<std::uint8_t>{'M', 'M', 0, 0x2a, 0, 0, 0, 8});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->order, ByteOrder::Big);
    EXPECT_EQ(h->ifd0_offset, 8u);
}

TEST(StillExif, IfdReadingIsBounded) {
    using E = std::array<std::uint32_t, 4>;
    // The block really holds 1100 entries, so it is the cap of 1024 that stops the reading, not
    // the end of the data.
    std::vector<E> many(1100, E{300, 3, 1, 1});
    const auto block = tiff(ByteOrder::Little, many, 5000);
    EXPECT_EQ(read_ifd_entries(block, ByteOrder::Little, 8).size(), 1024u);
    // The count says more entries than the block holds: reading stops at the end.
    const auto short_block = tiff(ByteOrder::Little, {E{300, 3, 1, 1}, E{301, 3, 1, 1}}, 40);
    // The block is 38 bytes long: 10 before the entries, 24 of entries and 4 of next-directory
    // offset. Those last 4 are too few for a third entry.
    EXPECT_EQ(read_ifd_entries(short_block, ByteOrder::Little, 8).size(), 2u);
    // A value whose offset points past the end is dropped.
    const auto far = tiff(ByteOrder::Little, {E{300, 4, 2, 0xfffffff0}, E{301, 3, 1, 1}});
    // Two LONGs take eight bytes, more than the value field's four, so the field holds an offset
    // instead. Dropping that entry must not stop the reading of the one after it.
    const auto entries = read_ifd_entries(far, ByteOrder::Little, 8);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].tag, 301);
    EXPECT_TRUE(read_ifd_entries(far, ByteOrder::Little, 1000).empty());
}

TEST(StillExif, ResetWritesOneIntoShortEntriesOnly) {
    using E = std::array<std::uint32_t, 4>;
    auto little = tiff(ByteOrder::Little, {E{274, 3, 1, 6}});
    little.insert(little.begin(), {'E', 'x', 'i', 'f', 0, 0});
    const auto reset = reset_exif_orientation(little);
    EXPECT_EQ(exif_orientation(reset), 1u);
    EXPECT_EQ(reset.size(), little.size());
    // 6 bytes of prefix, 10 up to the first entry, then 8 for its tag, type and count lead to the
    // value. The reset keeps the block's byte order: 1, 0 here and 0, 1 in the big-endian block
    // below.
    EXPECT_EQ(reset[6 + 10 + 8], 1);
    EXPECT_EQ(reset[6 + 10 + 9], 0);

    const auto big = tiff(ByteOrder::Big, {E{274, 3, 1, 6}});
    const auto big_reset = reset_exif_orientation(big);
    EXPECT_EQ(big_reset[10 + 8], 0);
    EXPECT_EQ(big_reset[10 + 9], 1);

    const auto long_entry = tiff(ByteOrder::Big, {E{274, 4, 1, 6}});
    // Blocks that cannot be reset come back byte for byte, whether the entry is a LONG or the
    // header is unreadable.
    EXPECT_EQ(reset_exif_orientation(long_entry), long_entry);
    const std::vector<std::uint8_t> junk{1, 2, 3};
    EXPECT_EQ(reset_exif_orientation(junk), junk);
}

TEST(StillExif, FinishTurnsAndMarksUpright) {
    using E = std::array<std::uint32_t, 4>;
    PictureMetadata metadata;
    metadata.exif = tiff(ByteOrder::Big, {E{274, 4, 1, 6}});
    const auto long_six = finish_decoded_picture(gray(2, 1, {'a', 'b'}), metadata, PictureKind::Jpeg);
    // Orientation 6 is applied although its entry is a LONG, so the 2 x 1 picture becomes 1 x 2.
    // The returned block still says 6, and turning the result by it again would turn the pixels
    // twice.
    EXPECT_EQ(long_six.image.width, 1u);
    EXPECT_EQ(long_six.image.height, 2u);
    EXPECT_EQ(long_six.metadata.exif, metadata.exif);  // a LONG entry is not rewritten
    EXPECT_EQ(long_six.kind, PictureKind::Jpeg);

    metadata.exif = tiff(ByteOrder::Little, {E{274, 3, 1, 2}});
    const auto mirrored = finish_decoded_picture(gray(3, 1, {'a', 'b', 'c'}), metadata, PictureKind::Png);
    EXPECT_EQ(u8(mirrored.image), (std::vector<std::uint8_t>{'c', 'b', 'a'}));
    // The SHORT entry now reads 1, so a later reader of this metadata leaves the mirrored pixels
    // alone.
    EXPECT_EQ(exif_orientation(*mirrored.metadata.exif), 1u);

    // Without EXIF the pixels keep their order, and no block is made up to record that they are
    // upright.
    const auto none = finish_decoded_picture(gray(3, 1, {'a', 'b', 'c'}), {}, PictureKind::Png);
    EXPECT_EQ(u8(none.image), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_FALSE(none.metadata.exif);
}

}  // namespace
}  // namespace media
