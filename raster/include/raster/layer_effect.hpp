/*
 * Describes one evaluated effect as a plain value and computes no pixels itself. A LayerEffect
 * holds one record, whose position in the variant selects the code that runs; PaintEffect and
 * WipeEffect each hold a second variant that selects again among looks or shapes. A kernel such as
 * CpuKernel<PaintEffect> receives the record together with an EffectPlacement, whose origin and
 * scale turn layer units into picture pixels. Only the particles and timecode records carry a
 * time; the others change over time only by being filled with new values for each sample. Each
 * record compares member by member, which lets the variants be compared as well.
 */
#pragma once
// The picture effects of a layer sample with every parameter evaluated at the sample's time:
// 49 kinds, each a record of plain numbers in the order the frame text writes them. Numbers are
// single precision unless the type says otherwise; points and lengths are in layer units,
// colours linear light and premultiplied (Rgba) or sRGB-encoded (Rgb) as each kind needs.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "raster/vectors.hpp"

namespace color {
// A declaration is enough because LutEffect only holds a shared_ptr to the table, and shared_ptr
// accepts an incomplete type. Code that reads the table needs the full definition.
struct CubeLutData;
}

namespace raster {

// A tone curve: control points (x, y) in 0..1.
using Curve = std::vector<Point2f>;
// A puppet pin: where it rests, then where it is pulled to.
using PuppetPinPair = std::array<Point2f, 2>;

// Takes three rows of its own in paint_rows, while the radial flag travels in the fourth float of
// row 0. Both colours are straight and sRGB-encoded, so they are decoded before they are
// premultiplied by a pixel's alpha. A default PaintEffect holds this look, as it is the first
// alternative.
struct RampLook {
    Point2f start{};
    Point2f end{};
    Rgb from{};
    Rgb to{};
    bool radial = false;
    // Floats compare by value, here and in the records below: 0 equals -0, and a record holding a
    // NaN is unequal even to its own copy. A cache or change check built on this comparison would
    // treat such an effect as new each time.
    friend bool operator==(const RampLook&, const RampLook&) = default;
};

struct FourCornersLook {
    std::array<Rgb, 4> colors{};
    friend bool operator==(const FourCornersLook&, const FourCornersLook&) = default;
};

// The size becomes a grid cell of max(size x scale, 1) picture pixels: size 10 at scale 2 gives
// 20, while size 10 at scale 0.05 gives 0.5, which is raised to 1. The six numbers fill two rows,
// leaving the last two floats of the second row at 0.
struct NoiseLook {
    float size = 0;
    float contrast = 0;
    float brightness = 0;
    std::uint32_t octaves = 0;
    float evolution = 0;
    // Reaches the kernel's float row as raw bits, not as a converted number. A float holds whole
    // numbers exactly only up to 2^24, so converting 16777217 would give 16777216 and two seeds
    // would draw the same noise.
    std::uint32_t seed = 0;
    friend bool operator==(const NoiseLook&, const NoiseLook&) = default;
};

// Shares the cell rule of the noise look, so a square is never smaller than one picture pixel.
struct CheckersLook {
    float size = 0;
    Rgb a{};
    Rgb b{};
    friend bool operator==(const CheckersLook&, const CheckersLook&) = default;
};

// The alternative's index is the look number.
using PaintLook = std::variant<RampLook, FourCornersLook, NoiseLook, CheckersLook>;

struct LinearWipe {
    float completion = 0;
    float angle = 0;
    float feather = 0;
    friend bool operator==(const LinearWipe&, const LinearWipe&) = default;
};

struct RadialWipe {
    float completion = 0;
    float start = 0;
    Point2f center{};
    friend bool operator==(const RadialWipe&, const RadialWipe&) = default;
};

// The seed goes into the position hash shared by both renderers, so the same seed and block
// position give the same value on the processor and the GPU.
struct BlocksWipe {
    float completion = 0;
    float block = 0;
    std::uint32_t seed = 0;
    friend bool operator==(const BlocksWipe&, const BlocksWipe&) = default;
};

// The alternative's index is the shape number.
using WipeShape = std::variant<LinearWipe, RadialWipe, BlocksWipe>;

// The radius is a length in layer units, so its reach in pixels follows the placement: radius 10
// covers 5 picture pixels at scale 0.5 and 20 at scale 2. A default LayerEffect holds this record
// with radius 0.
struct BlurEffect {
    float radius = 0;
    friend bool operator==(const BlurEffect&, const BlurEffect&) = default;
};

struct DirectionalBlurEffect {
    float angle = 0;
    float length = 0;
    friend bool operator==(const DirectionalBlurEffect&, const DirectionalBlurEffect&) = default;
};

struct ColorCorrectEffect {
    float exposure = 0;
    float temperature = 0;
    float tint = 0;
    float brightness = 0;
    float contrast = 0;
    float saturation = 0;
    float hue = 0;
    float gamma = 0;
    friend bool operator==(const ColorCorrectEffect&, const ColorCorrectEffect&) = default;
};

struct LevelsEffect {
    float input_black = 0;
    float input_white = 0;
    float gamma = 0;
    float output_black = 0;
    float output_white = 0;
    friend bool operator==(const LevelsEffect&, const LevelsEffect&) = default;
};

// An absent channel curve is distinct from a present but empty one, and the two compare unequal.
struct CurvesEffect {
    Curve master;
    std::optional<Curve> red;
    std::optional<Curve> green;
    std::optional<Curve> blue;
    friend bool operator==(const CurvesEffect&, const CurvesEffect&) = default;
};

// The colour already carries its own alpha, and opacity is a separate factor. Half-transparent red
// is (0.5, 0, 0, 0.5), so fading a premultiplied colour means scaling all four channels, not alpha
// alone.
struct DropShadowEffect {
    Rgba color{};
    float opacity = 0;
    float direction = 0;
    float distance = 0;
    float softness = 0;
    friend bool operator==(const DropShadowEffect&, const DropShadowEffect&) = default;
};

struct GlowEffect {
    float threshold = 0;
    float radius = 0;
    float intensity = 0;
    // No colour and a colour of all zeros are different states, so test for presence before
    // reading the value.
    std::optional<Rgba> color;
    friend bool operator==(const GlowEffect&, const GlowEffect&) = default;
};

struct SharpenEffect {
    float amount = 0;
    float radius = 0;
    friend bool operator==(const SharpenEffect&, const SharpenEffect&) = default;
};

struct ChromaKeyEffect {
    // Encoded as sRGB while picture samples are linear and premultiplied, so the two cannot be
    // compared directly: an encoded 0.5 is about 0.214 in linear light.
    Rgb key{};
    float tolerance = 0;
    float softness = 0;
    float spill = 0;
    friend bool operator==(const ChromaKeyEffect&, const ChromaKeyEffect&) = default;
};

struct LutEffect {
    // Names the table: equal ids mean equal tables to every cache.
    std::array<std::uint8_t, 32> id{};
    float amount = 0;
    bool perceptual = false;
    // Shared with every copy of the effect; not part of the frame text.
    std::shared_ptr<const color::CubeLutData> table;
    // The table takes part as a pointer, not by its contents. Two effects with the same id but
    // separately allocated tables are therefore unequal, while copies of one effect stay equal
    // because they share the table. To ask whether two tables match, compare the ids.
    friend bool operator==(const LutEffect&, const LutEffect&) = default;
};

struct FillEffect {
    Rgba color{};
    float opacity = 0;
    friend bool operator==(const FillEffect&, const FillEffect&) = default;
};

struct MosaicEffect {
    float size = 0;
    friend bool operator==(const MosaicEffect&, const MosaicEffect&) = default;
};

struct PosterizeEffect {
    float levels = 0;
    friend bool operator==(const PosterizeEffect&, const PosterizeEffect&) = default;
};

struct FindEdgesEffect {
    float amount = 0;
    friend bool operator==(const FindEdgesEffect&, const FindEdgesEffect&) = default;
};

struct NoiseEffect {
    float amount = 0;
    bool color = false;
    std::uint32_t seed = 0;
    friend bool operator==(const NoiseEffect&, const NoiseEffect&) = default;
};

struct BlackWhiteEffect {
    float amount = 0;
    friend bool operator==(const BlackWhiteEffect&, const BlackWhiteEffect&) = default;
};

struct SepiaEffect {
    float amount = 0;
    friend bool operator==(const SepiaEffect&, const SepiaEffect&) = default;
};

struct InvertEffect {
    float amount = 0;
    friend bool operator==(const InvertEffect&, const InvertEffect&) = default;
};

struct ColorizeEffect {
    float hue = 0;
    float amount = 0;
    friend bool operator==(const ColorizeEffect&, const ColorizeEffect&) = default;
};

struct LumaKeyEffect {
    float threshold = 0;
    float softness = 0;
    bool invert = false;
    friend bool operator==(const LumaKeyEffect&, const LumaKeyEffect&) = default;
};

struct TwirlEffect {
    float angle = 0;
    float radius = 0;
    Point2f center{};
    friend bool operator==(const TwirlEffect&, const TwirlEffect&) = default;
};

struct BulgeEffect {
    float amount = 0;
    float radius = 0;
    Point2f center{};
    friend bool operator==(const BulgeEffect&, const BulgeEffect&) = default;
};

struct MirrorEffect {
    Point2f center{};
    float angle = 0;
    friend bool operator==(const MirrorEffect&, const MirrorEffect&) = default;
};

struct VignetteEffect {
    float amount = 0;
    float size = 0;
    friend bool operator==(const VignetteEffect&, const VignetteEffect&) = default;
};

struct LetterboxEffect {
    float height = 0;
    friend bool operator==(const LetterboxEffect&, const LetterboxEffect&) = default;
};

struct BlurAreaEffect {
    Point2f center{};
    Point2f size{};
    float block = 0;
    friend bool operator==(const BlurAreaEffect&, const BlurAreaEffect&) = default;
};

struct ToneEffect {
    float highlights = 0;
    float shadows = 0;
    float whites = 0;
    float blacks = 0;
    float vibrance = 0;
    float faded = 0;
    friend bool operator==(const ToneEffect&, const ToneEffect&) = default;
};

struct RadialBlurEffect {
    float amount = 0;
    Point2f center{};
    bool zoom = false;
    friend bool operator==(const RadialBlurEffect&, const RadialBlurEffect&) = default;
};

struct BoxBlurEffect {
    float radius = 0;
    friend bool operator==(const BoxBlurEffect&, const BoxBlurEffect&) = default;
};

struct ToneMapEffect {
    // The length is free and the order counts: the same colours in another order make an unequal
    // effect.
    std::vector<Rgb> colors;
    float amount = 0;
    friend bool operator==(const ToneMapEffect&, const ToneMapEffect&) = default;
};

struct PhotoFilterEffect {
    Rgb color{};
    float density = 0;
    friend bool operator==(const PhotoFilterEffect&, const PhotoFilterEffect&) = default;
};

struct MotionTileEffect {
    float width = 0;
    float height = 0;
    bool mirror = false;
    friend bool operator==(const MotionTileEffect&, const MotionTileEffect&) = default;
};

struct OutlineEffect {
    Rgba color{};
    float width = 0;
    friend bool operator==(const OutlineEffect&, const OutlineEffect&) = default;
};

struct WaveWarpEffect {
    float height = 0;
    float width = 0;
    float direction = 0;
    float phase = 0;
    friend bool operator==(const WaveWarpEffect&, const WaveWarpEffect&) = default;
};

struct TurbulenceEffect {
    float amount = 0;
    float size = 0;
    float evolution = 0;
    std::uint32_t seed = 0;
    friend bool operator==(const TurbulenceEffect&, const TurbulenceEffect&) = default;
};

struct OffsetEffect {
    Point2f shift{};
    friend bool operator==(const OffsetEffect&, const OffsetEffect&) = default;
};

struct CornerPinEffect {
    std::array<Point2f, 4> corners{};
    friend bool operator==(const CornerPinEffect&, const CornerPinEffect&) = default;
};

struct PuppetEffect {
    std::vector<PuppetPinPair> pins;
    friend bool operator==(const PuppetEffect&, const PuppetEffect&) = default;
};

struct RepositionEffect {
    Point2f anchor{};
    Point2f position{};
    float scale = 0;
    float rotation = 0;
    float opacity = 0;
    friend bool operator==(const RepositionEffect&, const RepositionEffect&) = default;
};

// Wraps the look so that all four share one kind number, 39; the inner index, 0 for a ramp to 3
// for checkers, then selects the look.
struct PaintEffect {
    PaintLook look;
    friend bool operator==(const PaintEffect&, const PaintEffect&) = default;
};

// Rate and life decide how many discs are drawn: rate 100 and life 2 keep about 200 alive once two
// seconds have passed, while rate 1000 and life 30 would keep 30000 and meet the limit of 2000.
// The producer is a point in layer units: (100, 50) with the picture origin at (-20, -10) and
// scale 2 lands at pixel (240, 120).
struct ParticlesEffect {
    float rate = 0;
    float life = 0;
    Point2f producer{};
    float velocity = 0;
    float spread = 0;
    float direction = 0;
    float gravity = 0;
    float size = 0;
    Rgba color{};
    Rgba end_color{};
    std::uint32_t seed = 0;
    // Double precision keeps births apart late in a long composition: at rate 1000 they are 0.001
    // seconds apart, and near 5000 seconds a float moves in steps of about 0.0005.
    double time = 0;
    friend bool operator==(const ParticlesEffect&, const ParticlesEffect&) = default;
};

// An fps of 29.97 counts as 30, so time 3661.5 gives frame 109845 and reads 01:01:01:15. The
// default fps of 0 is raised to 1. A size of 50 at scale 2 gives digits 100 pixels high on a plate
// 570 pixels wide.
struct TimecodeEffect {
    float size = 0;
    Point2f position{};
    Rgba color{};
    float fps = 0;
    double time = 0;
    friend bool operator==(const TimecodeEffect&, const TimecodeEffect&) = default;
};

// The centre is the light source, and moving it also moves the ghosts, which lie on the line from
// it through the middle of the layer box.
struct LensFlareEffect {
    Point2f center{};
    float brightness = 0;
    Rgb color{};
    friend bool operator==(const LensFlareEffect&, const LensFlareEffect&) = default;
};

struct ChokerEffect {
    float amount = 0;
    friend bool operator==(const ChokerEffect&, const ChokerEffect&) = default;
};

struct BevelEffect {
    float thickness = 0;
    float angle = 0;
    float intensity = 0;
    friend bool operator==(const BevelEffect&, const BevelEffect&) = default;
};

struct MedianEffect {
    float radius = 0;
    friend bool operator==(const MedianEffect&, const MedianEffect&) = default;
};

struct DenoiseEffect {
    float amount = 0;
    friend bool operator==(const DenoiseEffect&, const DenoiseEffect&) = default;
};

// Has no parameters, so any two are equal. It still needs the comparison, because a variant
// compares only if all its alternatives do, and it holds kind number 47: removing it would move
// WipeEffect from 48 to 47.
struct TimingEffect {
    friend bool operator==(const TimingEffect&, const TimingEffect&) = default;
};

struct WipeEffect {
    WipeShape shape;
    friend bool operator==(const WipeEffect&, const WipeEffect&) = default;
};

// The alternative's index is the kind number, which the processor and GPU dispatch select by.
using LayerEffect =
    std::variant<BlurEffect, DirectionalBlurEffect, ColorCorrectEffect, LevelsEffect, CurvesEffect,
                 DropShadowEffect, GlowEffect, SharpenEffect, ChromaKeyEffect, LutEffect,
                 FillEffect, MosaicEffect, PosterizeEffect, FindEdgesEffect, NoiseEffect,
                 BlackWhiteEffect, SepiaEffect, InvertEffect, ColorizeEffect, LumaKeyEffect,
                 TwirlEffect, BulgeEffect, MirrorEffect, VignetteEffect, LetterboxEffect,
                 BlurAreaEffect, ToneEffect, RadialBlurEffect, BoxBlurEffect, ToneMapEffect,
                 PhotoFilterEffect, MotionTileEffect, OutlineEffect, WaveWarpEffect,
                 TurbulenceEffect, OffsetEffect, CornerPinEffect, PuppetEffect, RepositionEffect,
                 PaintEffect, ParticlesEffect, TimecodeEffect, LensFlareEffect, ChokerEffect,
                 BevelEffect, MedianEffect, DenoiseEffect, TimingEffect, WipeEffect>;

// "blur", "directional-blur", ... "wipe".
std::string_view layer_effect_kind_name(const LayerEffect& effect);
// "ramp", "four-corners", "noise", "checkers".
std::string_view paint_look_name(const PaintLook& look);
// "linear", "radial", "blocks".
std::string_view wipe_shape_name(const WipeShape& shape);

}  // namespace raster
