/*
 * Builds pictures from linear float samples or 8-bit BGRA bytes, and turns sample blocks back into
 * BGRA bytes. Float input is checked and held as a block at once, under a key hashed from the
 * content or passed in. Byte input is kept as it came and decoded into a pooled block when data()
 * first needs it; that one block is then published for later callers. Blocks are shared by handle,
 * so make_mut copies a block that has other holders before it gives write access.
 */
#include "raster/picture.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <optional>
#include <span>

#include "base/blake3.hpp"
#include "raster/bgra8.hpp"
#include "raster/picture_pool.hpp"
#include "raster/pool_threads.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the content key hashes samples in their little-endian storage form");

PictureKey content_key(const PictureData& data) {
    base::Blake3 hasher;
    hasher.update_u64(data.width);
    hasher.update_u64(data.height);
    hasher.update_u64(data.channels);
    // hashed on the pool, whose threads it may start
    on_pool_thread([&] { hasher.update_parallel(std::as_bytes(std::span(data.samples))); });
    return hasher.finalize();
}

std::optional<RasterError> side_error(std::uint64_t width, std::uint64_t height) {
    if (width < 1 || width > Picture::max_side || height < 1 || height > Picture::max_side)
        return RasterError{RasterError::PictureTooLarge{width, height}};
    return std::nullopt;
}

// The sides are bounded before they are multiplied. The samples must fit exactly: a 2 x 3 frame
// takes 24 floats, and 23 or 25 are refused.
std::expected<PictureHandle, RasterError> checked_block(std::vector<float> samples,
                                                        std::uint64_t width, std::uint64_t height,
                                                        std::uint64_t channels) {
    if (channels != 4)
        return std::unexpected(RasterError{RasterError::InvalidComposition{"frames have four channels"}});
    if (std::optional<RasterError> sides = side_error(width, height))
        return std::unexpected(std::move(*sides));
    if (samples.size() != width * height * 4)
        return std::unexpected(
            RasterError{RasterError::InvalidComposition{"the samples do not fill the picture"}});
    return std::make_shared<PictureData>(PictureData{std::move(samples), width, height, 4});
}

// Needs width x height x 4 bytes, which from_opaque_bgra8 has checked. The rows are views into
// them, so the bytes must outlive the conversion.
PictureHandle decoded_opaque_bgra8(const std::vector<std::uint8_t>& bytes, std::uint64_t width,
                                   std::uint64_t height) {
    std::vector<std::span<const std::uint8_t>> rows;
    rows.reserve(height);
    for (std::uint64_t y = 0; y < height; ++y)
        rows.emplace_back(bytes.data() + y * width * 4, width * 4);
    // every sample is written below, so the block need not be cleared first
    PictureHandle made = pooled_unfilled_picture(width, height, 4);
    premul_bgra8_to_linear_par(rows, Picture::make_mut(made).samples, width, srgb8_to_linear());
    return made;
}

}  // namespace

// Threads that ask at once may each decode; the first to publish is kept. No lock is held
// while decoding, whose rows run on the pool.
struct Picture::Deferred {
    std::mutex publishing;
    std::atomic<bool> ready{false};
    PictureHandle data;  // written once, under `publishing`, before `ready`
};

Picture::Picture(OpaqueBytes bytes, std::uint64_t width, std::uint64_t height,
                 const PictureKey& key)
    : key_(key),
      opaque_(std::move(bytes)),
      deferred_(std::make_shared<Deferred>()),
      width_(width),
      height_(height) {}

// The key is stored as passed, with nothing hashed or decoded here. A null pointer is refused like
// a wrong size, so data() can dereference opaque_ later.
std::expected<Picture, RasterError> Picture::from_opaque_bgra8(OpaqueBytes bytes,
                                                               std::uint64_t width,
                                                               std::uint64_t height,
                                                               const PictureKey& key) {
    if (std::optional<RasterError> sides = side_error(width, height))
        return std::unexpected(std::move(*sides));
    if (!bytes || bytes->size() != width * height * 4)
        return std::unexpected(
            RasterError{RasterError::InvalidComposition{"the bytes do not fill the picture"}});
    return Picture(std::move(bytes), width, height, key);
}

const PictureHandle& Picture::data() const {
    if (!deferred_) return data_;
    Deferred& deferred = *deferred_;
    // The acquire pairs with the release store below: a thread that sees ready set also sees the
    // finished handle and the samples behind it.
    if (deferred.ready.load(std::memory_order_acquire)) return deferred.data;
    PictureHandle made = decoded_opaque_bgra8(*opaque_, width_, height_);
    const std::lock_guard lock(deferred.publishing);
    // Another thread may have published during the decode. Its block then stays, as references to
    // it may already be out, and this thread's own is dropped after the lock, which was declared
    // later. The mutex already orders this load, so relaxed is enough.
    if (!deferred.ready.load(std::memory_order_relaxed)) {
        deferred.data = std::move(made);
        deferred.ready.store(true, std::memory_order_release);
    }
    return deferred.data;
}

bool Picture::has_samples() const {
    return !deferred_ || deferred_->ready.load(std::memory_order_acquire);
}

std::expected<Picture, RasterError> Picture::from_rgba_f32(std::vector<float> samples,
                                                           std::uint64_t width,
                                                           std::uint64_t height,
                                                           std::uint64_t channels) {
    auto data = checked_block(std::move(samples), width, height, channels);
    if (!data) return std::unexpected(std::move(data.error()));
    const PictureKey key = content_key(**data);
    return Picture(std::move(*data), key);
}

std::expected<Picture, RasterError> Picture::from_rgba_f32_named(std::vector<float> samples,
                                                                 std::uint64_t width,
                                                                 std::uint64_t height,
                                                                 std::uint64_t channels,
                                                                 const PictureKey& key) {
    auto data = checked_block(std::move(samples), width, height, channels);
    if (!data) return std::unexpected(std::move(data.error()));
    return Picture(std::move(*data), key);
}

PictureHandle Picture::filled(std::uint64_t width, std::uint64_t height,
                              std::array<float, 4> colour) {
    // Four equal values, such as {0, 0, 0, 0}, fill as one flat run of floats; {0, 0, 0, 1} has to
    // be written pixel by pixel.
    if (colour[0] == colour[1] && colour[1] == colour[2] && colour[2] == colour[3])
        return pooled_picture(width, height, 4, colour[0]);
    PictureHandle made = pooled_unfilled_picture(width, height, 4);
    float* samples = const_cast<PictureData&>(*made).samples.data();
    for_each_row(height, [&](std::size_t y) {
        float* row = samples + y * width * 4;
        for (std::size_t x = 0; x < width; ++x) std::copy(colour.begin(), colour.end(), row + 4 * x);
    });
    return made;
}

// The handle must not be null. If the block is shared, the handle is pointed at a pooled copy and
// the other holders keep the old samples, so fetch sample pointers after this call, not before.
PictureData& Picture::make_mut(PictureHandle& handle) {
    if (handle.use_count() != 1) handle = pooled_copy(*handle);
    // Every block is created non-const (make_shared<PictureData> or the pool's new); the handle
    // alone holds it now, so nobody else can see the write.
    return const_cast<PictureData&>(*handle);
}

std::vector<std::uint8_t> Picture::to_bgra8(const PictureData& data) {
    const std::size_t ch = data.channels;
    const std::size_t pixels = ch == 0 ? 0 : data.samples.size() / ch;
    std::vector<std::uint8_t> out(pixels * 4);
    for (std::size_t p = 0; p < pixels; ++p) {
        const float* px = data.samples.data() + p * ch;
        std::uint8_t* o = out.data() + p * 4;
        if (ch >= 4) {
            // Colour is stored multiplied by alpha, so alpha is divided out before the sRGB curve:
            // 0.25 under alpha 0.5 encodes v = 0.5, and alpha itself gives 0.5 x 255 + 0.5 = 128.
            // Zero or NaN alpha fails a > 0 and gives colour bytes of 0.
            const float a = std::clamp(px[ch - 1], 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c) {
                const float v = a > 0.0f ? std::clamp(px[c] / a, 0.0f, 1.0f) : 0.0f;
                o[c] = a > 0.0f ? saturate_byte(srgb_encode(v) * 255.0f + 0.5f) : 0;
            }
            o[3] = saturate_byte(a * 255.0f + 0.5f);
        } else {
            // With fewer than four channels, the last one is shown as opaque grey, scaled to a
            // byte without the sRGB curve.
            const std::uint8_t g = saturate_byte(std::clamp(px[ch - 1], 0.0f, 1.0f) * 255.0f + 0.5f);
            o[0] = o[1] = o[2] = g;
            o[3] = 255;
        }
    }
    // laid out R, G, B, A above; the bytes leave as B, G, R, A
    for (std::size_t p = 0; p < pixels; ++p) std::swap(out[p * 4], out[p * 4 + 2]);
    return out;
}

std::vector<std::uint8_t> Picture::to_bgra8_frame(const PictureData& data) {
    const std::uint64_t count = data.width * data.height * 4;
    // Samples past count are ignored here. A block too short for its stated size takes the slower
    // path, which sizes its output by the samples present.
    if (data.channels == 4 && data.width > 0 && data.samples.size() >= count) {
        std::vector<std::uint8_t> out(count, 0);
        linear_to_bgra8_par(out, std::span(data.samples).first(count), data.width,
                            srgb_byte_table());
        return out;
    }
    return to_bgra8(data);
}

}  // namespace raster
