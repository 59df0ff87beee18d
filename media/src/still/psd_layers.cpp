// Layer records and tagged blocks of a layered document: read and checked, then dropped; only
// the layer count and its sign are kept.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "psd_parts.hpp"

namespace media::still {
namespace {

// Caps for one list of tagged blocks, for the two-byte units of one text string, and for the
// pixels a layer may reach beyond the canvas.
constexpr std::size_t max_blocks = 4096;
constexpr std::uint64_t max_text_units = 65536;
constexpr std::int64_t far_outside = 300'000;

// Keys whose length field is 8 bytes in PSB files.
bool has_wide_length(std::uint32_t key) {
    static constexpr std::array<std::uint32_t, 13> keys{
        four_cc("Lr32"), four_cc("Mt32"), four_cc("lnk2"), four_cc("Lr16"), four_cc("Mt16"),
        four_cc("PxSD"), four_cc("FEid"), four_cc("FXid"), four_cc("Alph"), four_cc("FMsk"),
        four_cc("LMsk"), four_cc("Mtrn"), four_cc("Layr")};
    return std::ranges::find(keys, key) != keys.end();
}

struct Rect {
    std::int32_t top, left, bottom, right;
};

// The four reads follow the order of the fields in the file, so they cannot be rearranged.
PsdResult<Rect> read_rect(PsdCursor& c) {
    Rect r{};
    r.top = PSD_TRY(c.i32());
    r.left = PSD_TRY(c.i32());
    r.bottom = PSD_TRY(c.i32());
    r.right = PSD_TRY(c.i32());
    return r;
}

// `channels` is the sample count per pixel the rectangle's memory is reckoned with.
PsdResult<void> check_rect(const Rect& r, const PsdHeader& header, std::uint64_t channels,
                           const PictureLimits& limits) {
    // An empty or inverted rectangle holds no pixels, so it passes wherever it lies.
    if (r.top >= r.bottom || r.left >= r.right) return {};
    // Widened before subtracting, because the difference can exceed 32 bits signed: right =
    // 2147483647 and left = -2147483648 give 4294967295.
    const std::uint64_t w = static_cast<std::uint64_t>(std::int64_t{r.right} - r.left);
    const std::uint64_t h = static_cast<std::uint64_t>(std::int64_t{r.bottom} - r.top);
    if (w > limits.max_width || h > limits.max_height)
        return std::unexpected(PictureError::too_large("one side is longer than allowed"));
    // Both sides are below 2^32, so the product fits in 64 bits.
    const std::uint64_t area = w * h;
    if (area > limits.max_pixels) return std::unexpected(PictureError::too_large("more pixels than allowed"));
    if (area * (header.depth / 8) * channels > limits.max_decoded_bytes)
        return std::unexpected(PictureError::too_large("decoded pixels exceed the memory limit"));
    // The canvas size is widened before the margin is added. On a canvas 1000 high, a bottom edge
    // of up to 301000 passes.
    if (r.top < -far_outside || r.left < -far_outside ||
        r.bottom > std::int64_t{header.height} + far_outside || r.right > std::int64_t{header.width} + far_outside)
        return std::unexpected(PictureError::damaged("a layer lies far outside the canvas"));
    return {};
}

// The length of the data decides which fields are present, and no data at all means that the layer
// has no mask.
PsdResult<void> read_layer_mask(std::span<const std::uint8_t> data, const PsdHeader& header,
                                const PictureLimits& limits) {
    PsdCursor c(data);
    if (data.empty()) return {};
    PSD_CHECK(check_rect(PSD_TRY(read_rect(c)), header, 1, limits));
    PSD_CHECK(c.skip(1));  // default colour
    const std::uint8_t flags = PSD_TRY(c.u8());
    // The rectangle, colour and flags read so far take 18 bytes; the optional fields are looked
    // for in data of at least 36.
    if (data.size() < 36) return {};
    if (flags & 0x10) {
        const std::uint8_t parameters = PSD_TRY(c.u8());
        // Each set bit adds a field of 1 or 8 bytes: parameters = 5 skips 1 + 1 = 2 bytes,
        // parameters = 10 skips 8 + 8 = 16.
        PSD_CHECK(c.skip((parameters & 1 ? 1 : 0) + (parameters & 2 ? 8 : 0) + (parameters & 4 ? 1 : 0) +
                         (parameters & 8 ? 8 : 0)));
    }
    // 18 bytes are the 2 skipped next and the 16 of a rectangle.
    if (c.remaining() >= 18) {
        PSD_CHECK(c.skip(2));  // real flags, real user mask background
        PSD_CHECK(check_rect(PSD_TRY(read_rect(c)), header, 1, limits));
    }
    return {};
}

PsdResult<void> check_unicode_name(const TaggedBlock& block) {
    PsdCursor c(block.data);
    const std::uint32_t units = PSD_TRY(c.u32());
    // The text is not decoded. Its unit count is capped, then the skip proves that the units are
    // there, doubled in 64 bits so that the product cannot wrap.
    if (units > max_text_units)
        return std::unexpected(PictureError::too_large("a text string is longer than allowed"));
    PSD_CHECK(c.skip(std::uint64_t{units} * 2));
    return {};
}

// One layer record; returns the data lengths of its channels.
PsdResult<std::vector<std::uint64_t>> read_layer_record(PsdCursor& c, const PsdHeader& header,
                                                        unsigned colour_channels,
                                                        const PictureLimits& limits) {
    // Memory is reckoned with one channel more than the colour channels.
    PSD_CHECK(check_rect(PSD_TRY(read_rect(c)), header, colour_channels + 1, limits));
    const std::uint16_t channels = PSD_TRY(c.u16());
    // Tested before the vector is sized from a number in the file.
    if (channels > 56) return std::unexpected(PictureError::damaged("too many channels in a layer"));
    std::vector<std::uint64_t> lengths(channels);
    for (auto& length : lengths) {
        PSD_CHECK(c.skip(2));  // channel id
        length = PSD_TRY(c.length(header.is_psb));
    }
    if (!c.next_is("8BIM")) {
        // next_is() is false both for a wrong signature and for too few bytes. This skip tells
        // them apart: truncated data returns its own error here.
        PSD_CHECK(c.skip(4));
        return std::unexpected(PictureError::damaged("bad blend mode signature"));
    }
    PSD_CHECK(c.skip(4 + 4 + 4));  // signature, blend key, opacity, clipping, flags, filler
    const std::uint32_t extra_length = PSD_TRY(c.u32());
    if (extra_length > c.remaining())
        return std::unexpected(PictureError::damaged("a layer record runs past its section"));
    // A cursor of its own confines the variable part. A wrong length inside cannot reach the next
    // record, and c already stands behind the part, however much of it is read.
    PsdCursor extra(PSD_TRY(c.slice(extra_length)));
    PSD_CHECK(read_layer_mask(PSD_TRY(extra.slice(PSD_TRY(extra.u32()))), header, limits));
    PSD_CHECK(extra.skip(PSD_TRY(extra.u32())));  // blending ranges
    const std::uint8_t name = PSD_TRY(extra.u8());
    // The length byte and the name together are padded to a multiple of 4. A name of 5 skips 5 +
    // 2, 8 bytes with the length byte; a name of 3 needs no padding.
    PSD_CHECK(extra.skip(name + (4 - (1 + name) % 4) % 4));
    // A broken list inside a layer fails the whole read, unlike the list at section level.
    for (const TaggedBlock& block : PSD_TRY(read_tagged_blocks(extra, header.is_psb, limits)))
        if (block.key == four_cc("luni")) PSD_CHECK(check_unicode_name(block));
    return lengths;
}

// Serves both places that can hold layers: the section's own layer info and the tagged block that
// replaces it. The header must have a colour mode that psd_colour() knows, since its result is
// dereferenced.
PsdResult<LayerSummary> read_layer_info(std::span<const std::uint8_t> info, const PsdHeader& header,
                                        const PictureLimits& limits) {
    if (info.size() <= 1) return LayerSummary{};
    PsdCursor c(info);
    const std::int16_t stored = PSD_TRY(c.i16());
    // Widened to int before abs(), so that -32768 becomes 32768. The sign is kept apart from the
    // count.
    const LayerSummary summary{static_cast<std::uint64_t>(std::abs(int{stored})), stored < 0};
    if (summary.count > limits.max_layers)
        return std::unexpected(PictureError::too_large("more layers than allowed"));
    // The records of all layers come first and the channel data of all layers after them, so the
    // lengths are kept until the last record has been read.
    std::vector<std::vector<std::uint64_t>> lengths;
    for (std::uint64_t i = 0; i < summary.count; ++i)
        lengths.push_back(PSD_TRY(read_layer_record(c, header, psd_colour(header.colour_mode)->channels, limits)));
    // Skipping each channel checks that its data lies inside the layer info.
    for (const auto& layer : lengths)
        for (std::uint64_t length : layer) PSD_CHECK(c.skip(length));
    return summary;
}

}  // namespace

PsdResult<std::vector<TaggedBlock>> read_tagged_blocks(PsdCursor& c, bool is_psb,
                                                       const PictureLimits& limits) {
    std::vector<TaggedBlock> blocks;
    // 12 bytes are the smallest block: signature, key and a 4-byte length.
    while (c.remaining() >= 12) {
        // An unknown signature ends the list without an error.
        if (!c.next_is("8BIM") && !c.next_is("8B64")) break;
        PSD_CHECK(c.skip(4));
        const std::uint32_t key = PSD_TRY(c.u32());
        // A length read with the wrong width would misplace this block and those after it, so the
        // key has to be known first.
        const std::uint64_t length = PSD_TRY(c.length(is_psb && has_wide_length(key)));
        if (length > c.remaining())
            return std::unexpected(PictureError::damaged("a layer block runs past its section"));
        if (length > limits.max_decoded_bytes)
            return std::unexpected(PictureError::too_large("a layer block is larger than allowed"));
        if (blocks.size() == max_blocks) return std::unexpected(PictureError::too_large("too many layer blocks"));
        // The block's data is a span into the section, not a copy. Zero bytes after it are then
        // skipped as padding; a signature starts with the character 8, so this cannot swallow a
        // following block.
        blocks.push_back({key, PSD_TRY(c.slice(length))});
        while (c.remaining() > 0 && c.rest()[0] == 0) PSD_CHECK(c.skip(1));
    }
    return blocks;
}

PsdResult<LayerSummary> read_layer_and_mask_info(std::span<const std::uint8_t> section,
                                                 const PsdHeader& header,
                                                 const PictureLimits& limits) {
    if (section.empty()) return LayerSummary{};
    PsdCursor c(section);
    const auto info = PSD_TRY(c.slice(PSD_TRY(c.length(header.is_psb))));
    LayerSummary summary = PSD_TRY(read_layer_info(info, header, limits));
    if (c.remaining() >= 4) {
        const std::uint32_t global_mask = PSD_TRY(c.u32());
        // A mask length beyond the section is cut to what is left instead of being an error.
        PSD_CHECK(c.skip(std::min<std::uint64_t>(global_mask, c.remaining())));
    }
    // A broken section-level list is no failure: the document then has no blocks.
    const auto blocks = read_tagged_blocks(c, header.is_psb, limits).value_or(std::vector<TaggedBlock>{});
    // Without layers in the usual place they may sit in a tagged block, whose data has the same
    // layout and goes through the same reader. Depth 32 looks for Lr32, other depths for Lr16.
    if (summary.count == 0) {
        const std::uint32_t wanted = header.depth == 32 ? four_cc("Lr32") : four_cc("Lr16");
        const auto found = std::ranges::find(blocks, wanted, &TaggedBlock::key);
        if (found != blocks.end()) summary = PSD_TRY(read_layer_info(found->data, header, limits));
    }
    return summary;
}

}  // namespace media::still
