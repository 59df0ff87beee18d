/*
 * Turns a clip's stored transform into a composition layer's position, anchor, scale, rotation and
 * opacity, and its crop into a rectangular mask. Each property passes through `property`, which
 * reads either the parameter's constant or its keys and falls back to a given value. The unit
 * conversions are lambdas handed to it, built on a few factors worked out first from the frame and
 * content sizes. Results are written into the caller's layer, where the crop mask is appended to
 * whatever masks it already has.
 */
#include "compositor/clip_transform.hpp"

#include <cmath>

#include "keyframe_keys.hpp"

namespace compositor {
namespace {

using Pair = std::array<double, 2>;

// The larger of v and 1; 1 for NaN.
double at_least_one(double v) {
    return v > 1 ? v : 1;
}

// Within 0..1; NaN stays NaN.
double unit_limit(double v) {
    const double low = v < 0 ? 0 : v;
    return low > 1 ? 1 : low;
}

// The constant read by `read_constant`, or the keys each read by `read_key`; `fallback` when
// either cannot be used.
template <class Kind, class ReadConstant, class ReadKey>
LayerValue<Kind> property(const document::Param& param, ReadConstant&& read_constant,
                          ReadKey&& read_key, typename Kind::Value fallback) {
    // One key is enough to make the constant ignored. Keys that cannot be used therefore lead to
    // `fallback`, not to the constant.
    if (param.keys.empty()) {
        if (auto v = read_constant(param.value)) return *v;
        return fallback;
    }
    auto animated = detail::keyed_layer_value<Kind>(param.keys, read_key);
    return animated ? std::move(*animated) : LayerValue<Kind>(fallback);
}

template <class Kind, class Read>
LayerValue<Kind> property(const document::Param& param, Read&& read,
                          typename Kind::Value fallback) {
    return property<Kind>(param, read, read, fallback);
}

// Fraction of one crop amount: 0 when not finite, else within 0..100 over 100.
double crop_fraction(double v) {
    if (!std::isfinite(v)) return 0;
    return (v < 0 ? 0 : v > 100 ? 100 : v) / 100;
}

std::optional<AnimatedMask> crop_mask(const std::array<double, 4>& crop, double W, double H) {
    const double left = crop_fraction(crop[0]), top = crop_fraction(crop[1]);
    const double right = crop_fraction(crop[2]), bottom = crop_fraction(crop[3]);
    // The fractions are finite and never negative, so a sum of zero means that neither side of
    // that axis is cropped.
    if (!(left + right > 0) && !(top + bottom > 0)) return std::nullopt;
    const double w0 = (1 - left - right) * W, h0 = (1 - top - bottom) * H;
    // Opposite crops may meet or overlap, so each side keeps at least one unit: with W = 100 and
    // 60 cropped left and right, w0 is -20, and the mask is 1 wide starting at x = 60.
    const double w = w0 > 1 ? w0 : 1;
    const double h = h0 > 1 ? h0 : 1;
    const double x = left * W, y = top * H;
    raster::MaskPath path;
    path.closed = true;
    for (const Pair& p : {Pair{x, y}, Pair{x + w, y}, Pair{x + w, y + h}, Pair{x, y + h}})
        path.vertices.push_back(raster::MaskVertex{{p[0], p[1]}, {}, {}});
    AnimatedMask mask;
    mask.path = std::move(path);
    mask.feather = 0.0;
    mask.opacity = 1.0;
    mask.expansion = 0.0;
    mask.inverted = false;
    mask.mode = raster::MaskMode::Add;
    return mask;
}

}  // namespace

void build_layer_transform(CompositionLayer& layer, const document::ClipBody& clip,
                           std::uint32_t Fw, std::uint32_t Fh, std::uint32_t Sw, double W, double H,
                           double Gw, double Gh) {
    const document::Transform& tr = *clip.transform;
    const double fw = Fw, fh = Fh;
    const double unit_raw = fw / static_cast<double>(Sw == 0 ? 1 : Sw);
    // Position units scale by frame width on both axes: Fw = 1920 with Sw = 1280 gives 1.5, so a
    // stored x of 100 lands 150 pixels right of the centre.
    const double unit = unit_raw > 1e-6 ? unit_raw : 1e-6;
    const double fit_x = fw / at_least_one(W), fit_y = fh / at_least_one(H);
    // The smaller ratio keeps the whole content inside the frame: 1000 x 500 in 1920 x 1080 gives
    // 1.92 and 2.16, so 1.92 is used.
    const double fit = fit_y < fit_x ? fit_y : fit_x;
    const double sx = tr.flip_h ? -1 : 1, sy = tr.flip_v ? -1 : 1;
    const double gw = at_least_one(Gw), gh = at_least_one(Gh);

    layer.position = property<PointKind>(
        tr.position,
        [&](const document::Value& v) -> std::optional<Pair> {
            const auto p = detail::stored_point(v);
            if (!p) return std::nullopt;
            return Pair{(*p)[0] * unit + fw / 2, (*p)[1] * unit + fh / 2};
        },
        Pair{fw / 2, fh / 2});
    layer.anchor = property<PointKind>(
        tr.anchor,
        [&](const document::Value& v) -> std::optional<Pair> {
            const auto p = detail::stored_point(v);
            if (!p) return std::nullopt;
            // Stored anchors are offsets from the centre on a Gw x Gh grid, rescaled here to the
            // content's own size.
            return Pair{(*p)[0] * W / gw + W / 2, (*p)[1] * H / gh + H / 2};
        },
        Pair{W / 2, H / 2});
    layer.scale = property<PointKind>(
        tr.scale,
        [&](const document::Value& v) -> std::optional<Pair> {
            const auto s = detail::stored_number(v);
            if (!s) return std::nullopt;
            // One stored percentage drives both axes, and a flip is a negative sign: 50 with a fit
            // of 1.92 gives 0.96, or -0.96 on a flipped axis.
            return Pair{sx * *s / 100 * fit, sy * *s / 100 * fit};
        },
        Pair{sx * fit, sy * fit});
    layer.rotation = property<ScalarKind>(tr.rotation, detail::stored_number, 0.0);
    // The constant and the keys need separate readers: a constant of 150 is held to 1, while a key
    // of 150 stays 1.5.
    layer.opacity = property<ScalarKind>(
        tr.opacity,
        [](const document::Value& v) -> std::optional<double> {
            const auto o = detail::stored_number(v);
            if (!o) return std::nullopt;
            return unit_limit(*o / 100);
        },
        [](const document::Value& v) -> std::optional<double> {
            const auto o = detail::stored_number(v);
            if (!o) return std::nullopt;
            return *o / 100;
        },
        1.0);
    if (auto mask = crop_mask(tr.crop, W, H)) layer.masks.push_back(std::move(*mask));
}

}  // namespace compositor
