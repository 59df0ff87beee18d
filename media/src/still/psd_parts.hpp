#pragma once
// The inner steps of the layered-document reader.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/still/picture.hpp"
#include "media/still/psd_reader.hpp"
#include "psd_cursor.hpp"

namespace media::still {

struct PsdColour {
    ColourModel model;
    unsigned channels;  // colour channels of the merged image
};

// The colour of a readable colour mode (gray, RGB, CMYK, duotone as gray, Lab).
std::optional<PsdColour> psd_colour(std::uint16_t mode);

struct TaggedBlock {
    std::uint32_t key;
    std::span<const std::uint8_t> data;
};

struct LayerSummary {
    std::uint64_t count = 0;  // absolute layer count
    bool negative = false;    // the merged image's first extra channel is its transparency
};

// What the layer and mask information section yields for the merged image: the layers of its
// layer info, or else of its "Lr16"/"Lr32" block.
PsdResult<LayerSummary> read_layer_and_mask_info(std::span<const std::uint8_t> section,
                                                 const PsdHeader& header,
                                                 const PictureLimits& limits);

// A tagged-block list up to the end of `cursor`.
PsdResult<std::vector<TaggedBlock>> read_tagged_blocks(PsdCursor& cursor, bool is_psb,
                                                       const PictureLimits& limits);

// Decodes colour channels and, when `alpha`, the first extra channel of the image data section
// into interleaved samples of the header's depth.
PsdResult<PictureSamples> read_merged_image(std::span<const std::uint8_t> section,
                                            const PsdHeader& header, unsigned colour_channels,
                                            bool alpha, const PictureLimits& limits);

constexpr std::uint32_t four_cc(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

}  // namespace media::still
