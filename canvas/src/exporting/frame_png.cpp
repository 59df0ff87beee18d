/*
 * Writes one frame of the active sequence as a PNG file. The frame is built as a composition, put
 * over opaque black, drawn, packed as a video frame, reordered from BGRA to RGBA and encoded. A
 * failure at any step comes back as text.
 */
#include "canvas/exporting/frame_png.hpp"

#include "active_sequence.hpp"
#include "base/atomic_write.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/frame_renderer.hpp"
#include "media/still/png_writer.hpp"
#include "media/video_frame.hpp"

namespace canvas::exporting {
namespace {

// The same layers over opaque black.
compositor::Composition over_black(const compositor::Composition& frame) {
    compositor::CompositionSettings settings = frame.settings();
    settings.background = std::array<double, 4>{0, 0, 0, 1};
    const auto layers = frame.layers();
    return compositor::Composition(settings, {layers.begin(), layers.end()});
}

}  // namespace

// Swaps the first and third byte of each pixel, so 1, 2, 3, 4 becomes 3, 2, 1, 4. The size is
// rounded down to whole pixels, so 10 bytes in give 8 out and no read passes the end.
std::vector<std::uint8_t> bgra_to_rgba(std::span<const std::uint8_t> bgra) {
    std::vector<std::uint8_t> rgba(bgra.size() / 4 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i];
        rgba[i + 3] = bgra[i + 3];
    }
    return rgba;
}

std::expected<void, std::string> write_frame_png(
    const std::shared_ptr<const document::Project>& project,
    const std::shared_ptr<media::MediaCache>& cache, base::Time t,
    const std::filesystem::path& target, std::shared_ptr<render::PersonMaskProvider> people) {
    const document::Sequence* sequence = active_sequence(*project);
    if (!sequence) return std::unexpected("no sequence");
    render::BuildContext context{project, cache, 1, 0, std::move(people)};
    const compositor::Composition frame =
        over_black(render::build_frame_layers(context, *sequence, t, 0));

    std::optional<compositor::Bgra8Frame> drawn;
    {
        // The renderer lives only in this block, so what it holds is freed before the packing and
        // encoding begin.
        compositor::FrameRenderer renderer;
        drawn = compositor::render_composition_checked(renderer, frame, t.seconds());
    }
    if (!drawn) return std::unexpected("the frame could not be drawn");
    auto packed =
        media::VideoFrame::from_bgra8(drawn->width, drawn->height, std::move(drawn->bytes));
    if (!packed) return std::unexpected(packed.error().text());
    const std::vector<std::uint8_t>& bgra = *packed->planes.front().bytes;

    media::StillImage image;
    image.width = packed->width;
    image.height = packed->height;
    image.has_alpha = true;
    image.colour_model = media::ColourModel::Rgb;
    // Reads the plane as rows with no padding between them, 8,294,400 bytes for 1920 by 1080.
    image.samples = bgra_to_rgba({bgra.data(), std::size_t(image.width) * image.height * 4});
    auto png = media::encode_png(image, {});
    if (!png) return std::unexpected(base::MediaError::image(png.error().detail()).text());

    // The target is touched last, so a failure in drawing or encoding leaves an existing file as
    // it was.
    auto written = base::write_file_atomically(
        target, [&](base::TempFile& file) { return file.write_all(*png); });
    if (!written) return std::unexpected(base::MediaError::io(std::move(written).error()).text());
    return {};
}

}  // namespace canvas::exporting
