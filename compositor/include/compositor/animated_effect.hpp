#pragma once
// The picture effects of a composition layer with animated parameters: 57 variants, in the
// order of their kind numbers, each turned into one evaluated layer effect at a time.
// Numbers, angles (degrees), points and colours (sRGB-encoded, straight alpha) are animated
// values; switches, seeds and lookup tables are plain.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "compositor/layer_value.hpp"
#include "raster/layer_effect.hpp"

namespace compositor {

// A puppet pin: where it is pulled to, and where it rests.
struct PuppetPin {
    PointValue position{};
    std::array<double, 2> rest{};
};

namespace animated {

struct Blur {
    ScalarValue radius{};
};

struct DirectionalBlur {
    ScalarValue angle{};
    ScalarValue length{};
};

struct ColorCorrect {
    ScalarValue exposure{};
    ScalarValue temperature{};
    ScalarValue tint{};
    ScalarValue brightness{};
    ScalarValue contrast{};
    ScalarValue saturation{};
    ScalarValue hue{};
    ScalarValue gamma{};
};

struct Levels {
    ScalarValue input_black{};
    ScalarValue input_white{};
    ScalarValue gamma{};
    ScalarValue output_black{};
    ScalarValue output_white{};
};

struct Curves {
    CurvePointsValue master{};
    std::optional<CurvePointsValue> red{};
    std::optional<CurvePointsValue> green{};
    std::optional<CurvePointsValue> blue{};
};

struct DropShadow {
    ColourValue color{};
    ScalarValue opacity{};
    ScalarValue direction{};
    ScalarValue distance{};
    ScalarValue softness{};
};

struct Glow {
    // Without use_color the glow keeps the picture's own colours.
    ColourValue color{};
    ScalarValue threshold{};
    ScalarValue radius{};
    ScalarValue intensity{};
    bool use_color = false;
};

struct Sharpen {
    ScalarValue amount{};
    ScalarValue radius{};
};

struct ChromaKey {
    ColourValue key{};
    ScalarValue tolerance{};
    ScalarValue softness{};
    ScalarValue spill{};
};

struct Lut {
    // table is shared by every evaluated copy; id names it.
    ScalarValue amount{};
    std::shared_ptr<const color::CubeLutData> table{};
    std::array<std::uint8_t, 32> id{};
    bool perceptual = false;
};

struct Fill {
    ColourValue color{};
    ScalarValue opacity{};
};

struct Mosaic {
    ScalarValue size{};
};

struct Posterize {
    ScalarValue levels{};
};

struct FindEdges {
    ScalarValue amount{};
};

struct Noise {
    ScalarValue amount{};
    std::uint32_t seed = 0;
    bool color = false;
};

struct BlackWhite {
    ScalarValue amount{};
};

struct Sepia {
    ScalarValue amount{};
};

struct Invert {
    ScalarValue amount{};
};

struct Colorize {
    ScalarValue hue{};
    ScalarValue amount{};
};

struct LumaKey {
    ScalarValue threshold{};
    ScalarValue softness{};
    bool invert = false;
};

struct Twirl {
    ScalarValue angle{};
    ScalarValue radius{};
    PointValue center{};
};

struct Bulge {
    ScalarValue amount{};
    ScalarValue radius{};
    PointValue center{};
};

struct Mirror {
    PointValue center{};
    ScalarValue angle{};
};

struct Vignette {
    ScalarValue amount{};
    ScalarValue size{};
};

struct Letterbox {
    ScalarValue height{};
};

struct BlurArea {
    PointValue center{};
    PointValue size{};
    ScalarValue block{};
};

struct Tone {
    ScalarValue highlights{};
    ScalarValue shadows{};
    ScalarValue whites{};
    ScalarValue blacks{};
    ScalarValue vibrance{};
    ScalarValue faded{};
};

struct RadialBlur {
    ScalarValue amount{};
    PointValue center{};
    bool zoom = false;
};

struct BoxBlur {
    ScalarValue radius{};
};

struct ToneMap2 {
    ColourValue color1{};
    ColourValue color2{};
    ScalarValue amount{};
};

struct ToneMap3 {
    ColourValue color1{};
    ColourValue color2{};
    ColourValue color3{};
    ScalarValue amount{};
};

struct PhotoFilter {
    ColourValue color{};
    ScalarValue density{};
};

struct MotionTile {
    ScalarValue width{};
    ScalarValue height{};
    bool mirror = false;
};

struct Outline {
    ColourValue color{};
    ScalarValue width{};
};

struct WaveWarp {
    // speed: cycles per second.
    ScalarValue height{};
    ScalarValue width{};
    ScalarValue direction{};
    ScalarValue speed{};
};

struct Turbulence {
    ScalarValue amount{};
    ScalarValue size{};
    ScalarValue evolution{};
    std::uint32_t seed = 0;
};

struct Offset {
    PointValue shift{};
};

struct Puppet {
    std::vector<PuppetPin> pins{};
};

struct CornerPin {
    std::array<PointValue, 4> corners{};
};

struct Reposition {
    PointValue anchor{};
    PointValue position{};
    ScalarValue scale{};
    ScalarValue rotation{};
    ScalarValue opacity{};
};

struct PaintRamp {
    ColourValue from{};
    ColourValue to{};
    PointValue start{};
    PointValue end{};
    bool radial = false;
};

struct PaintFourCorners {
    std::array<ColourValue, 4> colors{};
};

struct PaintNoise {
    ScalarValue size{};
    ScalarValue contrast{};
    ScalarValue brightness{};
    ScalarValue octaves{};
    ScalarValue evolution{};
    std::uint32_t seed = 0;
};

struct PaintCheckers {
    ColourValue a{};
    ColourValue b{};
    ScalarValue size{};
};

struct Particles {
    ColourValue color{};
    ColourValue end_color{};
    ScalarValue rate{};
    ScalarValue life{};
    PointValue producer{};
    ScalarValue velocity{};
    ScalarValue spread{};
    ScalarValue direction{};
    ScalarValue gravity{};
    ScalarValue size{};
    std::uint32_t seed = 0;
};

struct Timecode {
    // fps: frames per second of the displayed count.
    ColourValue color{};
    ScalarValue size{};
    PointValue position{};
    double fps = 0;
};

struct LensFlare {
    ColourValue color{};
    PointValue center{};
    ScalarValue brightness{};
};

struct Choker {
    ScalarValue amount{};
};

struct Bevel {
    ScalarValue thickness{};
    ScalarValue angle{};
    ScalarValue intensity{};
};

struct Median {
    ScalarValue radius{};
};

struct Denoise {
    ScalarValue amount{};
};

// The three timing kinds carry no parameters of their own: the effect thumbnails turn the
// first two into faded and opaque echoes of the scene, and all three evaluate to "timing".
struct TimingFaded {};

struct TimingOpaque {};

struct TimingPlain {};

struct WipeLinear {
    ScalarValue completion{};
    ScalarValue angle{};
    ScalarValue feather{};
};

struct WipeRadial {
    ScalarValue completion{};
    ScalarValue start{};
    PointValue center{};
};

struct WipeBlocks {
    ScalarValue completion{};
    ScalarValue block{};
    std::uint32_t seed = 0;
};

}  // namespace animated

using AnimatedEffectParams = std::variant<
    animated::Blur, animated::DirectionalBlur, animated::ColorCorrect, animated::Levels,
    animated::Curves, animated::DropShadow, animated::Glow, animated::Sharpen, animated::ChromaKey,
    animated::Lut, animated::Fill, animated::Mosaic, animated::Posterize, animated::FindEdges,
    animated::Noise, animated::BlackWhite, animated::Sepia, animated::Invert, animated::Colorize,
    animated::LumaKey, animated::Twirl, animated::Bulge, animated::Mirror, animated::Vignette,
    animated::Letterbox, animated::BlurArea, animated::Tone, animated::RadialBlur,
    animated::BoxBlur, animated::ToneMap2, animated::ToneMap3, animated::PhotoFilter,
    animated::MotionTile, animated::Outline, animated::WaveWarp, animated::Turbulence,
    animated::Offset, animated::Puppet, animated::CornerPin, animated::Reposition,
    animated::PaintRamp, animated::PaintFourCorners, animated::PaintNoise, animated::PaintCheckers,
    animated::Particles, animated::Timecode, animated::LensFlare, animated::Choker, animated::Bevel,
    animated::Median, animated::Denoise, animated::TimingFaded, animated::TimingOpaque,
    animated::TimingPlain, animated::WipeLinear, animated::WipeRadial, animated::WipeBlocks>;

struct AnimatedLayerEffect {
    AnimatedEffectParams params;
    // Only effects that are on are evaluated.
    bool on = true;
};

// The effect at `t` seconds, every parameter sampled and brought into its range (a sample that
// is not finite counts as 0 first), so every field is finite. Never fails; it does not look at
// the on flag.
raster::LayerEffect evaluate_effect_params(const AnimatedLayerEffect& effect, double t);

}  // namespace compositor
