#include "cache/frame_picture.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "raster/bgra8.hpp"
#include "raster/srgb.hpp"

namespace media {

std::expected<VideoFrame, base::MediaError> fitted_frame(const VideoFrame& frame,
                                                         const ColourInfo& colour,
                                                         std::uint32_t width) {
    if (width >= frame.width) return frame.to_bgra8(colour);
    const std::uint64_t box_height = std::max<std::uint64_t>(
        2, std::uint64_t{width} * frame.height / std::max<std::uint32_t>(frame.width, 1));
    return frame.to_bgra8_fitted(width, static_cast<std::uint32_t>(box_height), colour);
}

std::optional<raster::Picture> packed_frame_picture(const VideoFrame& packed) {
    if (packed.planes.empty() || !packed.planes[0].bytes || packed.height == 0) return std::nullopt;
    const std::uint64_t w = packed.width;
    const std::uint64_t h = packed.height;
    const Plane& plane = packed.planes[0];
    if (plane.stride < w * 4 || plane.bytes->size() < plane.stride * (h - 1) + w * 4)
        return std::nullopt;

    std::vector<std::span<const std::uint8_t>> rows;
    rows.reserve(h);
    for (std::uint64_t y = 0; y < h; ++y)
        rows.emplace_back(plane.bytes->data() + y * plane.stride, w * 4);
    std::vector<float> samples(w * h * 4);
    raster::premul_bgra8_to_linear_par(rows, samples, w, raster::srgb8_to_linear());
    auto picture = raster::Picture::from_rgba_f32(std::move(samples), w, h, 4);
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

}  // namespace media
