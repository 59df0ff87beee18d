/*
 * Turns a CPU picture of float samples into a half-float RGBA texture. Rows pass one at a time
 * through a float RGBA buffer, are narrowed to halves and then go to the GPU in a single write. A
 * picture with too few samples is logged and replaced by a clear one of the same size, so the
 * caller gets a picture either way. The returned size is the picture's own, even where the texture
 * is smaller.
 */
#include "compositor/gpu_upload.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "platform/gpu/half.hpp"

namespace compositor {

namespace pg = platform::gpu;

// A single channel fills alpha too, so 0.5 becomes (0.5, 0.5, 0.5, 0.5); two channels are grey and
// alpha. Any count outside 1 to 3 reads four floats, so a fifth channel is dropped.
void expand_to_rgba(const float* pixel, std::uint64_t channels, float* rgba) {
    switch (channels) {
        case 1:
            rgba[0] = rgba[1] = rgba[2] = rgba[3] = pixel[0];
            return;
        case 2:
            rgba[0] = rgba[1] = rgba[2] = pixel[0];
            rgba[3] = pixel[1];
            return;
        case 3:
            rgba[0] = pixel[0], rgba[1] = pixel[1], rgba[2] = pixel[2], rgba[3] = 1.0f;
            return;
        default:
            rgba[0] = pixel[0], rgba[1] = pixel[1], rgba[2] = pixel[2], rgba[3] = pixel[3];
    }
}

std::string short_picture_text(std::uint64_t width, std::uint64_t height) {
    return "a " + std::to_string(width) + " x " + std::to_string(height) +
           " picture holds fewer samples than its size needs";
}

GpuPicture upload_picture(GpuCompositor& c, const raster::PictureData& picture) {
    const gpu::ErrorCapture capture(c.core);
    finish_gpu_encoder(c);
    // At least 1, because the sample check below divides by it.
    const std::uint64_t channels = std::max<std::uint64_t>(picture.channels, 1);
    if (picture.width == 0 || picture.height == 0) {
        return {acquire_texture(c, picture.width, picture.height), picture.width, picture.height,
                channels};
    }
    // whole rows of whole pixels, counted without a product that could wrap
    if (picture.samples.size() / channels / picture.width < picture.height) {
        const std::string text = short_picture_text(picture.width, picture.height);
        base::log_record(spdlog::level::err, "compositor::gpu", "compositor: " + text);
        // An error recorded earlier is kept; this one is then only logged.
        if (!c.core.first_error) c.core.first_error = text;
        GpuPicture clear = clear_picture(c, picture.width, picture.height, {0, 0, 0, 0});
        clear.channels = channels;
        return clear;
    }
    SharedTexture target = acquire_texture(c, picture.width, picture.height);
    GpuPicture result{target, picture.width, picture.height, channels};
    ++c.counters.uploads;
    // The texture holds at most what the device allows: write only what fits in it.
    const std::uint32_t cols =
        std::uint32_t(std::min<std::uint64_t>(picture.width, target->texture.width()));
    const std::uint32_t rows =
        std::uint32_t(std::min<std::uint64_t>(picture.height, target->texture.height()));
    std::vector<float> row(std::size_t(cols) * 4);
    std::vector<std::uint16_t> texels(std::size_t(cols) * rows * 4);
    for (std::uint32_t y = 0; y < rows; ++y) {
        // The stride is the picture's full width, not cols, so rows cut at the right still start
        // at the right sample.
        const float* source = picture.samples.data() + std::size_t(y) * picture.width * channels;
        for (std::uint32_t x = 0; x < cols; ++x)
            expand_to_rgba(source + x * channels, channels, &row[x * 4]);
        pg::floats_to_halves(row, std::span(texels).subspan(std::size_t(y) * cols * 4, row.size()));
    }
    // Four halves of two bytes make 8 bytes a texel, hence cols * 8 for a row.
    c.core.device.queue.write_texture({target->texture}, std::as_bytes(std::span(texels)),
                                      {0, cols * 8, rows}, {cols, rows});
    return result;
}

}  // namespace compositor
