// The header, image resources and section walk of a layered document.

#include "media/still/psd_reader.hpp"

#include <algorithm>
#include <array>

#include "psd_parts.hpp"

namespace media {
namespace still {

// Reads a layered document from front to back with one cursor and returns its merged image plus
// metadata. The header is parsed and checked first, then the colour mode data is skipped, the
// image resources are collected, the layer section is summarised, and what is left is decoded as
// pixels. Each section starts where the previous one ended, so the order of these steps is fixed.
// Resources stay views into the input bytes until the metadata step copies the wanted ones out.
std::optional<PsdColour> psd_colour(std::uint16_t mode) {
    switch (mode) {
        case 1: return PsdColour{ColourModel::Gray, 1};
        case 3: return PsdColour{ColourModel::Rgb, 3};
        case 4: return PsdColour{ColourModel::Cmyk, 4};
        case 8: return PsdColour{ColourModel::Gray, 1};
        case 9: return PsdColour{ColourModel::Lab, 3};
        default: return std::nullopt;
    }
}

namespace {

constexpr std::size_t max_resources = 10'000;
constexpr std::uint64_t min_resource_limit = 1'048'576;

struct ImageResource {
    std::uint16_t id;
    std::span<const std::uint8_t> data;
};

// Only peeks: the cursor stays on the signature, which the caller then skips.
bool known_resource_signature(const PsdCursor& c) {
    for (const char* signature : {"8BIM", "AgHg", "DCSR", "MeSa", "PHUT"})
        if (c.next_is(signature)) return true;
    return false;
}

PsdResult<std::vector<ImageResource>> read_resources(std::span<const std::uint8_t> section,
                                                     const PictureLimits& limits) {
    std::vector<ImageResource> kept;
    PsdCursor c(section);
    // The size cap here never drops below 1,048,576 bytes, so a small metadata limit doesn't lose
    // the resolution resource. The exact limit is applied later, when metadata_of copies a block.
    const std::uint64_t largest = std::max(limits.max_metadata_bytes, min_resource_limit);
    // Twelve bytes is the smallest entry: signature 4, id 2, empty padded name 2, length 4. A
    // shorter tail or an unknown signature ends the list without an error, keeping what was found
    // so far.
    while (c.remaining() >= 12 && known_resource_signature(c)) {
        PSD_CHECK(c.skip(4));
        const std::uint16_t id = PSD_TRY(c.u16());
        const std::uint8_t name = PSD_TRY(c.u8());
        // The name's length byte and text together fill an even number of bytes. An empty name
        // skips 1 pad byte, a 3-byte name skips 3, a 4-byte name skips 5.
        PSD_CHECK(c.skip(name + (1 + name) % 2));
        const std::uint32_t length = PSD_TRY(c.u32());
        const auto data = PSD_TRY(c.slice(length));
        // Odd data is padded to even, but the pad may be absent after the last resource.
        if (length % 2 == 1 && c.remaining() > 0) PSD_CHECK(c.skip(1));
        // An oversized resource is passed over and the walk goes on; it doesn't count towards
        // max_resources.
        if (length <= largest) kept.push_back({id, data});
        if (kept.size() > max_resources) return std::unexpected(PictureError::too_large("too many image resources"));
    }
    return kept;
}

// With duplicate ids the first in file order wins.
std::optional<std::span<const std::uint8_t>> find_resource(const std::vector<ImageResource>& resources,
                                                           std::uint16_t id) {
    const auto found = std::ranges::find(resources, id, &ImageResource::id);
    if (found == resources.end()) return std::nullopt;
    return found->data;
}

std::optional<std::pair<double, double>> resolution(std::span<const std::uint8_t> data) {
    PsdCursor c(data);
    // The four reads below take 4 + 2 + 2 + 4 = 12 bytes, so after this check they can be
    // dereferenced without testing.
    if (data.size() < 12) return std::nullopt;
    // 16.16 fixed point: 0x00480000 gives 72.0. Unit 2 multiplies by 2.54, turning a
    // per-centimetre value into a per-inch one, so 72.0 becomes 182.88.
    const double horizontal = static_cast<double>(*c.u32()) / 65536.0;
    const std::uint16_t unit = *c.u16();
    (void)c.u16();
    const double vertical = static_cast<double>(*c.u32()) / 65536.0;
    const double scale = unit == 2 ? 2.54 : 1.0;
    return std::pair{horizontal * scale, vertical * scale};
}

PictureMetadata metadata_of(const std::vector<ImageResource>& resources, const PictureLimits& limits) {
    PictureMetadata m;
    auto block = [&](std::uint16_t id) -> std::optional<std::vector<std::uint8_t>> {
        const auto data = find_resource(resources, id);
        if (!data || data->size() > limits.max_metadata_bytes) return std::nullopt;
        return std::vector<std::uint8_t>(data->begin(), data->end());
    };
    if (const auto data = find_resource(resources, 1005)) m.resolution = resolution(*data);
    m.icc = block(1039);
    // 1059 is consulted only when 1058 is absent; a 1058 above the limit leaves the EXIF data
    // empty.
    m.exif = find_resource(resources, 1058) ? block(1058) : block(1059);
    m.xmp = block(1060);
    m.iptc = block(1028);
    return m;
}

}  // namespace
}  // namespace still

using still::PsdCursor;

std::expected<PsdHeader, PictureError> read_psd_header(std::span<const std::uint8_t> bytes) {
    PsdCursor c(bytes);
    if (c.remaining() >= 4 && !c.next_is("8BPS")) return std::unexpected(PictureError::damaged("not a PSD file"));
    PSD_CHECK(c.skip(4));
    const std::uint16_t version = PSD_TRY(c.u16());
    if (version != 1 && version != 2) return std::unexpected(PictureError::damaged("unknown PSD version"));
    PSD_CHECK(c.skip(6));
    PsdHeader header;
    header.is_psb = version == 2;
    header.channels = PSD_TRY(c.u16());
    header.height = PSD_TRY(c.u32());
    header.width = PSD_TRY(c.u32());
    header.depth = PSD_TRY(c.u16());
    header.colour_mode = PSD_TRY(c.u16());
    const std::uint32_t side_limit = header.is_psb ? 300'000 : 30'000;
    // Unsigned subtraction lets one comparison cover both ends: 0 wraps to a huge value and is
    // refused, 30,000 passes for a plain PSD and 30,001 doesn't.
    if (header.width - 1 >= side_limit || header.height - 1 >= side_limit)
        return std::unexpected(PictureError::damaged("impossible canvas size"));
    if (header.channels < 1 || header.channels > 56)
        return std::unexpected(PictureError::damaged("impossible channel count"));
    return header;
}

// Keeps unsupported files apart from damaged ones: read_psd_header accepts any mode and depth, and
// this step turns down those the decoder can't read.
std::expected<void, PictureError> check_psd_header(const PsdHeader& header, const PictureLimits& limits) {
    const bool depth_ok = header.depth == 8 || header.depth == 16 || header.depth == 32;
    if (!still::psd_colour(header.colour_mode) || !depth_ok) return std::unexpected(PictureError::unsupported());
    return check_picture_limits(header.width, header.height, header.depth / 8, limits);
}

std::expected<DecodedPicture, PictureError> decode_psd(std::span<const std::uint8_t> bytes,
                                                       const PictureLimits& limits) {
    const PsdHeader header = PSD_TRY(read_psd_header(bytes));
    PSD_CHECK(check_psd_header(header, limits));
    PsdCursor c(bytes);
    // The fixed header is 26 bytes long: 4 + 2 + 6 + 2 + 4 + 4 + 2 + 2.
    PSD_CHECK(c.skip(26));
    PSD_CHECK(c.skip(PSD_TRY(c.u32())));  // colour mode data
    const auto resources = PSD_TRY(still::read_resources(PSD_TRY(c.slice(PSD_TRY(c.u32()))), limits));
    const auto layers_section = PSD_TRY(c.slice(PSD_TRY(c.length(header.is_psb))));
    const auto layers = PSD_TRY(still::read_layer_and_mask_info(layers_section, header, limits));

    // Dereferencing is fine because check_psd_header has already refused modes without a colour.
    const still::PsdColour colour = *still::psd_colour(header.colour_mode);
    if (header.channels < colour.channels)
        return std::unexpected(PictureError::damaged("the merged image lacks colour channels"));
    // An extra channel counts as transparency only if the layer count is negative or there are no
    // layers. An RGB file with 4 channels and a count of -2 has alpha; with a count of 2 its
    // fourth channel is ignored.
    const bool alpha = header.channels > colour.channels && (layers.negative || layers.count == 0);
    auto samples = PSD_TRY(still::read_merged_image(c.rest(), header, colour.channels, alpha, limits));
    return DecodedPicture{still::metadata_of(resources, limits),
                          StillImage{std::move(samples), header.width, header.height, alpha, colour.model},
                          PictureKind::Psd};
}

}  // namespace media
