/*
 * Turns decoded video frames into pictures in two steps: fit the frame to a width as packed 8-bit
 * BGRA, then wrap or convert those bytes. Tightly packed opaque frames keep their bytes, and
 * others are converted at once to linear floats. The picture's key is made from the frame's origin
 * and sizes, so no pixels are hashed.
 */
#include "cache/frame_picture.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "base/blake3.hpp"
#include "raster/bgra8.hpp"
#include "raster/srgb.hpp"

namespace media {
namespace {

static_assert(std::endian::native == std::endian::little, "alpha is a pixel word's top byte");

// Every pixel word ANDed together keeps alpha 255 only when each has it.
bool every_alpha_255(const std::vector<std::uint8_t>& bgra) {
    // Starts with every bit set, so an empty buffer counts as opaque. Alphas 255 and 254 AND to
    // 254, which fails the test.
    std::uint32_t all = ~std::uint32_t{0};
    for (std::size_t i = 0; i + 4 <= bgra.size(); i += 4) {
        std::uint32_t pixel;
        // Copied because a byte vector's data is not to be read through a 32-bit pointer.
        std::memcpy(&pixel, bgra.data() + i, 4);
        all &= pixel;
    }
    return all >> 24 == 255;
}

// Reads w * 4 bytes of each row and skips any padding up to the stride. The caller must have
// checked that the plane covers those rows, as nothing is checked here.
std::expected<raster::Picture, raster::RasterError> strided_picture(const Plane& plane,
                                                                   std::uint64_t w,
                                                                   std::uint64_t h,
                                                                   const raster::PictureKey& key) {
    std::vector<std::span<const std::uint8_t>> rows;
    rows.reserve(h);
    for (std::uint64_t y = 0; y < h; ++y)
        rows.emplace_back(plane.bytes->data() + y * plane.stride, w * 4);
    std::vector<float> samples(w * h * 4);
    raster::premul_bgra8_to_linear_par(rows, samples, w, raster::srgb8_to_linear());
    return raster::Picture::from_rgba_f32_named(std::move(samples), w, h, 4, key);
}

}  // namespace

std::uint64_t next_reader_number() {
    static std::atomic<std::uint64_t> last{0};
    // Numbers start at 1. Relaxed order is enough, since callers need only distinct values and
    // publish nothing through the counter.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

raster::PictureKey frame_picture_key(const FrameOrigin& origin, std::uint32_t width,
                                     std::uint32_t frame_width, std::uint32_t frame_height) {
    base::Blake3 hasher;
    // The length 20 takes in the closing zero byte, which a plain C string conversion would drop.
    hasher.update(std::string_view("decoded video frame\0", 20));
    hasher.update_u64(origin.reader);
    hasher.update_u64(static_cast<std::uint64_t>(origin.start.num));
    hasher.update_u64(static_cast<std::uint64_t>(origin.start.den));
    hasher.update_u64(width);
    hasher.update_u64(frame_width);
    hasher.update_u64(frame_height);
    return hasher.finalize();
}

std::expected<VideoFrame, base::MediaError> fitted_frame(const VideoFrame& frame,
                                                         const ColourInfo& colour,
                                                         std::uint32_t width) {
    // Never enlarges: a frame already as narrow as the width keeps its size. This also catches a
    // frame width of 0.
    if (width >= frame.width) return frame.to_bgra8(colour);
    // A 1920 x 1080 frame at width 640 gets height 360. A 4000 x 10 frame at width 100 would get 0
    // and is given 2.
    const std::uint64_t box_height = std::max<std::uint64_t>(
        2, std::uint64_t{width} * frame.height / std::max<std::uint32_t>(frame.width, 1));
    return frame.to_bgra8_fitted(width, static_cast<std::uint32_t>(box_height), colour);
}

std::optional<raster::Picture> packed_frame_picture(const VideoFrame& packed,
                                                    const raster::PictureKey& key) {
    if (packed.planes.empty() || !packed.planes[0].bytes || packed.height == 0) return std::nullopt;
    const std::uint64_t w = packed.width;
    const std::uint64_t h = packed.height;
    const Plane& plane = packed.planes[0];
    // The last row needs no padding: 100 x 2 pixels with stride 512 need 512 + 400 = 912 bytes.
    // Height 0 was turned away above, or h - 1 would wrap.
    if (plane.stride < w * 4 || plane.bytes->size() < plane.stride * (h - 1) + w * 4)
        return std::nullopt;

    // The pixel scan comes last, so it runs only when the layout already allows sharing the bytes.
    const bool opaque = plane.stride == w * 4 && plane.bytes->size() == w * h * 4 &&
                        every_alpha_255(*plane.bytes);
    auto picture = opaque ? raster::Picture::from_opaque_bgra8(plane.bytes, w, h, key)
                          : strided_picture(plane, w, h, key);
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

}  // namespace media
