/*
 * Copies a texture back into a float picture through a staging buffer of limited size. Each round
 * records a copy of some rows, submits it, waits for the buffer to be mapped and converts the half
 * floats, then unmaps the buffer for the next round. The mapping callback reports through a shared
 * atomic status that the waiting loop polls. A failure hands back the picture as far as it was
 * filled.
 */
#include "gpu/readback.hpp"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "download.hpp"
#include "log.hpp"
#include "platform/gpu/half.hpp"

namespace gpu {

namespace pg = platform::gpu;

MapStatus make_map_status() {
    return std::make_shared<std::atomic<std::uint8_t>>(MapPending);
}

std::function<void(bool)> map_status_callback(MapStatus status) {
    // The lambda is mutable so that it can drop its share of the status once it has stored the
    // outcome, even if the function object itself lives on.
    return [status = std::move(status)](bool mapped) mutable {
        status->store(mapped ? MapDone : MapFailed);
        status.reset();
    };
}

std::string ReadbackError::text() const {
    if (unsupported_) return "cannot read back " + detail_ + " textures";
    return "reading the texture back failed: " + detail_;
}

std::uint64_t download_row_bytes(std::uint32_t texture_width) {
    // Widening before the multiplication keeps large widths from overflowing 32 bits. A width of
    // 1000 gives 8000 bytes, which rounds up to 8192.
    return (std::uint64_t(texture_width) * 8 + 255) / 256 * 256;
}

std::uint32_t download_rows_per_chunk(std::uint64_t cap, std::uint64_t row_bytes,
                                      std::uint32_t rows) {
    // A cap smaller than one row divides to 0 and is lifted to 1, so the copy loop still advances.
    // The rows must be at least 1, since clamp needs its lower bound not to exceed its upper one.
    return std::uint32_t(std::clamp<std::uint64_t>(cap / row_bytes, 1, rows));
}

namespace {

// Every half's float, so that converting a frame is one lookup per sample.
const std::vector<float>& half_table() {
    static const std::vector<float> table = [] {
        std::vector<float> t(65536);
        for (std::uint32_t h = 0; h < 65536; ++h) t[h] = pg::half_to_float(std::uint16_t(h));
        return t;
    }();
    return table;
}

// Writes the selected channels of `cols` pixels of one staging row into a picture row.
void convert_row(const std::byte* row, std::uint32_t cols, std::uint32_t channels, float* out) {
    // Indexed by channel count minus one: one channel takes component 3, two take 0 and 3, three
    // take 0 to 2. The count must therefore be 1 to 4.
    static constexpr int pick[4][4] = {{3}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
    const float* table = half_table().data();
    for (std::uint32_t x = 0; x < cols; ++x) {
        std::uint16_t half[4];
        std::memcpy(half, row + std::size_t(x) * 8, 8);
        for (std::uint32_t c = 0; c < channels; ++c)
            out[std::size_t(x) * channels + c] = table[half[pick[channels - 1][c]]];
    }
}

// Waits for the mapping: up to 10,000 device waits, yielding between them.
std::uint8_t await_mapping(const pg::Device& device, const MapStatus& status) {
    for (int attempt = 0; attempt < 10000; ++attempt) {
        wait_device(device);
        if (status->load() != MapPending) break;
        sched_yield();
    }
    // Still MapPending when the attempts run out; the caller treats whatever is not MapDone as a
    // failure.
    return status->load();
}

}  // namespace

std::expected<raster::PictureHandle, FrameReadbackFailure> download_frame_capped(
    GpuCompositor& compositor, const ReadbackRequest& request, std::uint64_t staging_cap) {
    const ErrorCapture capture(compositor);
    auto picture = std::make_shared<raster::PictureData>();
    picture->width = request.width;
    picture->height = request.height;
    picture->channels = request.channels;
    auto fail = [&] {
        base::log_record(spdlog::level::err, compositor_target,
                         std::string("compositor: ") + frame_readback_failed);
        // An earlier error waiting in the compositor is kept, though this failure is still logged
        // and returned.
        if (!compositor.first_error) compositor.first_error = frame_readback_failed;
        return std::unexpected(FrameReadbackFailure{frame_readback_failed, picture});
    };
    if (request.channels < 1 || request.channels > 4 || !request.texture.valid()) {
        // Work already recorded is submitted even though the request is refused.
        finish_gpu_encoder(compositor);
        return fail();
    }
    // Starting from zero gives defined values to pixels outside the texture and to rows that a
    // failure leaves unread.
    picture->samples.assign(std::size_t(request.width) * request.height * request.channels, 0.0f);
    if (request.width == 0 || request.height == 0) {
        finish_gpu_encoder(compositor);
        return picture;
    }

    const pg::Texture& texture = request.texture;
    const std::uint32_t tw = texture.width(), th = texture.height();
    const std::uint32_t cols = std::min(request.width, tw), rows = std::min(request.height, th);
    // The stride follows the full texture width, because each copy takes whole texture rows even
    // when fewer columns are converted.
    const std::uint64_t row_bytes = download_row_bytes(tw);
    const pg::Device& device = compositor.device.device;
    const std::uint64_t cap = std::min(device.limits().max_buffer_size, staging_cap);
    const std::uint32_t rows_per_chunk = download_rows_per_chunk(cap, row_bytes, rows);
    pg::Buffer staging =
        device.create_buffer({"compositor download", rows_per_chunk * row_bytes,
                              pg::BufferUsage::CopyDst | pg::BufferUsage::MapRead});
    if (!staging.valid()) {
        finish_gpu_encoder(compositor);
        return fail();
    }

    for (std::uint32_t r0 = 0; r0 < rows; r0 += rows_per_chunk) {
        // The last chunk may be shorter: 7 rows at 3 per chunk go as 3, 3 and 1.
        const std::uint32_t n = std::min(rows_per_chunk, rows - r0);
        compositor.encoder().copy_texture_to_buffer(
            {texture, 0, r0}, {staging, 0, std::uint32_t(row_bytes), n}, {tw, n});
        // The copy has to be submitted before the buffer is mapped. In the first round this also
        // submits passes recorded earlier, ahead of the copy.
        finish_gpu_encoder(compositor);

        MapStatus status = make_map_status();
        staging.map_async(map_status_callback(status));
        if (await_mapping(device, status) != MapDone) return fail();
        std::span<const std::byte> mapped = staging.mapped_range();
        if (mapped.empty()) return fail();
        // Limits the conversion to rows that the mapped range really holds.
        const std::uint64_t whole_rows = std::min<std::uint64_t>(n, mapped.size() / row_bytes);
        for (std::uint32_t i = 0; i < whole_rows; ++i)
            convert_row(
                mapped.data() + i * row_bytes, cols, request.channels,
                picture->samples.data() + (std::size_t(r0) + i) * request.width * request.channels);
        // The same buffer is the copy target of the next round, which needs it unmapped.
        staging.unmap();
    }
    take_gpu_errors(compositor);
    return picture;
}

std::expected<raster::PictureHandle, FrameReadbackFailure> download_frame(
    GpuCompositor& compositor, const ReadbackRequest& request) {
    return download_frame_capped(compositor, request, download_staging_cap);
}

}  // namespace gpu
