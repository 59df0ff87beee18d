#pragma once
// 8-bit video frames: packed B, G, R, A pixels or two-plane Y'CbCr 4:2:0, with the conversion to
// packed pixels and the shrink into a box.

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "base/media_error.hpp"
#include "media/colour_info.hpp"

namespace media {

enum class PlaneLayout : std::uint8_t {
    Packed = 0,       // one plane of 4-byte pixels B, G, R, A
    BiPlanar420 = 1,  // 8-bit luma per pixel, then Cb, Cr byte pairs per 2x2 block
};

// Shared and immutable: copies of a frame share their planes.
struct Plane {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint64_t stride = 0;  // bytes from one row's start to the next
};

struct VideoFrame {
    std::vector<Plane> planes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PlaneLayout layout = PlaneLayout::Packed;

    // One packed plane of stride width x 4 over `bytes`, taken over without a copy. Invalid
    // "the picture data is shorter than its size" when fewer than width x height x 4 bytes.
    static std::expected<VideoFrame, base::MediaError> from_bgra8(std::uint32_t width,
                                                                  std::uint32_t height,
                                                                  std::vector<std::uint8_t> bytes);
    // The same over bytes shared with their other holders; null bytes count as none.
    static std::expected<VideoFrame, base::MediaError> from_bgra8(
        std::uint32_t width, std::uint32_t height,
        std::shared_ptr<const std::vector<std::uint8_t>> bytes);

    // A packed frame of the same size. Packed frames come back sharing their planes; two-plane
    // frames convert with the matrix and range of `colour` (BT.709 for unknown matrices) in
    // integer arithmetic, chroma taken per 2x2 block.
    std::expected<VideoFrame, base::MediaError> to_bgra8(const ColourInfo& colour) const;

    // to_bgra8, then shrunk (never enlarged) to fit box_width x box_height, each side at least 1,
    // every output pixel the rounded average of its source box.
    std::expected<VideoFrame, base::MediaError> to_bgra8_fitted(std::uint32_t box_width,
                                                                std::uint32_t box_height,
                                                                const ColourInfo& colour) const;
};

}  // namespace media
