/*
 * Reads the thumbnail bytes stored in a project container, and turns encoded picture bytes into a
 * small RGBA image. decode_thumbnail checks and decodes its input, takes the output size from
 * thumbnail_size and averages by area: area_spans works out once per axis which source pixels feed
 * an output pixel, read_row supplies the source rows, and a row is reduced in width before it is
 * added to the output row. The averaging works on colours multiplied by alpha, which are divided
 * by alpha again at the end.
 */
#include "shell/home/thumbnails.hpp"

#include <algorithm>
#include <cmath>

#include "document/container/container_read.hpp"
#include "media/still/picture_decode.hpp"

namespace shell::home {

namespace pui = platform::ui;

namespace {

// One output cell's share of the source: the source indices it covers and their weights.
struct Span {
    std::uint32_t first = 0;
    std::vector<float> weights;  // summing to 1
};

// The source range [i × from / to, (i + 1) × from / to) of every output cell, edges weighted
// by the part of them it covers.
std::vector<Span> area_spans(std::uint32_t from, std::uint32_t to) {
    std::vector<Span> spans(to);
    // `to` must not be zero. For 5 source and 2 output cells the scale is 2.5: the first span
    // starts at 0 with weights 0.4, 0.4, 0.2 and the second at 2 with 0.2, 0.4, 0.4, so both share
    // source cell 2.
    const double scale = static_cast<double>(from) / to;
    for (std::uint32_t i = 0; i < to; ++i) {
        const double begin = i * scale;
        // The product can round to just above `from`; the cap keeps the last span inside the
        // source.
        const double end = std::min<double>(from, (i + 1) * scale);
        Span& span = spans[i];
        span.first = static_cast<std::uint32_t>(begin);
        for (std::uint32_t s = span.first; s < from && s < end; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, begin);
            span.weights.push_back(static_cast<float>(covered / (end - begin)));
        }
    }
    return spans;
}

// Row `y` of the picture as premultiplied RGBA floats in 0 ... 1.
void read_row(const media::StillImage& image, std::uint32_t y, std::vector<float>& samples,
              std::vector<float>& out) {
    const unsigned channels = image.channels();
    const unsigned colours = channels - (image.has_alpha ? 1 : 0);
    samples.resize(std::size_t(image.width) * channels);
    media::read_samples_f32(image, std::size_t(y) * image.width * channels, samples.data(),
                            samples.size());
    out.resize(std::size_t(image.width) * 4);
    for (std::uint32_t x = 0; x < image.width; ++x) {
        const float* in = &samples[std::size_t(x) * channels];
        // Alpha follows the colour samples, so its index equals their number: 3 for RGBA, 1 for
        // gray with alpha. A picture without alpha counts as opaque.
        const float alpha = image.has_alpha ? std::clamp(in[colours], 0.f, 1.f) : 1.f;
        float* px = &out[std::size_t(x) * 4];
        for (int k = 0; k < 3; ++k) {
            // Gray has a single colour sample, which is repeated for red, green and blue.
            const float v = std::clamp(in[colours == 1 ? 0 : k], 0.f, 1.f);
            // Multiplying by alpha keeps invisible colours out of the average. Opaque red and
            // fully transparent green average to (0.5, 0, 0, 0.5), which divides back to pure red
            // at half alpha instead of a muddy mix.
            px[k] = v * alpha;
        }
        px[3] = alpha;
    }
}

std::uint8_t to_byte(float v) {
    // The clamp comes first because summed float weights can end slightly above 1, and 256 would
    // wrap to 0 in a byte. A value of 0.5 gives 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> read_project_thumbnail(const std::filesystem::path& path) {
    document::container::ContainerLimits limits;
    limits.entries = 200'000;
    limits.thumbnail = 16'777'216;
    limits.ratio = 1000;
    auto read = document::container::read_container_thumbnail(path, limits);
    // The read can fail, or succeed without finding a thumbnail; the caller gets an empty result
    // for both.
    if (!read || !*read) return std::nullopt;
    return std::move(**read);
}

std::pair<std::uint32_t, std::uint32_t> thumbnail_size(std::uint32_t width, std::uint32_t height) {
    if (std::max(width, height) <= kThumbnailSide) return {width, height};
    // The smaller factor makes both sides fit and keeps the proportions. A picture four times the
    // limit wide and twice the limit high gets 1/4 and ends at the full limit by half of it.
    const double factor = std::min(static_cast<double>(kThumbnailSide) / width,
                                   static_cast<double>(kThumbnailSide) / height);
    const auto side = [&](std::uint32_t s) {
        // The short side of a very thin picture could round to 0, which area_spans would divide
        // by.
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(s * factor)));
    };
    return {side(width), side(height)};
}

std::shared_ptr<const pui::Image> decode_thumbnail(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kThumbnailInputLimit) return nullptr;
    const std::optional<media::PictureKind> kind = media::sniff_picture_kind(bytes);
    if (!kind) return nullptr;
    media::PictureLimits limits;
    limits.max_decoded_bytes = kThumbnailDecodedLimit;
    auto decoded = media::decode_picture(bytes, *kind, limits);
    if (!decoded) return nullptr;
    const media::StillImage& image = decoded->image;
    // read_row understands one gray sample or three colour samples, so other colour models are
    // refused here.
    if (image.colour_model != media::ColourModel::Rgb &&
        image.colour_model != media::ColourModel::Gray)
        return nullptr;
    // This check must precede the scaling: thumbnail_size would pass on a zero size, and read_row
    // takes its offsets from width and height.
    if (image.width == 0 || image.height == 0 || !image.samples_cover_size()) return nullptr;

    const auto [width, height] = thumbnail_size(image.width, image.height);
    const std::vector<Span> columns = area_spans(image.width, width);
    const std::vector<Span> rows = area_spans(image.height, height);
    std::vector<float> samples, source, reduced(std::size_t(width) * 4),
        sum(std::size_t(width) * 4);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    std::optional<std::uint32_t> cached_row;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.f);
        const Span& row = rows[y];
        for (std::size_t r = 0; r < row.weights.size(); ++r) {
            const std::uint32_t sy = row.first + static_cast<std::uint32_t>(r);
            // Neighbouring output rows can share a source row, as row 2 in the case of 5 rows
            // reduced to 2. Its reduced form is kept across turns of the outer loop, so it is not
            // read and reduced twice.
            if (cached_row != sy) {
                read_row(image, sy, samples, source);
                for (std::uint32_t x = 0; x < width; ++x) {
                    const Span& column = columns[x];
                    float acc[4] = {0, 0, 0, 0};
                    for (std::size_t c = 0; c < column.weights.size(); ++c) {
                        const float* px = &source[(column.first + c) * 4];
                        for (int k = 0; k < 4; ++k) acc[k] += px[k] * column.weights[c];
                    }
                    std::copy(acc, acc + 4, &reduced[std::size_t(x) * 4]);
                }
                cached_row = sy;
            }
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += reduced[i] * row.weights[r];
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const float* px = &sum[std::size_t(x) * 4];
            std::uint8_t* out = &pixels[(std::size_t(y) * width + x) * 4];
            const float alpha = px[3];
            // Fully transparent pixels have nothing to divide by and become black with alpha 0.
            for (int k = 0; k < 3; ++k) out[k] = to_byte(alpha > 0 ? px[k] / alpha : 0.f);
            out[3] = to_byte(alpha);
        }
    }
    auto made = pui::Image::from_rgba8(width, height, pixels, false);
    return made ? *made : nullptr;
}

}  // namespace shell::home
