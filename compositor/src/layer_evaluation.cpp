/*
 * Evaluates one layer at a time t into the samples, blend mode and matte that the renderer draws.
 * Motion blur turns t into several times, and each of these gets its own matrix, masks, effects,
 * content and opacity. A matte layer goes through the same evaluation one level deeper. Each
 * sample is charged to the counter in the context before it is evaluated, which bounds the work
 * for a frame.
 */
#include "compositor/layer_evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "compositor/layer_content.hpp"
#include "numeric.hpp"

namespace compositor {
namespace {

using raster::RasterError;

RasterError invalid(std::string_view detail) {
    return RasterError{RasterError::InvalidComposition{detail}};
}

// a . b: b's map applied first.
Matrix multiply(const Matrix& a, const Matrix& b) {
    return {a[0] * b[0] + a[2] * b[1],        a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3],        a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
}

// The times of the layer's samples around t.
std::vector<double> sample_times(const CompositionSettings& s, const CompositionLayer& layer,
                                 double t) {
    const bool blurred =
        layer.motion_blur && s.frame_rate > 0 && std::isfinite(s.frame_rate) && s.shutter_angle > 0;
    if (!blurred) return {t};
    // At least two samples, since a single one could not show movement.
    const std::uint32_t n = std::clamp<std::uint32_t>(s.motion_blur_samples, 2, 64);
    const double angle = std::min(s.shutter_angle, 720.0);
    const double phase =
        std::isfinite(s.shutter_phase) ? std::clamp(s.shutter_phase, -720.0, 720.0) : 0.0;
    std::vector<double> times(n);
    // Each sample sits in the middle of its share of the shutter's opening. At 24 frames a second,
    // 180 degrees, a phase of -90 and two samples, the times are t - 0.125/24 and t + 0.125/24,
    // evenly around t.
    for (std::uint32_t i = 0; i < n; ++i)
        times[i] = t + ((i + 0.5) * (angle / 360) / n + phase / 360) / s.frame_rate;
    return times;
}

}  // namespace

// The translation is chosen so that the anchor lands on the position. With anchor (50, 0),
// position (100, 100), scale 2 and no rotation it is (0, 100), which takes the anchor to (100,
// 100). The rotation is in degrees.
Matrix layer_matrix(const CompositionLayer& layer, double local) {
    const auto [ax, ay] = sample_point(layer.anchor, local);
    const auto [px, py] = sample_point(layer.position, local);
    const auto [sx, sy] = sample_point(layer.scale, local);
    const double theta = sample_scalar(layer.rotation, local) * 0.017453292519943295;
    const double cos = std::cos(theta), sin = std::sin(theta);
    const double a = cos * sx, b = sin * sx, c = -sin * sy, d = cos * sy;
    return {a, b, c, d, px - (a * ax + c * ay), py - (b * ax + d * ay)};
}

std::expected<LayerSample, raster::RasterError> evaluate_layer_sample(const ResolveContext& context,
                                                                      const CompositionLayer& layer,
                                                                      double t) {
    const double local = t - layer.offset;
    Matrix matrix = layer_matrix(layer, local);
    if (layer.parent) {
        // The layer itself counts as visited, so a chain that leads back to it stops, as does one
        // longer than max_ancestors. The matrix gathered up to then is kept, and no error is
        // raised.
        std::vector<std::uint64_t> visited{layer.id};
        std::uint64_t parent = *layer.parent;
        while (visited.size() <= max_ancestors &&
               std::find(visited.begin(), visited.end(), parent) == visited.end()) {
            const CompositionLayer* ancestor = context.composition.first_layer_with_id(parent);
            if (ancestor == nullptr) break;
            // The ancestor goes on the left because its map applies after the child's. It is read
            // at its own local time, and only its matrix is inherited, not its opacity or effects.
            matrix = multiply(layer_matrix(*ancestor, t - ancestor->offset), matrix);
            visited.push_back(parent);
            if (!ancestor->parent) break;
            parent = *ancestor->parent;
        }
    }
    LayerSample sample;
    sample.matrix = matrix;
    sample.masks = masks_at(layer.masks, local);
    for (const AnimatedLayerEffect& effect : layer.effects)
        if (effect.on) sample.effects.push_back(evaluate_effect_params(effect, local));
    // This gets the matrix with all parents in it, so shapes and text are rasterised for the size
    // they finally have.
    auto content = evaluate_layer_content(context, layer, local, matrix);
    if (!content) return std::unexpected(std::move(content.error()));
    sample.source = std::move(*content);
    sample.opacity = static_cast<float>(clamp_finite(sample_scalar(layer.opacity, local), 0, 1));
    return sample;
}

std::expected<FrameLayer, raster::RasterError> evaluate_layer(const ResolveContext& context,
                                                              const CompositionLayer& layer,
                                                              std::uint32_t matte_depth, double t) {
    if (layer.masks.size() > max_layer_masks || layer.effects.size() > max_layer_effects)
        return std::unexpected(invalid("a layer has too many effects or masks"));
    FrameLayer out;
    out.blend = layer.blend;
    out.adjustment = layer.adjustment;
    // The end is exclusive, so two layers that meet at t never both show. Only t is tested: blur
    // samples may fall outside the range. A layer outside it has no samples, though its matte is
    // still evaluated.
    if (layer.start <= t && t < layer.end) {
        for (double time : sample_times(context.composition.settings(), layer, t)) {
            // Tested before counting, so exactly max_frame_samples samples are allowed.
            if (context.counter + 1 > max_frame_samples)
                return std::unexpected(invalid("the composition is too complex"));
            ++context.counter;
            auto sample = evaluate_layer_sample(context, layer, time);
            if (!sample) return std::unexpected(std::move(sample.error()));
            out.samples.push_back(std::move(*sample));
        }
    }
    const auto mode = raster::matte_mode_from_byte(layer.matte_mode);
    if (matte_depth < max_matte_depth && mode) {
        Matte matte{*mode, {}};
        const CompositionLayer* source = context.composition.first_layer_with_id(layer.matte_layer);
        // A missing source, or a layer naming itself, leaves the matte in place with an empty
        // layer, which draws as transparent. The depth limit ends longer loops, where two layers
        // are each other's matte.
        if (source != nullptr && layer.matte_layer != layer.id) {
            auto evaluated = evaluate_layer(context, *source, matte_depth + 1, t);
            if (!evaluated) return std::unexpected(std::move(evaluated.error()));
            matte.layer = std::move(*evaluated);
        }
        out.matte = std::move(matte);
    }
    return out;
}

}  // namespace compositor
