// The layered document reader on documents built byte by byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <string>

#include "media/still/picture_decode.hpp"
#include "media/still/psd_reader.hpp"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low width bytes of v, highest first: put(b, 0x0102, 2) adds 01 02. The test lowers i
// before the body runs, so i goes from width - 1 to 0 without the unsigned counter wrapping inside
// the loop.
void put(Bytes& b, std::uint64_t v, unsigned width) {
    for (unsigned i = width; i-- > 0;) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }
void put(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

Bytes resource(std::uint16_t id, const Bytes& data, const std::string& signature = "8BIM") {
    Bytes b;
    put(b, signature);
    put(b, id, 2);
    put(b, 0, 2);  // empty name and its padding
    // The length field holds the unpadded size. Three bytes of data are stored as length 3
    // followed by four bytes, and a reader that skips only three would lose its place for the next
    // resource.
    put(b, data.size(), 4);
    put(b, data);
    if (data.size() % 2) b.push_back(0);
    return b;
}

// The key must have four characters. Data is not padded here, so the stored length and the bytes
// that follow agree for whatever is passed in.
Bytes block(const std::string& key, const Bytes& data) {
    Bytes b;
    put(b, "8BIM");
    put(b, key);
    put(b, data.size(), 4);
    put(b, data);
    return b;
}

// The fields stand in the order in which the record stores them. Bottom and right are exclusive,
// so the default is one pixel and {5, 5, 5, 5} is empty.
struct Layer {
    std::int32_t top = 0, left = 0, bottom = 1, right = 1;
};

// Layer info: the count, a record per layer with one empty channel of 2 bytes, then the data.
Bytes layer_info(std::int16_t count, const std::vector<Layer>& layers) {
    Bytes b;
    // The count is independent of layers.size(), so a test can declare more records than exist. A
    // negative count is stored in two's complement: -2 becomes ff fe.
    put(b, static_cast<std::uint16_t>(count), 2);
    for (const Layer& l : layers) {
        for (std::int32_t v : {l.top, l.left, l.bottom, l.right}) put(b, static_cast<std::uint32_t>(v), 4);
        put(b, 1, 2);   // one channel
        put(b, 0, 2);   // id 0
        put(b, 2, 4);   // 2 bytes of data
        put(b, "8BIMnorm");
        put(b, 0xff000000u, 4);  // opacity, clipping, flags, filler
        put(b, 12, 4);           // extra data
        put(b, 0, 4);            // no mask
        put(b, 0, 4);            // no blending ranges
        put(b, 0, 4);            // empty name, padded to 4
    }
    // Channel data comes after all the records and not behind its own record. The 2 bytes per
    // layer match the length declared above.
    for (std::size_t i = 0; i < layers.size(); ++i) put(b, 0, 2);
    return b;
}

// The defaults describe a valid 2 x 1 RGB document of 8 bits, whose merged image needs 2 x 1 x 3 =
// 6 bytes. Tests change just the fields they are about and supply the image themselves, as it
// starts out empty.
struct Doc {
    std::uint16_t version = 1, channels = 3, depth = 8, mode = 3;
    std::uint32_t width = 2, height = 1;
    Bytes resources;
    std::optional<Bytes> layer_info;
    Bytes section_blocks;
    Bytes image;  // compression word and data

    // Section lengths are computed from the parts, so a test that wants a wrong length must damage
    // a part beforehand or the bytes afterwards. Version 2 widens the lengths of the section and
    // of the layer info from 4 to 8 bytes; the resource length stays at 4.
    Bytes build() const {
        Bytes b;
        put(b, "8BPS");
        put(b, version, 2);
        put(b, 0, 6);
        put(b, channels, 2);
        put(b, height, 4);
        put(b, width, 4);
        put(b, depth, 2);
        put(b, mode, 2);
        put(b, 0, 4);  // colour mode data
        put(b, resources.size(), 4);
        put(b, resources);
        Bytes section;
        // An unset layer_info and an empty one differ. Unset, with no blocks, the whole section
        // has length 0; an empty one writes a section whose layer info has length 0.
        if (layer_info || !section_blocks.empty()) {
            const Bytes info = layer_info.value_or(Bytes{});
            put(section, info.size(), version == 2 ? 8 : 4);
            put(section, info);
            put(section, 0, 4);  // global layer mask info
            put(section, section_blocks);
        }
        put(b, section.size(), version == 2 ? 8 : 4);
        put(b, section);
        put(b, image);
        return b;
    }
};

// Raw merged image: compression 0 and the given channel bytes.
Bytes raw(const Bytes& data) {
    Bytes b{0, 0};
    put(b, data);
    return b;
}

// The reference points into the picture, which must outlive it. std::get throws if the samples are
// not 8-bit, which fails the test.
const Bytes& u8(const DecodedPicture& p) { return std::get<Bytes>(p.image.samples); }

// Success and failure become one string, so tables can list "ok" beside the error texts.
std::string error_of(const Bytes& file) {
    const auto decoded = decode_psd(file, {});
    return decoded ? "ok" : to_string(decoded.error());
}

TEST(StillPsd, HeaderChecks) {
    struct Case {
        std::uint16_t version;
        std::uint32_t width;
        std::uint16_t channels;
        std::string result;
    };
    // Each limit is tested on both sides: 30,000 for version 1 and 300,000 for version 2. The
    // documents have no merged image, so an "ok" also shows that the header is read without it.
    const std::vector<Case> cases{
        {1, 30'000, 3, "ok"},
        {1, 30'001, 3, "the image is damaged: impossible canvas size"},
        {2, 300'000, 3, "ok"},
        {2, 300'001, 3, "the image is damaged: impossible canvas size"},
        {2, 0, 3, "the image is damaged: impossible canvas size"},
        {1, 10, 0, "the image is damaged: impossible channel count"},
        {1, 10, 57, "the image is damaged: impossible channel count"},
        {1, 0, 0, "the image is damaged: impossible canvas size"},  // size first
        {3, 10, 3, "the image is damaged: unknown PSD version"},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.version = c.version;
        doc.width = c.width;
        doc.channels = c.channels;
        const auto header = read_psd_header(doc.build());
        EXPECT_EQ(header ? "ok" : to_string(header.error()), c.result) << c.version << " " << c.width;
        if (header) {
            EXPECT_EQ(header->is_psb, c.version == 2);
        }
    }
    EXPECT_EQ(to_string(read_psd_header(Bytes{'8', 'B', 'P'}).error()), "the image is damaged: the file ends early");
    // Six bytes are too few for a header, yet the answer is about the signature: it is judged
    // before the remaining fields are read. Three bytes cannot hold a signature and so count as a
    // file that ends early.
    EXPECT_EQ(to_string(read_psd_header(Bytes{'8', 'B', 'P', 'X', 0, 1}).error()),
              "the image is damaged: not a PSD file");
    Bytes cut = Doc{}.build();
    // Byte 20 falls in the middle of the width field, which occupies bytes 18 to 21.
    cut.resize(20);
    EXPECT_EQ(to_string(read_psd_header(cut).error()), "the image is damaged: the file ends early");
}

TEST(StillPsd, RefusesUnreadableModesAndDepths) {
    // Modes 0, 2 and 7 are refused at a depth that mode 3 accepts, and mode 3 is refused at depths
    // 1 and 12.
    for (auto [mode, depth] : {std::pair{0, 8}, std::pair{2, 8}, std::pair{7, 8}, std::pair{3, 1}, std::pair{3, 12}}) {
        Doc doc;
        doc.mode = static_cast<std::uint16_t>(mode);
        doc.depth = static_cast<std::uint16_t>(depth);
        doc.image = raw(Bytes(6, 0));
        EXPECT_EQ(error_of(doc.build()), "this kind of image is not supported") << mode << " " << depth;
    }
}

TEST(StillPsd, AlphaFollowsTheLayerCount) {
    struct Case {
        std::uint16_t mode, channels;
        std::optional<std::int16_t> layers;
        ColourModel model;
        bool alpha;
        Bytes samples;
    };
    // Channels of a 2 x 1 picture, one after another.
    const Bytes rgba{10, 11, 20, 21, 30, 31, 40, 41};
    // The file stores one channel after another, while the result is interleaved: 10 11 | 20 21 |
    // 30 31 becomes 10 20 30, 11 21 31. A channel beyond the colour channels is alpha when the
    // layer count is missing or negative, and is dropped when the count is positive. In CMYK the
    // fourth channel is a colour, so no alpha is left.
    const std::vector<Case> cases{
        {3, 4, {}, ColourModel::Rgb, true, {10, 20, 30, 40, 11, 21, 31, 41}},
        {3, 4, 2, ColourModel::Rgb, false, {10, 20, 30, 11, 21, 31}},
        {3, 4, -2, ColourModel::Rgb, true, {10, 20, 30, 40, 11, 21, 31, 41}},
        {3, 3, {}, ColourModel::Rgb, false, {10, 20, 30, 11, 21, 31}},
        {1, 3, {}, ColourModel::Gray, true, {10, 20, 11, 21}},  // channel 2 ignored
        {8, 1, {}, ColourModel::Gray, false, {10, 11}},          // duotone reads as gray
        {4, 4, {}, ColourModel::Cmyk, false, {10, 20, 30, 40, 11, 21, 31, 41}},
        {9, 3, {}, ColourModel::Lab, false, {10, 20, 30, 11, 21, 31}},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.mode = c.mode;
        doc.channels = c.channels;
        // As many records are written as the absolute count declares, otherwise the reader would
        // run out of data and fail.
        if (c.layers) doc.layer_info = layer_info(*c.layers, std::vector<Layer>(std::abs(*c.layers)));
        // The picture has two pixels, so each channel takes two bytes from the front of the list.
        doc.image = raw(Bytes(rgba.begin(), rgba.begin() + 2 * c.channels));
        const auto picture = decode_psd(doc.build(), {});
        ASSERT_TRUE(picture) << to_string(picture.error());
        EXPECT_EQ(picture->kind, PictureKind::Psd);
        EXPECT_EQ(picture->image.colour_model, c.model) << c.mode;
        EXPECT_EQ(picture->image.has_alpha, c.alpha) << c.mode << " " << c.channels;
        EXPECT_EQ(u8(*picture), c.samples) << c.mode << " " << c.channels;
    }
    Doc lacking;
    // The data is complete for two channels, so the failure comes from RGB needing three.
    lacking.channels = 2;
    lacking.image = raw(Bytes(4, 0));
    EXPECT_EQ(error_of(lacking.build()), "the image is damaged: the merged image lacks colour channels");
}

TEST(StillPsd, LayerCountFromLr16WhenTheLayerInfoIsEmpty) {
    Doc doc;
    doc.depth = 16;
    doc.channels = 4;
    // Empty and not unset: the section then has a layer info of length 0, and the count has to
    // come from the Lr16 block behind it.
    doc.layer_info = Bytes{};
    doc.section_blocks = block("Lr16", layer_info(2, std::vector<Layer>(2)));
    doc.image = raw(Bytes(2 * 2 * 4, 1));
    const auto picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    // The block's count of 2 is positive, so the fourth channel is not alpha and 2 x 3 = 6 samples
    // remain.
    EXPECT_FALSE(picture->image.has_alpha);
    EXPECT_EQ(std::get<std::vector<std::uint16_t>>(picture->image.samples), std::vector<std::uint16_t>(6, 0x0101));

    // Section-level blocks that claim more than the section holds are dropped, not fatal.
    Doc broken = doc;
    broken.section_blocks = block("Lr16", layer_info(2, std::vector<Layer>(2)));
    // Bytes 8 to 11 of the block are its length. The last one changes from 110 to 255, while just
    // 110 bytes follow.
    broken.section_blocks[11] = 0xff;  // length far beyond the section
    const auto tolerated = decode_psd(broken.build(), {});
    ASSERT_TRUE(tolerated) << to_string(tolerated.error());
    // With the block dropped no layer count is known, and the fourth channel becomes alpha again.
    EXPECT_TRUE(tolerated->image.has_alpha);
}

TEST(StillPsd, LayerRecordChecks) {
    struct Case {
        std::vector<Layer> layers;
        std::int16_t count;
        std::string result;
    };
    // The first row is a small rectangle, 10 x 10, refused for its position alone. The third has
    // sides within the limit but 40 billion pixels. The last declares 10,001 layers with no
    // records behind it, and gets the layer limit error and not an early end, so the count is
    // checked before the records are read.
    const std::vector<Case> cases{
        {{Layer{0, -400'000, 10, -399'990}}, 1, "the image is damaged: a layer lies far outside the canvas"},
        {{Layer{0, 0, 1, 300'001}}, 1, "the image is too large: one side is longer than allowed"},
        {{Layer{0, 0, 200'000, 200'000}}, 1, "the image is too large: more pixels than allowed"},
        {{Layer{5, 5, 5, 5}}, 1, "ok"},  // empty rectangles are not checked
        {{Layer{0, 0, 2, 2}, Layer{0, 0, 1, 1}}, 3, "the image is damaged: the file ends early"},
        {{}, 10'001, "the image is too large: more layers than allowed"},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.layer_info = layer_info(c.count, c.layers);
        doc.image = raw(Bytes(6, 0));
        EXPECT_EQ(error_of(doc.build()), c.result) << c.count;
    }
    Doc bad_blend;
    // The byte damaged below is at offset 26: 2 for the count, 16 for the rectangle, 2 for the
    // channel count and 6 for the one channel entry. It is the first letter of the blend
    // signature.
    bad_blend.layer_info = layer_info(1, {Layer{}});
    (*bad_blend.layer_info)[2 + 16 + 2 + 6] = 'X';
    bad_blend.image = raw(Bytes(6, 0));
    EXPECT_EQ(error_of(bad_blend.build()), "the image is damaged: bad blend mode signature");
    Doc long_extra;
    // Offset 41 is 26 plus 12 for the blend mode and the four flag bytes, plus 3 to reach the low
    // byte of the extra data length. That length grows from 12 to 200, more than the section
    // holds.
    long_extra.layer_info = layer_info(1, {Layer{}});
    (*long_extra.layer_info)[2 + 16 + 2 + 6 + 12 + 3] = 200;
    long_extra.image = raw(Bytes(6, 0));
    EXPECT_EQ(error_of(long_extra.build()), "the image is damaged: a layer record runs past its section");
}

// PackBits merged image of one channel: the row length table, then the rows.
Bytes rle_image(const std::vector<Bytes>& rows) {
    Bytes b{0, 1};
    // The whole table comes before the first row. Its entries are 2 bytes wide, the packed size of
    // each row and not its width in pixels.
    for (const Bytes& row : rows) put(b, row.size(), 2);
    for (const Bytes& row : rows) put(b, row);
    return b;
}

// A control byte from 0 to 127 copies that many plus one literal bytes; one above 128, taken as a
// negative number n, repeats the next byte 1 - n times. So 0xfe is -2 and gives three copies, and
// 0x03 announces four literals.
TEST(StillPsd, PackBitsRows) {
    Doc doc;
    doc.width = 4;
    doc.height = 2;
    doc.channels = 1;
    doc.mode = 1;
    // Row 0: a run of 3 sevens, a no-op, a literal 9, then junk after the row is full.
    // Row 1: a literal of 4.
    doc.image = rle_image({{0xfe, 7, 0x80, 0x00, 9, 0x55, 0x55}, {0x03, 1, 2, 3, 4}});
    const auto picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(u8(*picture), (Bytes{7, 7, 7, 9, 1, 2, 3, 4}));

    struct Case {
        Bytes row;
        std::string error;
    };
    // The row is 4 pixels wide. 0x04 announces five literals and 0xfc five copies, both one too
    // many, while 0x01 fills two pixels and then the data ends. 0x05 asks for six bytes with two
    // present: the missing input is reported, not the excess width. The final 0xff starts a run
    // with no byte to repeat.
    const std::vector<Case> cases{
        {{0x04, 1, 2, 3, 4, 5}, "RLE row too long"},
        {{0xfc, 1}, "RLE row too long"},
        {{0x01, 1, 2}, "short RLE row"},
        {{0x05, 1, 2}, "short RLE literal"},
        {{0x01, 1, 2, 0xff}, "short RLE run"},
    };
    for (const Case& c : cases) {
        Doc bad = doc;
        bad.height = 1;
        bad.image = rle_image({c.row});
        EXPECT_EQ(error_of(bad.build()), "the image is damaged: " + c.error) << c.error;
    }
    Doc table = doc;
    // Two rows need a table of four bytes, and one is present.
    table.image = Bytes{0, 1, 0};
    EXPECT_EQ(error_of(table.build()), "the image is damaged: short RLE table");
    Doc data = doc;
    // The table is complete and promises 9 + 9 bytes, but a single one follows.
    data.image = Bytes{0, 1, 0, 9, 0, 9, 1};
    EXPECT_EQ(error_of(data.build()), "the image is damaged: short RLE data");
}

Bytes zip_image(std::uint16_t compression, const Bytes& rows) {
    // compressBound gives the largest size the output can need. compress2 replaces it with the
    // real size, and the buffer is trimmed to that so no stray bytes follow the stream.
    uLongf size = compressBound(rows.size());
    Bytes packed(size);
    compress2(packed.data(), &size, rows.data(), rows.size(), 9);
    packed.resize(size);
    Bytes b;
    put(b, compression, 2);
    put(b, packed);
    return b;
}

TEST(StillPsd, ZipChannelsWithAndWithoutPrediction) {
    Doc eight;
    eight.width = 3;
    eight.channels = 3;
    // Each channel row is summed from its own first byte, modulo 256: 1 1 1 gives 1 2 3, 5 0 0
    // gives 5 5 5, and 9 255 2 gives 9 8 10. Sums that ran on from one row to the next would spoil
    // the second channel.
    eight.image = zip_image(3, {1, 1, 1, 5, 0, 0, 9, 255, 2});
    auto picture = decode_psd(eight.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(u8(*picture), (Bytes{1, 5, 9, 2, 5, 8, 3, 5, 10}));

    // The same bytes under compression 2 are taken as they are, without sums.
    eight.image = zip_image(2, {1, 1, 1, 5, 0, 0, 9, 255, 2});
    picture = decode_psd(eight.build(), {});
    ASSERT_TRUE(picture);
    EXPECT_EQ(u8(*picture), (Bytes{1, 5, 9, 1, 0, 255, 1, 0, 2}));

    Doc sixteen;
    sixteen.width = 2;
    sixteen.channels = 1;
    sixteen.mode = 1;
    sixteen.depth = 16;
    // At 16 bits the differences are between big-endian samples, not bytes: 0x1234 + 0xffff wraps
    // to 0x1233.
    sixteen.image = zip_image(3, {0x12, 0x34, 0xff, 0xff});
    picture = decode_psd(sixteen.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(std::get<std::vector<std::uint16_t>>(picture->image.samples),
              (std::vector<std::uint16_t>{0x1234, 0x1233}));

    // 32-bit: byte deltas over the row, then four byte planes. 1.0f is 3f 80 00 00, 2.0f is
    // 40 00 00 00; planes 3f 40 | 80 00 | 00 00 | 00 00, as deltas 3f 01 40 80 00 00 00 00.
    Doc floats = sixteen;
    floats.depth = 32;
    // The running sums wrap too: 3f, 40, 80, then 80 + 80 = 00, and zeros to the end. Sums come
    // first and the planes are joined afterwards; the other order would mix bytes of different
    // planes.
    floats.image = zip_image(3, {0x3f, 0x01, 0x40, 0x80, 0x00, 0x00, 0x00, 0x00});
    picture = decode_psd(floats.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(std::get<std::vector<float>>(picture->image.samples), (std::vector<float>{1.0f, 2.0f}));

    Doc broken = eight;
    // The stream itself unpacks, but to 3 bytes where three channels of three pixels need 9.
    broken.image = zip_image(2, {1, 2, 3});
    EXPECT_EQ(error_of(broken.build()), "the image is damaged: broken zip channel data");
}

TEST(StillPsd, FloatSamplesDropInfinitiesAndNaNs) {
    Doc doc;
    doc.width = 3;
    doc.channels = 1;
    doc.mode = 1;
    doc.depth = 32;
    // The three big-endian floats are 1.5, a NaN and negative infinity.
    doc.image = raw({0x3f, 0xc0, 0, 0, 0x7f, 0xc0, 0, 0, 0xff, 0x80, 0, 0});
    const auto picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    const auto& samples = std::get<std::vector<float>>(picture->image.samples);
    EXPECT_EQ(samples, (std::vector<float>{1.5f, 0.0f, 0.0f}));
    // -0.0f would pass the comparison above, so the sign is checked on its own.
    EXPECT_FALSE(std::signbit(samples[2]));
}

TEST(StillPsd, MergedImageFailures) {
    struct Case {
        Bytes image;
        std::string error;
    };
    // An empty image and half a compression word both count as missing. The unknown method comes
    // with all six bytes, so its number alone causes the error; the raw case has four of the six.
    const std::vector<Case> cases{
        {{}, "the merged image is missing"},
        {{0}, "the merged image is missing"},
        {{0, 7, 1, 2, 3, 4, 5, 6}, "unknown channel compression"},
        {{0, 0, 1, 2, 3, 4}, "short raw channel"},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.image = c.image;
        EXPECT_EQ(error_of(doc.build()), "the image is damaged: " + c.error) << c.error;
    }
}

TEST(StillPsd, MetadataFromResources) {
    Doc doc;
    doc.channels = 1;
    doc.mode = 1;
    Bytes per_inch;
    // Resolutions are 16.16 fixed point, so 72 is stored as 72 shifted up by 16 bits. The next
    // field is the unit, 1 for per inch.
    put(per_inch, 72u << 16, 4);
    put(per_inch, 1, 2);
    put(per_inch, 1, 2);
    put(per_inch, 72u << 16, 4);
    put(per_inch, 1, 2);
    put(per_inch, 1, 2);
    doc.resources = resource(1005, per_inch);
    put(doc.resources, resource(1059, {'x', 'm', 'p', '?'}));
    put(doc.resources, resource(1058, {'E', 'x', 'i', 'f', 0, 0}));
    put(doc.resources, resource(1039, {1, 2, 3}));
    put(doc.resources, resource(1028, {}));
    doc.image = raw({4, 5});
    auto picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(picture->metadata.resolution, (std::pair{72.0, 72.0}));
    EXPECT_EQ(picture->metadata.exif, (Bytes{'E', 'x', 'i', 'f', 0, 0}));
    EXPECT_EQ(picture->metadata.icc, (Bytes{1, 2, 3}));
    // A resource that is present but empty gives an empty block, not an unset one.
    EXPECT_EQ(picture->metadata.iptc, Bytes{});
    // Resource 1059 is in the file, yet its bytes must not end up as XMP.
    EXPECT_FALSE(picture->metadata.xmp);

    Bytes per_cm;
    // 28.3465 per centimetre times 2.54 is about 72.0001 per inch, hence the tolerance below. The
    // data stops after the second value, at 12 bytes, so the vertical resolution has no unit of
    // its own and must be converted by the horizontal one.
    put(per_cm, static_cast<std::uint32_t>(std::lround(28.3465 * 65536)), 4);
    put(per_cm, 2, 2);
    put(per_cm, 2, 2);
    put(per_cm, static_cast<std::uint32_t>(std::lround(28.3465 * 65536)), 4);
    doc.resources = resource(1005, per_cm);
    picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->metadata.resolution);
    EXPECT_NEAR(picture->metadata.resolution->first, 72.0, 0.001);
    EXPECT_NEAR(picture->metadata.resolution->second, 72.0, 0.001);

    // 11 bytes is one too few: the resolution is left unset and the picture still decodes.
    doc.resources = resource(1005, Bytes(11, 0));
    picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->metadata.resolution);
}

TEST(StillPsd, ResourcesOfEverySignatureAndAnUnknownOneThatEndsThem) {
    Doc doc;
    doc.channels = 1;
    doc.mode = 1;
    doc.image = raw({4, 5});
    for (const std::string signature : {"8BIM", "AgHg", "DCSR", "MeSa", "PHUT"}) {
        doc.resources = resource(1039, {1, 2, 3}, signature);
        const auto picture = decode_psd(doc.build(), {});
        ASSERT_TRUE(picture) << signature << ": " << to_string(picture.error());
        EXPECT_EQ(picture->metadata.icc, (Bytes{1, 2, 3})) << signature;
    }
    // reading stops quietly at the unknown signature: what follows it is not read
    doc.resources = resource(1039, {1, 2, 3});
    // Its data is a well-formed resource apart from the signature, so the signature alone ends the
    // reading.
    put(doc.resources, resource(1028, {7}, "8BIX"));
    put(doc.resources, resource(1058, {'E', 'x', 'i', 'f', 0, 0}));
    const auto picture = decode_psd(doc.build(), {});
    ASSERT_TRUE(picture) << to_string(picture.error());
    EXPECT_EQ(picture->metadata.icc, (Bytes{1, 2, 3}));
    EXPECT_FALSE(picture->metadata.iptc);
    // This resource has a good signature and is lost just because it stands behind the unknown
    // one, while the profile read earlier is kept.
    EXPECT_FALSE(picture->metadata.exif);
}

TEST(StillPsd, SizeWithoutDecoding) {
    Doc doc;
    doc.version = 2;
    // Both sides are exactly at the version 2 limit, so the canvas check passes and the pixel
    // limit refuses the size.
    doc.width = 300'000;
    doc.height = 300'000;
    EXPECT_EQ(read_picture_size(doc.build(), PictureKind::Psd, {}),
              std::unexpected(PictureError::too_large("more pixels than allowed")));
    // 40,000 is wider than version 1 allows, so this size relies on the version set above. No
    // merged image is present, which shows that the size is read without one.
    doc.width = 40'000;
    doc.height = 20'000;
    EXPECT_EQ(read_picture_size(doc.build(), PictureKind::Psd, {}), (PictureSize{40'000, 20'000}));
    // An unreadable mode is refused even when just the size is asked for.
    doc.mode = 2;
    EXPECT_EQ(read_picture_size(doc.build(), PictureKind::Psd, {}), std::unexpected(PictureError::unsupported()));
}

}  // namespace
}  // namespace media
