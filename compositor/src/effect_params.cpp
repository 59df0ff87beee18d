/*
 * Turns an effect whose parameters may be animated into the plain raster effect for one time t.
 * evaluate_effect_params visits the alternative held, and its lambda samples the animated
 * parameters with small samplers already bound to t, limits them to the ranges given beside them,
 * and copies flags, seeds and tables across as they stand. Curves, puppet pins and the wave phase
 * take more than one call, so they go through the helpers above it. No state is kept here between
 * calls, so one t can be evaluated without having evaluated the times before it.
 */
#include <algorithm>
#include <cmath>

#include "base/overload.hpp"
#include "compositor/animated_effect.hpp"
#include "numeric.hpp"
#include "sampling.hpp"

namespace compositor {
namespace {

// The numbers of a curve value at t.
NumberList curve_numbers(const CurvePointsValue& value, double t) {
    // All three forms end in one flat list x0, y0, x1, y1 and so on, which sample_curve_points
    // then reads in pairs. A fixed list of 3 points gives 6 numbers; an animation of the whole
    // curve gives whatever length its sample has; separate parts give one number each.
    return std::visit(base::Overload{
                          [](const CurvePointsKind::Value& points) {
                              NumberList n;
                              n.resize(2 * points.size());
                              for (std::size_t i = 0; i < points.size(); ++i) {
                                  n[2 * i] = points[i][0];
                                  n[2 * i + 1] = points[i][1];
                              }
                              return n;
                          },
                          [t](const std::shared_ptr<const Animation<CurvePointsKind>>& a) {
                              return a->sample(t);
                          },
                          [t](const CurvePointsValue::Parts& parts) {
                              NumberList n;
                              n.resize(parts.size());
                              for (std::size_t i = 0; i < parts.size(); ++i)
                                  n[i] = sample_scalar(parts[i], t);
                              return n;
                          },
                      },
                      value.form);
}

// Up to 64 finite control points in 0..1, sorted by x, one per x; the identity curve when
// fewer than two remain.
raster::Curve sample_curve_points(const CurvePointsValue& value, double t) {
    const NumberList numbers = curve_numbers(value, t);
    raster::Curve curve;
    // Testing i + 1 rather than size() - 1 keeps an empty list from wrapping around and leaves out
    // a last x that has no y: of 5 numbers, the pairs at 0 and 2 are read and the fifth is
    // ignored. The limit of 64 counts points kept, not points read.
    for (std::size_t i = 0; i + 1 < numbers.size() && curve.size() < 64; i += 2) {
        const double x = numbers[i], y = numbers[i + 1];
        // This has to come before the clamp and the sort. std::clamp lets a NaN through, and a NaN
        // x would break the strict ordering std::stable_sort relies on. An infinite coordinate
        // drops the point too instead of being pulled to 0 or 1.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        // Clamping before the sort means that points outside the range can fall on the same x: 1.2
        // and 1.5 both become 1, and only one of them is left after the duplicates are removed.
        curve.push_back({static_cast<float>(std::clamp(x, 0.0, 1.0)),
                         static_cast<float>(std::clamp(y, 0.0, 1.0))});
    }
    // A stable sort keeps points of equal x in the order given, which decides the one that
    // survives below: of (0.5, 0.2) and (0.5, 0.9), the first stays.
    std::stable_sort(
        curve.begin(), curve.end(),
        [](const raster::Point2f& a, const raster::Point2f& b) { return a[0] < b[0]; });
    // std::unique compares neighbours only, so it needs the sorted list. The x values are floats
    // by now, so two doubles that round to the same float also count as one.
    curve.erase(std::unique(curve.begin(), curve.end(),
                            [](const raster::Point2f& a, const raster::Point2f& b) {
                                return a[0] == b[0];
                            }),
                curve.end());
    // Reached by an empty list, a single point, or points that all share one x.
    if (curve.size() < 2) return {{0, 0}, {1, 1}};
    return curve;
}

// No curve stays no curve, which differs from a curve with too few usable points: that one comes
// back as the identity.
std::optional<raster::Curve> sample_optional_curve(const std::optional<CurvePointsValue>& value,
                                                   double t) {
    if (!value) return std::nullopt;
    return sample_curve_points(*value, t);
}

// The first 15 pins, each (rest, position at t).
std::vector<raster::PuppetPinPair> pins_at(const std::vector<PuppetPin>& pins, double t) {
    std::vector<raster::PuppetPinPair> out;
    const std::size_t n = std::min<std::size_t>(pins.size(), 15);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({raster::Point2f{static_cast<float>(pins[i].rest[0]),
                                       static_cast<float>(pins[i].rest[1])},
                       sample_point_clamped(pins[i].position, t)});
    return out;
}

// The fractional part of speed x t (speed within -100..100), in [0, 1).
float wave_phase(const ScalarValue& speed, double t) {
    const double s = sample_clamped(speed, t, -100, 100);
    const double p = s * t;
    // An infinite t, for one, gives an infinite or NaN product, and p - trunc(p) would then be
    // NaN, so the phase falls back to 0.
    if (!std::isfinite(p)) return 0;
    // std::trunc rounds towards zero, so a negative product leaves a negative remainder. A speed
    // of -0.5 at t = 2.5 gives p = -1.25, a remainder of -0.25 and, after adding 1, a phase of
    // 0.75; p = 2.25 gives 0.25 at once.
    double phase = p - std::trunc(p);
    if (phase < 0) phase += 1;
    return static_cast<float>(phase);
}

}  // namespace

// The values in each pair of braces go to the raster struct by position, so their order has to
// follow that struct; two swapped parameters of the same type would still compile. The limits
// given here set the ranges of the numbers handed on, so widening one changes what the code that
// draws the effect must cope with.
raster::LayerEffect evaluate_effect_params(const AnimatedLayerEffect& effect, double t) {
    const auto clamped = [t](const ScalarValue& v, double low, double high) {
        return sample_clamped(v, t, low, high);
    };
    const auto angle = [t](const ScalarValue& v) { return sample_angle(v, t); };
    const auto rotation = [t](const ScalarValue& v) { return sample_rotation(v, t); };
    const auto point = [t](const PointValue& v) { return sample_point_clamped(v, t); };
    const auto linear = [t](const ColourValue& v) { return sample_linear_color(v, t); };
    const auto rgb = [t](const ColourValue& v) { return sample_rgb(v, t); };
    using namespace raster;
    namespace a = animated;
    // Each lambda names LayerEffect as its return type because std::visit needs one common type
    // from all of them. There is no catch-all, so a new kind of animated effect does not compile
    // until it has a case here. The three timing kinds read no parameter and all become the same
    // default TimingEffect.
    return std::visit(
        base::Overload{
            [&](const a::Blur& e) -> LayerEffect { return BlurEffect{clamped(e.radius, 0, 1000)}; },
            [&](const a::DirectionalBlur& e) -> LayerEffect {
                return DirectionalBlurEffect{angle(e.angle), clamped(e.length, 0, 1000)};
            },
            [&](const a::ColorCorrect& e) -> LayerEffect {
                return ColorCorrectEffect{clamped(e.exposure, -10, 10),
                                          clamped(e.temperature, -100, 100),
                                          clamped(e.tint, -100, 100),
                                          clamped(e.brightness, -100, 100),
                                          clamped(e.contrast, -100, 100),
                                          clamped(e.saturation, -100, 100),
                                          angle(e.hue),
                                          clamped(e.gamma, 0.1, 10)};
            },
            [&](const a::Levels& e) -> LayerEffect {
                // The five numbers are limited one by one and not against each other, so input
                // black can come out equal to or above input white.
                return LevelsEffect{clamped(e.input_black, 0, 1), clamped(e.input_white, 0, 1),
                                    clamped(e.gamma, 0.1, 10), clamped(e.output_black, 0, 1),
                                    clamped(e.output_white, 0, 1)};
            },
            [&](const a::Curves& e) -> LayerEffect {
                return CurvesEffect{
                    sample_curve_points(e.master, t), sample_optional_curve(e.red, t),
                    sample_optional_curve(e.green, t), sample_optional_curve(e.blue, t)};
            },
            [&](const a::DropShadow& e) -> LayerEffect {
                return DropShadowEffect{linear(e.color), clamped(e.opacity, 0, 1),
                                        angle(e.direction), clamped(e.distance, 0, 1000),
                                        clamped(e.softness, 0, 1000)};
            },
            [&](const a::Glow& e) -> LayerEffect {
                // Without use_color the colour is not sampled at all and the raster effect gets an
                // empty optional.
                return GlowEffect{
                    clamped(e.threshold, 0, 1), clamped(e.radius, 0, 1000),
                    clamped(e.intensity, 0, 5),
                    e.use_color ? std::optional<Rgba>(linear(e.color)) : std::nullopt};
            },
            [&](const a::Sharpen& e) -> LayerEffect {
                return SharpenEffect{clamped(e.amount, 0, 5), clamped(e.radius, 0, 100)};
            },
            [&](const a::ChromaKey& e) -> LayerEffect {
                return ChromaKeyEffect{rgb(e.key), clamped(e.tolerance, 0, 1),
                                       clamped(e.softness, 0, 1), clamped(e.spill, 0, 1)};
            },
            [&](const a::Lut& e) -> LayerEffect {
                return LutEffect{e.id, clamped(e.amount, 0, 1), e.perceptual, e.table};
            },
            [&](const a::Fill& e) -> LayerEffect {
                return FillEffect{linear(e.color), clamped(e.opacity, 0, 1)};
            },
            [&](const a::Mosaic& e) -> LayerEffect {
                return MosaicEffect{clamped(e.size, 1, 1000)};
            },
            [&](const a::Posterize& e) -> LayerEffect {
                return PosterizeEffect{clamped(e.levels, 2, 255)};
            },
            [&](const a::FindEdges& e) -> LayerEffect {
                return FindEdgesEffect{clamped(e.amount, 0, 20)};
            },
            [&](const a::Noise& e) -> LayerEffect {
                return NoiseEffect{clamped(e.amount, 0, 1), e.color, e.seed};
            },
            [&](const a::BlackWhite& e) -> LayerEffect {
                return BlackWhiteEffect{clamped(e.amount, 0, 1)};
            },
            [&](const a::Sepia& e) -> LayerEffect { return SepiaEffect{clamped(e.amount, 0, 1)}; },
            [&](const a::Invert& e) -> LayerEffect {
                return InvertEffect{clamped(e.amount, 0, 1)};
            },
            [&](const a::Colorize& e) -> LayerEffect {
                return ColorizeEffect{angle(e.hue), clamped(e.amount, 0, 1)};
            },
            [&](const a::LumaKey& e) -> LayerEffect {
                return LumaKeyEffect{clamped(e.threshold, 0, 1), clamped(e.softness, 0, 1),
                                     e.invert};
            },
            [&](const a::Twirl& e) -> LayerEffect {
                return TwirlEffect{rotation(e.angle), clamped(e.radius, 0, 4000), point(e.center)};
            },
            [&](const a::Bulge& e) -> LayerEffect {
                return BulgeEffect{clamped(e.amount, -1, 1), clamped(e.radius, 0, 4000),
                                   point(e.center)};
            },
            [&](const a::Mirror& e) -> LayerEffect {
                return MirrorEffect{point(e.center), angle(e.angle)};
            },
            [&](const a::Vignette& e) -> LayerEffect {
                return VignetteEffect{clamped(e.amount, 0, 1), clamped(e.size, 0.05, 4)};
            },
            [&](const a::Letterbox& e) -> LayerEffect {
                return LetterboxEffect{clamped(e.height, 0, 0.5)};
            },
            [&](const a::BlurArea& e) -> LayerEffect {
                // A point may have negative coordinates, but a size may not, so both numbers get a
                // second limit: (-20, 50) becomes (0, 50).
                Point2f size = point(e.size);
                for (float& v : size) v = std::clamp(v, 0.0f, 100000.0f);
                return BlurAreaEffect{point(e.center), size, clamped(e.block, 1, 1000)};
            },
            [&](const a::Tone& e) -> LayerEffect {
                return ToneEffect{clamped(e.highlights, -1, 1), clamped(e.shadows, -1, 1),
                                  clamped(e.whites, -1, 1),     clamped(e.blacks, -1, 1),
                                  clamped(e.vibrance, -1, 1),   clamped(e.faded, 0, 1)};
            },
            [&](const a::RadialBlur& e) -> LayerEffect {
                return RadialBlurEffect{clamped(e.amount, 0, 1), point(e.center), e.zoom};
            },
            [&](const a::BoxBlur& e) -> LayerEffect {
                return BoxBlurEffect{clamped(e.radius, 0, 1000)};
            },
            [&](const a::ToneMap2& e) -> LayerEffect {
                // Two and three colours share one raster type; the length of the colour list is
                // what tells them apart.
                return ToneMapEffect{{rgb(e.color1), rgb(e.color2)}, clamped(e.amount, 0, 1)};
            },
            [&](const a::ToneMap3& e) -> LayerEffect {
                return ToneMapEffect{{rgb(e.color1), rgb(e.color2), rgb(e.color3)},
                                     clamped(e.amount, 0, 1)};
            },
            [&](const a::PhotoFilter& e) -> LayerEffect {
                return PhotoFilterEffect{rgb(e.color), clamped(e.density, 0, 1)};
            },
            [&](const a::MotionTile& e) -> LayerEffect {
                return MotionTileEffect{clamped(e.width, 1, 5), clamped(e.height, 1, 5), e.mirror};
            },
            [&](const a::Outline& e) -> LayerEffect {
                return OutlineEffect{linear(e.color), clamped(e.width, 0, 200)};
            },
            [&](const a::WaveWarp& e) -> LayerEffect {
                // The speed is not handed on: wave_phase limits it and folds it with t into one
                // phase, so the raster effect is given neither.
                return WaveWarpEffect{clamped(e.height, -1000, 1000), clamped(e.width, 1, 10000),
                                      angle(e.direction), wave_phase(e.speed, t)};
            },
            [&](const a::Turbulence& e) -> LayerEffect {
                return TurbulenceEffect{clamped(e.amount, 0, 1000), clamped(e.size, 1, 10000),
                                        clamped(e.evolution, -100000, 100000), e.seed};
            },
            [&](const a::Offset& e) -> LayerEffect { return OffsetEffect{point(e.shift)}; },
            [&](const a::Puppet& e) -> LayerEffect { return PuppetEffect{pins_at(e.pins, t)}; },
            [&](const a::CornerPin& e) -> LayerEffect {
                return CornerPinEffect{{point(e.corners[0]), point(e.corners[1]),
                                        point(e.corners[2]), point(e.corners[3])}};
            },
            [&](const a::Reposition& e) -> LayerEffect {
                return RepositionEffect{point(e.anchor), point(e.position),
                                        clamped(e.scale, 0, 100), rotation(e.rotation),
                                        clamped(e.opacity, 0, 1)};
            },
            [&](const a::PaintRamp& e) -> LayerEffect {
                return PaintEffect{
                    RampLook{point(e.start), point(e.end), rgb(e.from), rgb(e.to), e.radial}};
            },
            [&](const a::PaintFourCorners& e) -> LayerEffect {
                return PaintEffect{FourCornersLook{
                    {rgb(e.colors[0]), rgb(e.colors[1]), rgb(e.colors[2]), rgb(e.colors[3])}}};
            },
            [&](const a::PaintNoise& e) -> LayerEffect {
                // The order limit, round, cast matters: converting a negative, NaN or too large
                // double to an unsigned integer is undefined. Since both limits are whole numbers,
                // rounding cannot leave 1..10. A sampled 3.6 gives 4 octaves, 42 gives 10.
                const auto octaves = static_cast<std::uint32_t>(
                    std::round(clamp_finite(sample_scalar(e.octaves, t), 1, 10)));
                return PaintEffect{NoiseLook{clamped(e.size, 1, 10000), clamped(e.contrast, 0, 4),
                                             clamped(e.brightness, -1, 1), octaves,
                                             clamped(e.evolution, -100000, 100000), e.seed}};
            },
            [&](const a::PaintCheckers& e) -> LayerEffect {
                return PaintEffect{CheckersLook{clamped(e.size, 1, 10000), rgb(e.a), rgb(e.b)}};
            },
            [&](const a::Particles& e) -> LayerEffect {
                ParticlesEffect p;
                p.rate = clamped(e.rate, 0, 1000);
                p.life = clamped(e.life, 0.01, 30);
                p.producer = point(e.producer);
                p.velocity = clamped(e.velocity, 0, 10000);
                p.spread = clamped(e.spread, 0, 360);
                p.direction = angle(e.direction);
                p.gravity = clamped(e.gravity, -10000, 10000);
                p.size = clamped(e.size, 0.5, 500);
                p.color = linear(e.color);
                p.end_color = linear(e.end_color);
                p.seed = e.seed;
                // The time is stored unclamped, so the effect differs from one t to the next even
                // when no parameter is animated.
                p.time = t;
                return p;
            },
            [&](const a::Timecode& e) -> LayerEffect {
                // The rate is a plain number, not an animated one. The finite test comes first
                // because std::clamp would let a NaN through; infinity and NaN give 30, 0 gives 1
                // and 1000 gives 240.
                const double fps = std::isfinite(e.fps) ? std::clamp(e.fps, 1.0, 240.0) : 30.0;
                return TimecodeEffect{clamped(e.size, 4, 1000), point(e.position), linear(e.color),
                                      static_cast<float>(fps), t};
            },
            [&](const a::LensFlare& e) -> LayerEffect {
                // Sampled once and kept, since the flare takes the first three numbers only and
                // leaves the fourth out.
                const Rgba c = linear(e.color);
                return LensFlareEffect{
                    point(e.center), clamped(e.brightness, 0, 3), {c[0], c[1], c[2]}};
            },
            [&](const a::Choker& e) -> LayerEffect {
                return ChokerEffect{clamped(e.amount, -100, 100)};
            },
            [&](const a::Bevel& e) -> LayerEffect {
                return BevelEffect{clamped(e.thickness, 0, 200), angle(e.angle),
                                   clamped(e.intensity, 0, 1)};
            },
            [&](const a::Median& e) -> LayerEffect {
                return MedianEffect{clamped(e.radius, 0, 10)};
            },
            [&](const a::Denoise& e) -> LayerEffect {
                return DenoiseEffect{clamped(e.amount, 0, 1)};
            },
            [](const a::TimingFaded&) -> LayerEffect { return TimingEffect{}; },
            [](const a::TimingOpaque&) -> LayerEffect { return TimingEffect{}; },
            [](const a::TimingPlain&) -> LayerEffect { return TimingEffect{}; },
            [&](const a::WipeLinear& e) -> LayerEffect {
                // The three wipes share WipeEffect and all limit completion to 0..1; they differ
                // in the shape stored and its own parameters.
                return WipeEffect{LinearWipe{clamped(e.completion, 0, 1), angle(e.angle),
                                             clamped(e.feather, 0, 1000)}};
            },
            [&](const a::WipeRadial& e) -> LayerEffect {
                return WipeEffect{
                    RadialWipe{clamped(e.completion, 0, 1), angle(e.start), point(e.center)}};
            },
            [&](const a::WipeBlocks& e) -> LayerEffect {
                return WipeEffect{
                    BlocksWipe{clamped(e.completion, 0, 1), clamped(e.block, 1, 1000), e.seed}};
            },
        },
        effect.params);
}

}  // namespace compositor
