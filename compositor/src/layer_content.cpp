/*
 * Works out what a layer shows at one moment, as a source ready to be drawn. The layer's local
 * time is turned into a source time for frames, nested compositions and transitions, while
 * colours, text values and progress are sampled at local time itself. Nested compositions are
 * resolved on the spot, and their errors are passed up unchanged. Shapes and text also carry a
 * raster scale taken from the layer's final matrix.
 */
#include "compositor/layer_content.hpp"

#include <algorithm>
#include <cmath>

#include "document/text_length.hpp"
#include "numeric.hpp"
#include "sampling.hpp"

namespace compositor {
namespace {

constexpr std::size_t max_text_chars = 20000;

// The source time at `local` seconds; `reversed_end` is what a reversed source counts back
// from (its duration, or 0 when it has none).
double source_time(const CompositionLayer& layer, double local, double reversed_end) {
    // A time remap replaces speed and reverse altogether.
    if (layer.time_remap) return sample_scalar(*layer.time_remap, local);
    // Speed is a divisor, so zero, tiny and non-finite values count as 1. With a speed of 2, local
    // 10 gives 5, and a reversed source of 8 seconds then gives 3.
    const double speed =
        std::isfinite(layer.speed) && std::abs(layer.speed) > 0.000001 ? layer.speed : 1.0;
    const double time = local / speed;
    return layer.reverse ? reversed_end - time : time;
}

raster::LayerText evaluate_text(const CompositionText& source, double local) {
    raster::LayerText text;
    // The text is cut first, so the character count further down can never promise more than what
    // is kept.
    text.text = std::string(document::first_chars(source.text, max_text_chars));
    text.family = source.family;
    text.weight = std::clamp<std::uint16_t>(source.weight, 100, 1000);
    text.italic = source.italic;
    text.size = static_cast<float>(clamp_finite(sample_scalar(source.size, local), 0, 4096));
    text.tracking =
        static_cast<float>(clamp_finite(sample_scalar(source.tracking, local), -1000, 10000));
    if (source.leading) text.leading = static_cast<float>(clamp_finite(*source.leading, 0, 10000));
    text.align = raster::text_align_from_byte(source.align);
    // A width that is zero, negative or not finite leaves the box unset, as if the box were off.
    if (source.box_enabled && source.box_width > 0 && std::isfinite(source.box_width))
        text.box_width = std::min(source.box_width, 1000000.0);
    text.fill = sample_linear_color(source.fill, local);
    if (source.outline_color)
        text.outline = raster::TextOutline{
            sample_linear_color(*source.outline_color, local),
            static_cast<float>(clamp_finite(sample_scalar(source.outline_width, local), 0, 1000))};
    if (source.background_color)
        text.background = raster::TextBackground{
            sample_linear_color(*source.background_color, local),
            static_cast<float>(clamp_finite(source.background_margin, 0, 1000))};
    // Line breaks do not count towards the reveal, so typing does not pause at them. Two lines of
    // two letters have 4 countable characters, and a reveal of 0.5 shows 2.
    const auto countable = static_cast<double>(
        document::char_count(text.text) - std::count(text.text.begin(), text.text.end(), '\n'));
    const double reveal = sample_scalar(source.reveal, local);
    // A reveal that is not finite shows the whole text.
    const double shown =
        std::isfinite(reveal) ? countable * std::clamp(reveal, 0.0, 1.0) : countable;
    text.visible_chars = static_cast<std::uint64_t>(std::round(shown));
    return text;
}

// The depth goes up by one for each level, and the caller's sample counter is handed on with it.
std::expected<FrameDescription, raster::RasterError> resolve_nested(const ResolveContext& context,
                                                                    const Composition& nested,
                                                                    double time) {
    return Composition::resolve_at(nested, time, context.depth + 1, context.counter);
}

}  // namespace

// The longer of the two axes, rounded to quarter steps of a power of two, so that small changes of
// size keep the same scale and can reuse a cached raster. A stretch of 3 gives round(6.34) = 6 and
// so 2^1.5, about 2.83. The result stays within 1/64 and 64.
double raster_scale(const Matrix& m) {
    const double first = std::hypot(m[0], m[1]), second = std::hypot(m[2], m[3]);
    // If one axis is NaN the other decides; two NaN axes fall through to the check below and give
    // 1.
    const double s = std::isnan(first)    ? second
                     : std::isnan(second) ? first
                                          : std::max(first, second);
    if (s == 0 || !std::isfinite(s)) return 1;
    const double k = std::clamp(std::round(4 * std::log2(s)), -24.0, 24.0);
    return std::exp2(k / 4);
}

std::expected<LayerSource, raster::RasterError> evaluate_layer_content(
    const ResolveContext& context, const CompositionLayer& layer, double local,
    const Matrix& matrix) {
    using Result = std::expected<LayerSource, raster::RasterError>;
    return std::visit(
        [&](const auto& source) -> Result {
            using T = std::decay_t<decltype(source)>;
            if constexpr (std::is_same_v<T, CompositionNone>) {
                return NoneSource{};
            } else if constexpr (std::is_same_v<T, CompositionSolid>) {
                return SolidSource{source.width, source.height,
                                   sample_linear_color(source.color, local)};
            } else if constexpr (std::is_same_v<T, CompositionPicture>) {
                // The picture's own size is its layer size, so it is drawn at a scale of 1.
                return PixelsSource{source.picture, static_cast<double>(source.picture.width()),
                                    static_cast<double>(source.picture.height())};
            } else if constexpr (std::is_same_v<T, CompositionFrames>) {
                // A source of unknown duration counts back from 0, so its reversed times are
                // negative for positive local times.
                const double time =
                    source_time(layer, local, source.source->duration().value_or(0));
                auto frame = source.source->frame_at(time);
                // A time without a frame draws nothing and is not an error.
                if (!frame) return NoneSource{};
                const auto [width, height] = source.source->size();
                // The size comes from the source, not from the frame, so a frame decoded smaller
                // still fills the same area.
                return PixelsSource{std::move(*frame), static_cast<double>(width),
                                    static_cast<double>(height)};
            } else if constexpr (std::is_same_v<T, CompositionShapes>) {
                return ShapesSource{source.key, source.viewport, raster_scale(matrix),
                                    source.trees};
            } else if constexpr (std::is_same_v<T, CompositionText>) {
                return TextSource{evaluate_text(source, local), raster_scale(matrix)};
            } else if constexpr (std::is_same_v<T, CompositionNested>) {
                const Composition& nested = *source.composition;
                auto resolved = resolve_nested(
                    context, nested, source_time(layer, local, nested.settings().duration));
                if (!resolved) return std::unexpected(std::move(resolved.error()));
                return CompSource{std::move(*resolved)};
            } else {
                // A new kind of source fails to compile here until it gets a branch of its own.
                static_assert(std::is_same_v<T, CompositionTransition>);
                const auto progress =
                    static_cast<float>(clamp_finite(sample_scalar(source.progress, local), 0, 1));
                // Both sides are resolved at the same source time; only progress says how far the
                // transition has gone.
                const double time = source_time(layer, local, 0);
                auto from = resolve_nested(context, *source.from, time);
                if (!from) return std::unexpected(std::move(from.error()));
                auto to = resolve_nested(context, *source.to, time);
                if (!to) return std::unexpected(std::move(to.error()));
                return TransitionSource{source.style, progress, std::move(*from), std::move(*to)};
            }
        },
        layer.source);
}

}  // namespace compositor
