/*
 * Writes a raster effect as named members through a TextWriter. write_effect opens one object,
 * puts the kind's name first and then calls the fields overload that std::visit selects for the
 * type held, which adds that type's members in a fixed order. Paint and wipe effects visit a
 * second time, adding the members of the look or shape they hold to the same object. Nothing is
 * limited or checked on the way: values are passed to the writer as they stand in the effect.
 */
#include "raster/layer_effect.hpp"
#include "text_writer.hpp"

namespace compositor {
namespace {

using Object = TextWriter::Object;
using namespace raster;

// The overloads for looks and wipe shapes come before those for PaintEffect and WipeEffect because
// the generic lambdas there find only overloads declared above them. Their members land beside the
// effect's own, so a look member called kind or look would make that name appear twice.
void fields(Object& o, const RampLook& e) {
    o.member("start", e.start);
    o.member("end", e.end);
    o.member("from", e.from);
    o.member("to", e.to);
    o.member("radial", e.radial);
}

void fields(Object& o, const FourCornersLook& e) {
    o.member("colors", e.colors);
}

void fields(Object& o, const NoiseLook& e) {
    o.member("size", e.size);
    o.member("contrast", e.contrast);
    o.member("brightness", e.brightness);
    o.member("octaves", e.octaves);
    o.member("evolution", e.evolution);
    o.member("seed", e.seed);
}

void fields(Object& o, const CheckersLook& e) {
    o.member("size", e.size);
    o.member("a", e.a);
    o.member("b", e.b);
}

void fields(Object& o, const LinearWipe& e) {
    o.member("completion", e.completion);
    o.member("angle", e.angle);
    o.member("feather", e.feather);
}

void fields(Object& o, const RadialWipe& e) {
    o.member("completion", e.completion);
    o.member("start", e.start);
    o.member("center", e.center);
}

void fields(Object& o, const BlocksWipe& e) {
    o.member("completion", e.completion);
    o.member("block", e.block);
    o.member("seed", e.seed);
}

void fields(Object& o, const BlurEffect& e) {
    o.member("radius", e.radius);
}

void fields(Object& o, const DirectionalBlurEffect& e) {
    o.member("angle", e.angle);
    o.member("length", e.length);
}

void fields(Object& o, const ColorCorrectEffect& e) {
    o.member("exposure", e.exposure);
    o.member("temperature", e.temperature);
    o.member("tint", e.tint);
    o.member("brightness", e.brightness);
    o.member("contrast", e.contrast);
    o.member("saturation", e.saturation);
    o.member("hue", e.hue);
    o.member("gamma", e.gamma);
}

void fields(Object& o, const LevelsEffect& e) {
    o.member("input_black", e.input_black);
    o.member("input_white", e.input_white);
    o.member("gamma", e.gamma);
    o.member("output_black", e.output_black);
    o.member("output_white", e.output_white);
}

// The colour channels are optional, the master is not; all four are passed on in the same way, so
// telling an empty channel apart is left to the writer.
void fields(Object& o, const CurvesEffect& e) {
    o.member("master", e.master);
    o.member("red", e.red);
    o.member("green", e.green);
    o.member("blue", e.blue);
}

void fields(Object& o, const DropShadowEffect& e) {
    o.member("color", e.color);
    o.member("opacity", e.opacity);
    o.member("direction", e.direction);
    o.member("distance", e.distance);
    o.member("softness", e.softness);
}

void fields(Object& o, const GlowEffect& e) {
    o.member("threshold", e.threshold);
    o.member("radius", e.radius);
    o.member("intensity", e.intensity);
    o.member("color", e.color);
}

void fields(Object& o, const SharpenEffect& e) {
    o.member("amount", e.amount);
    o.member("radius", e.radius);
}

void fields(Object& o, const ChromaKeyEffect& e) {
    o.member("key", e.key);
    o.member("tolerance", e.tolerance);
    o.member("softness", e.softness);
    o.member("spill", e.spill);
}

// The table the effect carries is not written, so two effects that differ in the table alone give
// the same text.
void fields(Object& o, const LutEffect& e) {
    o.member("id", e.id);
    o.member("amount", e.amount);
    o.member("perceptual", e.perceptual);
}

void fields(Object& o, const FillEffect& e) {
    o.member("color", e.color);
    o.member("opacity", e.opacity);
}

void fields(Object& o, const MosaicEffect& e) {
    o.member("size", e.size);
}

void fields(Object& o, const PosterizeEffect& e) {
    o.member("levels", e.levels);
}

void fields(Object& o, const FindEdgesEffect& e) {
    o.member("amount", e.amount);
}

void fields(Object& o, const NoiseEffect& e) {
    o.member("amount", e.amount);
    o.member("color", e.color);
    o.member("seed", e.seed);
}

void fields(Object& o, const BlackWhiteEffect& e) {
    o.member("amount", e.amount);
}

void fields(Object& o, const SepiaEffect& e) {
    o.member("amount", e.amount);
}

void fields(Object& o, const InvertEffect& e) {
    o.member("amount", e.amount);
}

void fields(Object& o, const ColorizeEffect& e) {
    o.member("hue", e.hue);
    o.member("amount", e.amount);
}

void fields(Object& o, const LumaKeyEffect& e) {
    o.member("threshold", e.threshold);
    o.member("softness", e.softness);
    o.member("invert", e.invert);
}

void fields(Object& o, const TwirlEffect& e) {
    o.member("angle", e.angle);
    o.member("radius", e.radius);
    o.member("center", e.center);
}

void fields(Object& o, const BulgeEffect& e) {
    o.member("amount", e.amount);
    o.member("radius", e.radius);
    o.member("center", e.center);
}

void fields(Object& o, const MirrorEffect& e) {
    o.member("center", e.center);
    o.member("angle", e.angle);
}

void fields(Object& o, const VignetteEffect& e) {
    o.member("amount", e.amount);
    o.member("size", e.size);
}

void fields(Object& o, const LetterboxEffect& e) {
    o.member("height", e.height);
}

void fields(Object& o, const BlurAreaEffect& e) {
    o.member("center", e.center);
    o.member("size", e.size);
    o.member("block", e.block);
}

void fields(Object& o, const ToneEffect& e) {
    o.member("highlights", e.highlights);
    o.member("shadows", e.shadows);
    o.member("whites", e.whites);
    o.member("blacks", e.blacks);
    o.member("vibrance", e.vibrance);
    o.member("faded", e.faded);
}

void fields(Object& o, const RadialBlurEffect& e) {
    o.member("amount", e.amount);
    o.member("center", e.center);
    o.member("zoom", e.zoom);
}

void fields(Object& o, const BoxBlurEffect& e) {
    o.member("radius", e.radius);
}

// Effects made from two and from three colours share this type; the list's length shows which it
// was.
void fields(Object& o, const ToneMapEffect& e) {
    o.member("colors", e.colors);
    o.member("amount", e.amount);
}

void fields(Object& o, const PhotoFilterEffect& e) {
    o.member("color", e.color);
    o.member("density", e.density);
}

void fields(Object& o, const MotionTileEffect& e) {
    o.member("width", e.width);
    o.member("height", e.height);
    o.member("mirror", e.mirror);
}

void fields(Object& o, const OutlineEffect& e) {
    o.member("color", e.color);
    o.member("width", e.width);
}

// The phase stands in for speed and time, which the raster effect is not given: speeds 1 and 2 at
// t = 1 both have phase 0 and give the same text if the rest is equal.
void fields(Object& o, const WaveWarpEffect& e) {
    o.member("height", e.height);
    o.member("width", e.width);
    o.member("direction", e.direction);
    o.member("phase", e.phase);
}

void fields(Object& o, const TurbulenceEffect& e) {
    o.member("amount", e.amount);
    o.member("size", e.size);
    o.member("evolution", e.evolution);
    o.member("seed", e.seed);
}

void fields(Object& o, const OffsetEffect& e) {
    o.member("shift", e.shift);
}

void fields(Object& o, const CornerPinEffect& e) {
    o.member("corners", e.corners);
}

// Each pin is a pair of its rest point and its position at the sampled time, and
// evaluate_effect_params hands over 15 at most.
void fields(Object& o, const PuppetEffect& e) {
    o.member("pins", e.pins);
}

void fields(Object& o, const RepositionEffect& e) {
    o.member("anchor", e.anchor);
    o.member("position", e.position);
    o.member("scale", e.scale);
    o.member("rotation", e.rotation);
    o.member("opacity", e.opacity);
}

void fields(Object& o, const PaintEffect& e) {
    // The name is written ahead of the look's members, so that a reader knows which members to
    // expect: noise and checkers both have a size, for instance.
    o.member("look", raster::paint_look_name(e.look));
    // The same o is passed on, so the look's members are not nested in an object of their own.
    std::visit([&](const auto& look) { fields(o, look); }, e.look);
}

void fields(Object& o, const ParticlesEffect& e) {
    o.member("rate", e.rate);
    o.member("life", e.life);
    o.member("producer", e.producer);
    o.member("velocity", e.velocity);
    o.member("spread", e.spread);
    o.member("direction", e.direction);
    o.member("gravity", e.gravity);
    o.member("size", e.size);
    o.member("color", e.color);
    o.member("end_color", e.end_color);
    o.member("seed", e.seed);
    // The time is part of the text, so the same particle settings at two times give two texts.
    o.member("time", e.time);
}

void fields(Object& o, const TimecodeEffect& e) {
    o.member("size", e.size);
    o.member("position", e.position);
    o.member("color", e.color);
    o.member("fps", e.fps);
    o.member("time", e.time);
}

void fields(Object& o, const LensFlareEffect& e) {
    o.member("center", e.center);
    o.member("brightness", e.brightness);
    o.member("color", e.color);
}

void fields(Object& o, const ChokerEffect& e) {
    o.member("amount", e.amount);
}

void fields(Object& o, const BevelEffect& e) {
    o.member("thickness", e.thickness);
    o.member("angle", e.angle);
    o.member("intensity", e.intensity);
}

void fields(Object& o, const MedianEffect& e) {
    o.member("radius", e.radius);
}

void fields(Object& o, const DenoiseEffect& e) {
    o.member("amount", e.amount);
}

// No members, but the overload has to exist, as the visit in write_effect must compile for every
// kind. A timing effect's text therefore holds its kind alone.
void fields(Object&, const TimingEffect&) {}

void fields(Object& o, const WipeEffect& e) {
    // Built like the paint effect: first the shape's name, then its members in the same object. A
    // radial wipe gives wipe, completion, start and center, in that order.
    o.member("wipe", raster::wipe_shape_name(e.shape));
    std::visit([&](const auto& shape) { fields(o, shape); }, e.shape);
}

}  // namespace

// For callers that already have a writer. A kind added to LayerEffect does not compile here until
// it has a fields overload.
void write_effect(TextWriter& w, const LayerEffect& effect) {
    Object o(w);
    // Kinds can share all their member names, as sepia, invert and denoise do with amount, so the
    // kind is what tells their texts apart.
    o.member("kind", layer_effect_kind_name(effect));
    std::visit([&](const auto& e) { fields(o, e); }, effect);
}

namespace detail {

// Entry for callers that have only a sink: the writer made here lasts for this one effect.
void write_layer_effect(const LayerEffect& effect, SinkRef sink) {
    TextWriter w(sink);
    write_effect(w, effect);
}

}  // namespace detail
}  // namespace compositor
