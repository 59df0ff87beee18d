/*
 * Turns still image files into premultiplied linear pictures, cached by media id and width bucket.
 * still_picture looks in the store, then reads, checks, decodes, converts and shrinks without the
 * lock, and takes it again only to store the result. Failures are not remembered, so a later call
 * reads the file again.
 */
#include <bit>
#include <cmath>
#include <vector>

#include "base/file_read.hpp"
#include "cache/cache_log.hpp"
#include "media/cache/media_cache.hpp"
#include "media/media_file.hpp"
#include "media/still/picture_decode.hpp"
#include "raster/srgb.hpp"

namespace media {
namespace {

constexpr std::uint64_t max_still_file_bytes = 268435456;
constexpr std::uint32_t max_still_side = 16384;

bool side_ok(std::uint32_t side) {
    return side >= 1 && side <= max_still_side;
}

// NaN and infinity become black, so one bad sample cannot spread through the averaging in
// shrink_picture_by_factor.
float colour_sample(float v) {
    return raster::srgb_decode(std::isfinite(v) ? v : 0.0f);
}

// Premultiplied linear RGBA of a gray or RGB image, with or without alpha.
std::optional<raster::Picture> linear_picture(const StillImage& image) {
    const bool gray = image.colour_model == ColourModel::Gray;
    const std::size_t c = image.channels();
    const std::uint64_t w = image.width;
    const std::uint64_t h = image.height;
    std::vector<float> samples(w * h * 4);
    std::vector<float> row(w * c);
    for (std::uint64_t y = 0; y < h; ++y) {
        read_samples_f32(image, y * w * c, row.data(), row.size());
        float* out = samples.data() + y * w * 4;
        for (std::uint64_t x = 0; x < w; ++x, out += 4) {
            const float* px = row.data() + x * c;
            // Alpha is the last channel of a pixel and is used as it is; only colour passes
            // through the sRGB curve, and it is multiplied by alpha after that, in linear light.
            // Gray repeats channel 0 three times.
            const float alpha = image.has_alpha ? std::clamp(px[c - 1], 0.0f, 1.0f) : 1.0f;
            for (int k = 0; k < 3; ++k) out[k] = colour_sample(px[gray ? 0 : k]) * alpha;
            out[3] = alpha;
        }
    }
    auto picture = raster::Picture::from_rgba_f32(std::move(samples), w, h, 4);
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

}  // namespace

// Rounds up to a power of two of at least 64, so near widths share one entry: 100 gives 128, and 0
// gives 64. Above 2^31 the next power does not fit in 32 bits, and the result is 64.
std::uint32_t still_bucket(std::uint32_t width) {
    if (width > 2147483648u) return 64;
    return std::max<std::uint32_t>(std::bit_ceil(std::max<std::uint32_t>(width, 1)), 64);
}

// Averages f by f blocks, with f rounded up so the result is at most a wide: width 1000 and a =
// 256 give f = 4 and 250 columns. Columns and rows left over at the far edges are dropped. A
// picture already narrow enough is returned unchanged, never enlarged.
raster::Picture shrink_picture_by_factor(const raster::Picture& picture, std::uint32_t a) {
    const std::uint64_t width = picture.width();
    const std::uint64_t height = picture.height();
    if (a >= width || picture.data()->channels != 4) return picture;
    const std::uint64_t f = a == 0 ? width : (width + a - 1) / a;
    const std::uint64_t nw = std::max<std::uint64_t>(1, width / f);
    const std::uint64_t nh = std::max<std::uint64_t>(1, height / f);
    const std::vector<float>& src = picture.data()->samples;
    const float area = static_cast<float>(f * f);
    std::vector<float> out(nw * nh * 4);
    for (std::uint64_t y = 0; y < nh; ++y) {
        for (std::uint64_t x = 0; x < nw; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::uint64_t i = 0; i < f; ++i) {
                // Matters when the picture is lower than f: with height 2 and f = 4 the rows read
                // are 0, 1, 1, 1, so dividing by the full area stays right.
                const std::uint64_t sy = std::min(f * y + i, height - 1);
                for (std::uint64_t j = 0; j < f; ++j) {
                    const std::uint64_t sx = std::min(f * x + j, width - 1);
                    const float* p = src.data() + (sy * width + sx) * 4;
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            }
            float* o = out.data() + (y * nw + x) * 4;
            for (int k = 0; k < 4; ++k) o[k] = sum[k] / area;
        }
    }
    auto shrunk = raster::Picture::from_rgba_f32(std::move(out), nw, nh, 4);
    return shrunk ? std::move(*shrunk) : picture;
}

std::optional<raster::Picture> MediaCache::still_picture(MediaId id, std::uint32_t width) {
    const std::uint32_t bucket = still_bucket(width);
    const std::uint64_t relinks = relinks_.load();
    {
        const std::lock_guard lock(stills_mutex_);
        if (const auto it = stills_.find({id, bucket}); it != stills_.end()) return it->second;
    }
    const auto path = source_path(id);
    if (!path || !is_local_file_path(*path)) return std::nullopt;
    const auto bytes = base::read_file_limited(*path, max_still_file_bytes);
    if (!bytes) return std::nullopt;

    const PictureLimits limits;
    // Three outcomes: an error, which is logged; an empty value for a size out of range, which is
    // not; or the picture.
    const auto decoded = [&]() -> std::expected<std::optional<DecodedPicture>, PictureError> {
        const auto kind = sniff_picture_kind(*bytes);
        if (!kind) return std::unexpected(PictureError::unsupported());
        // Sides are checked from the header, so an oversized picture costs no decode.
        const auto size = read_picture_size(*bytes, *kind, limits);
        if (!size) return std::unexpected(size.error());
        if (!side_ok(size->width) || !side_ok(size->height)) return std::nullopt;
        auto picture = decode_picture(*bytes, *kind, limits);
        if (!picture) return std::unexpected(picture.error());
        return std::move(*picture);
    }();
    if (!decoded) {
        log_cache_info("a picture could not be read: " + to_string(decoded.error()));
        return std::nullopt;
    }
    if (!*decoded) return std::nullopt;
    const StillImage& image = (*decoded)->image;
    // linear_picture handles these two colour models only. The sides are checked again because the
    // decoded image, not the header, sets the buffer sizes.
    if ((image.colour_model != ColourModel::Gray && image.colour_model != ColourModel::Rgb) ||
        !side_ok(image.width) || !side_ok(image.height))
        return std::nullopt;
    auto picture = linear_picture(image);
    if (!picture) return std::nullopt;
    raster::Picture shrunk = shrink_picture_by_factor(*picture, bucket);

    const std::lock_guard lock(stills_mutex_);
    stills_.insert_or_assign(StillKey{id, bucket}, shrunk);
    // After a relink the pixels may come from the former file, so the entry is taken out again;
    // this caller still gets its picture.
    if (relinks_.load() != relinks) stills_.erase(StillKey{id, bucket});
    return shrunk;
}

}  // namespace media
