/*
 * Validates copies between textures and buffers, and writes of plain data into textures, before
 * they are carried out. Both public checks first test the texture region, then the usages, then
 * the row layout, and last whether the buffer or data is long enough. Each returns the text of the
 * first problem it finds, or nothing, and leaves reporting to the caller. The order matters,
 * because later steps read properties of handles that earlier steps found valid, and the length is
 * computed from a layout already checked.
 */
#include "copy_checks.hpp"

namespace platform::gpu::detail {
namespace {

std::optional<std::string> region_problem(const TexelCopyTexture& t, Extent size) {
    if (!t.texture.valid()) return "the texture is invalid";
    // Widening before the addition keeps a large origin from wrapping: 4294967295 + 2 would be 1
    // in 32 bits and pass. A region may end exactly at the edge, such as x 192 with width 64 in a
    // texture 256 wide.
    if (std::uint64_t(t.x) + size.width > t.texture.width() ||
        std::uint64_t(t.y) + size.height > t.texture.height())
        return "the region " + std::to_string(size.width) + " x " + std::to_string(size.height) +
               " at (" + std::to_string(t.x) + ", " + std::to_string(t.y) +
               ") lies outside the texture of " + std::to_string(t.texture.width()) + " x " +
               std::to_string(t.texture.height());
    return std::nullopt;
}

// Bytes the rows of the copy need after the offset.
std::uint64_t rows_extent(std::uint32_t bytes_per_row, Extent size, std::uint32_t texel) {
    // Without this, a height of 0 would wrap around in the subtraction below.
    if (size.width == 0 || size.height == 0) return 0;
    // The last row counts only its texels, not the full stride. For 10 x 3 texels of 4 bytes at
    // 256 bytes per row this is 256 * 2 + 40 = 552.
    return std::uint64_t(bytes_per_row) * (size.height - 1) + std::uint64_t(size.width) * texel;
}

std::optional<std::string> layout_problem(std::uint32_t bytes_per_row, std::uint32_t rows_per_image,
                                          Extent size, std::uint32_t texel) {
    // A single row never uses the stride, so any value passes then, including 0.
    if (size.height > 1 && bytes_per_row < std::uint64_t(size.width) * texel)
        return "bytes per row " + std::to_string(bytes_per_row) + " are fewer than a row's " +
               std::to_string(std::uint64_t(size.width) * texel);
    // Zero stands for an unspecified row count and is accepted.
    if (rows_per_image != 0 && rows_per_image < size.height)
        return "rows per image " + std::to_string(rows_per_image) + " are fewer than the " +
               std::to_string(size.height) + " rows copied";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> texture_buffer_copy_problem(const TexelCopyTexture& texture,
                                                       const TexelCopyBuffer& buffer, Extent size,
                                                       bool into_texture) {
    // This comes first because it also establishes that the texture handle is valid, which the
    // usage and format queries below rely on.
    if (auto problem = region_problem(texture, size)) return problem;
    if (!buffer.buffer.valid()) return "the buffer is invalid";
    if (!has(texture.texture.usage(), into_texture ? TextureUsage::CopyDst : TextureUsage::CopySrc))
        return into_texture ? "the texture lacks CopyDst usage" : "the texture lacks CopySrc usage";
    if (!has(buffer.buffer.usage(), into_texture ? BufferUsage::CopySrc : BufferUsage::CopyDst))
        return into_texture ? "the buffer lacks CopySrc usage" : "the buffer lacks CopyDst usage";
    const std::uint32_t texel = bytes_per_texel(texture.texture.format());
    if (buffer.bytes_per_row % copy_bytes_per_row_alignment != 0)
        return "bytes per row " + std::to_string(buffer.bytes_per_row) +
               " are not a multiple of 256";
    if (buffer.offset % texel != 0) return "the buffer offset is not a multiple of the texel size";
    if (auto problem = layout_problem(buffer.bytes_per_row, buffer.rows_per_image, size, texel))
        return problem;
    const std::uint64_t need = rows_extent(buffer.bytes_per_row, size, texel);
    // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids an
    // overflow in offset + need. With offset 512 in a buffer of 1024 bytes, a need of 552 exceeds
    // the remaining 512 and is refused.
    if (buffer.offset > buffer.buffer.size() || need > buffer.buffer.size() - buffer.offset)
        return "the copy needs " + std::to_string(need) + " bytes from offset " +
               std::to_string(buffer.offset) + ", the buffer holds " +
               std::to_string(buffer.buffer.size());
    return std::nullopt;
}

// Unlike a buffer copy, the source here is plain data, so neither the stride nor the offset has to
// be aligned. Rows of 10 texels of 4 bytes may be packed at 40 bytes per row.
std::optional<std::string> texture_write_problem(const TexelCopyTexture& texture,
                                                 std::uint64_t data_size, const TexelLayout& layout,
                                                 Extent size) {
    if (auto problem = region_problem(texture, size)) return problem;
    if (!has(texture.texture.usage(), TextureUsage::CopyDst)) return "the texture lacks CopyDst usage";
    const std::uint32_t texel = bytes_per_texel(texture.texture.format());
    if (auto problem = layout_problem(layout.bytes_per_row, layout.rows_per_image, size, texel))
        return problem;
    const std::uint64_t need = rows_extent(layout.bytes_per_row, size, texel);
    if (layout.offset > data_size || need > data_size - layout.offset)
        return "the write needs " + std::to_string(need) + " bytes from offset " +
               std::to_string(layout.offset) + ", the data holds " + std::to_string(data_size);
    return std::nullopt;
}

}  // namespace platform::gpu::detail
