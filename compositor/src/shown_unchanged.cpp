/*
 * Recognises a frame that is exactly one opaque source picture, so that its pixels can be shown
 * without compositing. Cheap tests on the description come first and the scan of every alpha last.
 * A match is returned as a pointer into the description and is valid only as long as that is;
 * shown_bytes then turns the picture into bytes.
 */
#include "shown_unchanged.hpp"

#include <atomic>
#include <cmath>
#include <variant>

#include "raster/row_loop.hpp"

namespace compositor {
namespace {

bool finite_colour(const raster::Rgba& c) {
    return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) &&
           std::isfinite(c[3]);
}

// The content-to-frame matrix the walk places a pixels source through is the identity.
bool placed_by_identity(const LayerSample& s, const raster::Picture& picture) {
    const PixelsSource& pixels = std::get<PixelsSource>(s.source);
    // The picture may have another resolution than its nominal size: 960 pixels for a width of
    // 1920 give k = 0.5, and a matrix scale of 0.5 then shows pixels one to one. The comparisons
    // are exact, so the slightest shift or NaN fails.
    const double k = pixels.width > 0 ? static_cast<double>(picture.width()) / pixels.width : 1.0;
    const auto [a, b, c, d, e, f] = s.matrix;
    return a / k == 1 && b / k == 0 && c / k == 0 && d / k == 1 && e == 0 && f == 0;
}

bool every_alpha_one(const raster::PictureData& picture) {
    // Rows share only this flag, which goes from true to false and guards no other data, so
    // relaxed order is enough. Rows that start after a failure return at once.
    std::atomic<bool> opaque{true};
    const std::size_t row = picture.width * 4;
    raster::for_each_row(picture.height, [&](std::size_t y) {
        if (!opaque.load(std::memory_order_relaxed)) return;
        const float* px = picture.samples.data() + y * row;
        bool all = true;
        for (std::size_t i = 3; i < row; i += 4) all &= px[i] == 1.0f;
        if (!all) opaque.store(false, std::memory_order_relaxed);
    });
    return opaque.load();
}

}  // namespace

const raster::Picture* shown_unchanged(const FrameDescription& description) {
    if (description.layers.size() != 1) return nullptr;
    // A finite colour vanishes behind an opaque picture, but NaN or infinity times zero is NaN, so
    // such a background rules the shortcut out.
    if (description.background && !finite_colour(*description.background)) return nullptr;
    const FrameLayer& layer = description.layers[0];
    if (layer.adjustment || layer.matte || layer.blend != raster::BlendMode::Normal ||
        layer.samples.size() != 1)
        return nullptr;
    const LayerSample& s = layer.samples[0];
    // The source type is tested here because the std::get calls that follow throw on any other.
    if (s.opacity != 1.0f || !s.masks.empty() || !s.effects.empty() ||
        !std::holds_alternative<PixelsSource>(s.source))
        return nullptr;
    const raster::Picture& picture = std::get<PixelsSource>(s.source).picture;
    if (picture.width() != description.width || picture.height() != description.height ||
        !placed_by_identity(s, picture))
        return nullptr;
    // decoded 8-bit bytes at full alpha have samples of alpha 1; the samples of a picture made
    // from them are not decoded for this
    if (picture.opaque_bytes()) return &picture;
    const raster::PictureData& own = *picture.data();
    // The sample count is checked first, since the alpha scan indexes by width and height.
    if (own.channels != 4 || own.samples.size() != own.width * own.height * 4 ||
        !every_alpha_one(own))
        return nullptr;
    return &picture;
}

raster::OpaqueBytes shown_bytes(const raster::Picture& picture) {
    // Bytes the picture already has are shared as they are; otherwise its samples are converted
    // into a new buffer on each call.
    if (const raster::OpaqueBytes& bytes = picture.opaque_bytes()) return bytes;
    return std::make_shared<const std::vector<std::uint8_t>>(
        raster::Picture::to_bgra8_frame(*picture.data()));
}

}  // namespace compositor
