#pragma once
// download_frame with its staging cap open to the tests.

#include "gpu/readback.hpp"

namespace gpu {

inline constexpr std::uint64_t download_staging_cap = 64ull << 20;

// Bytes of one staging row for a texture `texture_width` texels wide: 8 per texel, rounded up
// to a multiple of 256.
std::uint64_t download_row_bytes(std::uint32_t texture_width);

// Rows moved per chunk: cap / row bytes, kept within 1 and `rows`.
std::uint32_t download_rows_per_chunk(std::uint64_t cap, std::uint64_t row_bytes, std::uint32_t rows);

std::expected<raster::PictureHandle, FrameReadbackFailure> download_frame_capped(
    GpuCompositor& compositor, const ReadbackRequest& request, std::uint64_t staging_cap);

}  // namespace gpu
