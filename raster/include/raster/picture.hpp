#pragma once
// The processor picture: single-precision samples, linear light, premultiplied alpha, shared
// between holders and copied only when a holder writes. A picture made from an opaque frame's
// 8-bit bytes decodes its samples at first need, so one that only ever gives its bytes back
// never holds them.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "raster/raster_error.hpp"

namespace raster {

// The shared sample block. `samples` holds width x height x channels values, row after row, the
// channels of a pixel side by side: 4 for colour (R, G, B, A, premultiplied linear light, not
// clamped), 1 for coverage (0 nothing ... 1 full).
struct PictureData {
    std::vector<float> samples;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t channels = 0;
};

// A shared, read-only handle; writers go through Picture::make_mut.
using PictureHandle = std::shared_ptr<const PictureData>;

// Names a picture's samples: equal keys always come with equal samples. Usually the BLAKE3 of
// the sides, the channel count and the sample bits (from_rgba_f32); a maker that can name its
// samples by where they came from gives its own (from_rgba_f32_named).
using PictureKey = std::array<std::uint8_t, 32>;

// An opaque picture's 8-bit form: width x 4 bytes B, G, R, A a row, rows from the top, every
// alpha 255, whose decoding through srgb8_to_linear is the picture's samples. Encoding those
// samples gives these bytes back (the round trip is exact at full alpha), so they stand in for
// the encoding.
using OpaqueBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class Picture {
public:
    static constexpr std::uint64_t max_side = 16384;

    // A keyed colour picture over the given samples, taken over without a copy. Checks, in order:
    // 4 channels (InvalidComposition "frames have four channels"), each side in 1 ... 16384
    // (PictureTooLarge), exactly width x height x 4 samples (InvalidComposition "the samples do
    // not fill the picture").
    static std::expected<Picture, RasterError> from_rgba_f32(std::vector<float> samples,
                                                             std::uint64_t width,
                                                             std::uint64_t height,
                                                             std::uint64_t channels);

    // The same picture and checks as from_rgba_f32, named by `key` instead of its content hash.
    // The caller vouches that the key is never given to other samples, e.g. a digest of the
    // samples' provenance under a tag no content hash input begins with.
    static std::expected<Picture, RasterError> from_rgba_f32_named(std::vector<float> samples,
                                                                   std::uint64_t width,
                                                                   std::uint64_t height,
                                                                   std::uint64_t channels,
                                                                   const PictureKey& key);

    // A new four-channel block whose every pixel is `colour` (premultiplied linear R, G, B, A).
    // Checks no limits and makes no key.
    static PictureHandle filled(std::uint64_t width, std::uint64_t height,
                                std::array<float, 4> colour);

    // Writable access to the block behind `handle`: the block itself when the handle is its only
    // holder, else a copy that the handle now points to (other holders keep the old samples).
    static PictureData& make_mut(PictureHandle& handle);

    // Straight 8-bit sRGB bytes B, G, R, A for every complete pixel, computed exactly on the
    // calling thread. Fewer than four channels give grey from the last channel, unencoded, with
    // alpha 255.
    static std::vector<std::uint8_t> to_bgra8(const PictureData& data);

    // width x height x 4 bytes as to_bgra8 gives them; four-channel pictures go through the
    // square-root encoding table on the data-parallel pool (at most one code off the exact
    // curve), all others through to_bgra8.
    static std::vector<std::uint8_t> to_bgra8_frame(const PictureData& data);

    // A keyed colour picture whose samples are `bytes` (OpaqueBytes) decoded through
    // srgb8_to_linear, decoded at the first call of data() rather than here; the caller vouches
    // that every alpha byte is 255. Checks each side in 1 ... 16384 (PictureTooLarge), then
    // exactly width x height x 4 bytes (InvalidComposition "the bytes do not fill the picture").
    static std::expected<Picture, RasterError> from_opaque_bgra8(OpaqueBytes bytes,
                                                                 std::uint64_t width,
                                                                 std::uint64_t height,
                                                                 const PictureKey& key);

    // The samples, decoded first when the picture was made from bytes and has not been asked
    // for them yet (once for all copies of the picture; any thread may ask).
    const PictureHandle& data() const;
    const PictureKey& key() const { return key_; }
    // Null unless the maker gave them.
    const OpaqueBytes& opaque_bytes() const { return opaque_; }
    // Whether the samples exist: false only for a picture made from bytes before data().
    bool has_samples() const;
    std::uint64_t width() const { return width_; }
    std::uint64_t height() const { return height_; }

private:
    // The samples of a picture made from bytes, shared by its copies, published once.
    struct Deferred;

    Picture(PictureHandle data, const PictureKey& key)
        : data_(std::move(data)), key_(key), width_(data_->width), height_(data_->height) {}
    Picture(OpaqueBytes bytes, std::uint64_t width, std::uint64_t height, const PictureKey& key);

    PictureHandle data_;  // null while deferred
    PictureKey key_;
    OpaqueBytes opaque_;
    std::shared_ptr<Deferred> deferred_;
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
};

}  // namespace raster
