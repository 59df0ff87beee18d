/*
 * Builds small, fixed frame descriptions that tests turn into text and keys. The helpers nest: a
 * source is wrapped in a sample, samples in a layer, layers in a frame, and small_frame supplies
 * the frames that sit inside other frames. The two large builders put awkward values next to
 * ordinary ones, so one text covers many writer branches. That text is compared byte for byte with
 * stored golden files, so changing a value, or the order of layers or effects, also means changing
 * the golden file.
 */
#pragma once
// Frame descriptions that hold every kind of record, for the text and key tests.

#include <cmath>
#include <limits>
#include <string>

#include "compositor/frame_description.hpp"

namespace compositor::test {

// Appends to `text` what the writers give.
struct CaptureSink {
    std::string text;
    // A writer may call this many times for one record; the pieces join up in call order, so the
    // text is complete only once the writer has returned.
    void update(std::string_view bytes) { text += bytes; }
};

// Eight floats are 2 * 1 pixels of four channels: an opaque red one, then green 0.5 at alpha 0.5.
// Change the size and the list together.
inline raster::Picture small_picture() {
    return *raster::Picture::from_rgba_f32({1, 0, 0, 1, 0, 0.5f, 0, 0.5f}, 2, 1, 4);
}

// Matrix, opacity, masks and effects keep the defaults of LayerSample unless the caller sets them
// afterwards. The source is taken by value and moved in, so a caller can pass a temporary or keep
// its own object and pass it twice.
inline LayerSample sample_of(LayerSource source) {
    LayerSample s;
    s.source = std::move(source);
    return s;
}

// An empty list is allowed and gives a layer without samples, which the matte chain below uses as
// its last link. Blend, adjustment and matte stay at their defaults.
inline FrameLayer layer_of(std::vector<LayerSample> samples) {
    FrameLayer l;
    l.samples = std::move(samples);
    return l;
}

// The single solid layer has the size of the frame. Background is left as FrameDescription makes
// it.
inline FrameDescription small_frame(std::uint32_t w, std::uint32_t h) {
    FrameDescription d;
    d.width = w;
    d.height = h;
    d.layers.push_back(layer_of({sample_of(SolidSource{w, h, {0.25f, 0.5f, 1, 1}})}));
    return d;
}

// Every source kind, every transition kind, the layer forms (blend, adjustment, motion samples,
// a matte chain) and the number and string edge cases.
inline FrameDescription every_source_frame() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FrameDescription d;
    d.width = 1920;
    d.height = 1080;
    d.background = raster::Rgba{0.5f, 0.10702f, 0, 0.5f};

    // In single precision, 1e-7 and 1.5e13 lie outside the range written as plain decimals: the
    // SmallForms test expects 1e-7 and 1.5e+13 for them.
    LayerSample numbers = sample_of(SolidSource{64, 32, {1, 1e-7f, 1.5e13f, 0.5f}});
    // The matrix holds doubles, whose switch to exponents lies elsewhere: SmallForms expects 1e-6
    // for 0.000001 but plain 0.00001 for the value after it. Negative zero has a sign to keep, and
    // JSON has no number for infinity or NaN.
    numbers.matrix = {1, 0.000001, 0.00001, -0.0, std::numeric_limits<double>::infinity(), nan};
    // A NaN in single precision, beside the double one in the matrix, so both widths meet the case
    // that is written as null.
    numbers.opacity = std::nanf("");
    raster::FrameMask mask;
    mask.path.closed = true;
    // Each vertex is three points. The NaN and the negative zeros sit in the second and third
    // points, so these have to go through the same number writing as the first.
    mask.path.vertices = {{{0, 0}, {0, 0}, {0, -0.0}},
                          {{10.5, 0}, {0, nan}, {-2, 3}},
                          {{10, 20}, {-0.0, -0.0}, {0.25, 0}}};
    mask.mode = raster::MaskMode::Intersect;
    mask.inverted = true;
    mask.feather = 2.5f;
    mask.opacity = 0.75f;
    mask.expansion = -3;
    // The second mask has an open path with no vertices, which covers the empty list and the other
    // value of closed and inverted.
    numbers.masks = {mask,
                     raster::FrameMask{{false, {}}, raster::MaskMode::Difference, false, 0, 1, 0}};
    FrameLayer first = layer_of({numbers});
    first.blend = raster::BlendMode::PassThrough;
    d.layers.push_back(first);

    PixelsSource pixels{small_picture(), 200.5, 100};
    // Two samples with the same source make this a layer with motion samples; equal samples must
    // still be written twice.
    FrameLayer blurred = layer_of({sample_of(pixels), sample_of(pixels)});
    blurred.blend = raster::BlendMode::Luminosity;
    blurred.adjustment = true;
    // The chain is built from the inside out: inner receives its own matte, a layer without
    // samples, before it becomes the matte of blurred, and blurred is complete before it is copied
    // into the frame.
    FrameLayer inner = layer_of({sample_of(SolidSource{1, 1, {0, 0, 0, 1}})});
    inner.blend = raster::BlendMode::LighterColor;
    inner.matte = Matte{raster::MatteMode::LumaInverted, layer_of({})};
    blurred.matte = Matte{raster::MatteMode::AlphaInverted, inner};
    d.layers.push_back(blurred);

    ContentId shapes_id{};
    // The bytes run 255, 254, 253 and so on. Neighbours differ, so a reversed or shifted id
    // changes the text.
    for (std::size_t i = 0; i < shapes_id.size(); ++i)
        shapes_id[i] = static_cast<std::uint8_t>(255 - i);
    // 2.8284271247461903 needs all 17 digits of a double; passing it through a float on the way
    // would change the text. The null pointer leaves the source with its id only.
    d.layers.push_back(layer_of(
        {sample_of(ShapesSource{shapes_id, {-1.5, 0, 300, 200.25}, 2.8284271247461903, nullptr})}));

    raster::LayerText text;
    // Tab, quote, backslash, newline and the control character 1f must be escaped in JSON, while é
    // and the slash may stand as they are. The space after \x1f ends the escape: a hex digit
    // placed directly there would be read as part of it.
    text.text = "tab\there \"quoted\" \x1f é / back\\slash\nline";
    text.family = "Inter";
    text.weight = 700;
    text.italic = true;
    text.size = 48;
    text.tracking = -12.5f;
    text.align = raster::TextAlign::Center;
    text.fill = {1, 1, 1, 1};
    text.outline = raster::TextOutline{{0, 0, 0, 1}, 3};
    text.visible_chars = 12;
    d.layers.push_back(layer_of({sample_of(TextSource{text, 1.4142135623730951})}));
    // The same text object is changed and added a second time. The first record has an outline;
    // the second has none, but has a background, a leading and a box width, so the optional parts
    // are seen in more than one state.
    text.leading = 60;
    text.box_width = 640;
    text.align = raster::TextAlign::Right;
    text.outline.reset();
    text.background = raster::TextBackground{{0.2f, 0.2f, 0.2f, 0.8f}, 8};
    d.layers.push_back(layer_of({sample_of(TextSource{text, 64})}));

    d.layers.push_back(layer_of({sample_of(NoneSource{})}));
    // A whole frame inside a layer, so the frame writer has to call itself.
    d.layers.push_back(layer_of({sample_of(CompSource{small_frame(320, 180)})}));
    // Some kinds appear twice for their number cases. A wipe with feather 0 is written without the
    // feather field and one with 2.5 has it, as SmallForms shows; the two irises carry negative
    // zero and NaN.
    const Transition transitions[] = {
        raster::CrossDissolveTransition{},
        raster::DipToColorTransition{{1, 0.5, 0, 1}},
        raster::WipeTransition{45, 0},
        raster::WipeTransition{-90, 2.5},
        raster::PushTransition{raster::TransitionDirection::Up},
        raster::SlideTransition{raster::TransitionDirection::Down},
        raster::IrisTransition{-0.0},
        raster::IrisTransition{nan},
        raster::ZoomTransition{},
    };
    // Nine transitions in steps of 0.125 take the progress from 0 to exactly 1 at the last one. An
    // eighth is exact in binary, so no rounding enters the golden text.
    float progress = 0;
    for (const Transition& t : transitions) {
        d.layers.push_back(layer_of(
            {sample_of(TransitionSource{t, progress, small_frame(16, 9), small_frame(16, 9)})}));
        progress += 0.125f;
    }
    return d;
}

// One sample carrying every effect kind, every paint look and wipe shape.
inline FrameDescription every_effect_frame() {
    using namespace raster;
    // Kinds with optional parts appear more than once: glow with and without a colour, curves with
    // absent channels, and Curve{} as a present but empty curve beside nullopt. The last number of
    // BlocksWipe is the largest 32-bit value, which a signed writer would turn into -1.
    std::vector<LayerEffect> effects = {
        BlurEffect{4},
        DirectionalBlurEffect{30, 12},
        ColorCorrectEffect{0.5f, -20, 10, 5, 15, -30, 330, 1.2f},
        LevelsEffect{0.1f, 0.9f, 1.1f, 0, 1},
        CurvesEffect{{{0, 0}, {1, 1}}, std::nullopt, std::nullopt, std::nullopt},
        CurvesEffect{
            {{0, 0.1f}, {0.5f, 0.6f}, {1, 1}}, Curve{{0, 0}, {1, 0.9f}}, Curve{}, std::nullopt},
        DropShadowEffect{{0, 0, 0, 1}, 0.8f, 135, 4, 2},
        GlowEffect{0.6f, 10, 2, std::nullopt},
        GlowEffect{0.6f, 10, 2, Rgba{1, 0.5f, 0.25f, 1}},
        SharpenEffect{1.5f, 0.5f},
        ChromaKeyEffect{{0, 1, 0}, 0.3f, 0.2f, 0.5f},
        LutEffect{{}, 1, true, nullptr},
        FillEffect{{0.5f, 0.5f, 0.5f, 0.5f}, 1},
        MosaicEffect{6},
        PosterizeEffect{4},
        FindEdgesEffect{2},
        NoiseEffect{0.25f, false, 75},
        BlackWhiteEffect{1},
        SepiaEffect{0.5f},
        InvertEffect{1},
        ColorizeEffect{200, 0.5f},
        LumaKeyEffect{0.5f, 0.1f, true},
        TwirlEffect{36000, 300, {100, 50}},
        BulgeEffect{-0.5f, 200, {0, 0}},
        MirrorEffect{{960, 540}, 90},
        VignetteEffect{0.5f, 1},
        LetterboxEffect{0.125f},
        BlurAreaEffect{{38.54f, 29.44f}, {24.6f, 20.7f}, 5},
        ToneEffect{-0.8f, 0.9f, 0, 0, 0.25f, 0.1f},
        RadialBlurEffect{0.5f, {10, 20}, true},
        BoxBlurEffect{2.5f},
        ToneMapEffect{{{0.1f, 0.2f, 0.3f}, {0.9f, 0.8f, 0.7f}}, 1},
        PhotoFilterEffect{{1, 0.5f, 0}, 0.25f},
        MotionTileEffect{3, 3, false},
        OutlineEffect{{1, 0, 0, 1}, 2},
        WaveWarpEffect{10, 100, 0, 0.5f},
        TurbulenceEffect{5, 50, 12.5f, 0},
        OffsetEffect{{16.4f, 13.8f}},
        CornerPinEffect{{Point2f{9.84f, 6.9f}, {69.7f, 0.92f}, {1.64f, 42.32f}, {77.9f, 36.8f}}},
        PuppetEffect{{{Point2f{12.3f, 9.2f}, Point2f{12.3f, 9.2f}},
                      {Point2f{69.7f, 36.8f}, Point2f{77.9f, 23}}}},
        RepositionEffect{{41, 23}, {48, 27}, 0.7f, 14, 1},
        PaintEffect{RampLook{{0, 0}, {100, 0}, {0, 0, 0}, {1, 1, 1}, true}},
        PaintEffect{FourCornersLook{{Rgb{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}}}},
        PaintEffect{NoiseLook{50, 1, 0, 3, 0.5f, 9}},
        PaintEffect{CheckersLook{8, {0, 0, 0}, {1, 1, 1}}},
        ParticlesEffect{100, 1.5f, {10, 20}, 25, 360, 0, 0, 4, {1, 1, 1, 1}, {1, 1, 1, 0}, 0, 0.1},
        TimecodeEffect{48, {960, 1000}, {1, 1, 1, 1}, 30, 3723.5},
        LensFlareEffect{{100, 100}, 1.5f, {1, 1, 1}},
        ChokerEffect{-4},
        BevelEffect{10, 135, 0.5f},
        MedianEffect{2},
        DenoiseEffect{0.5f},
        TimingEffect{},
        WipeEffect{LinearWipe{0.45f, 30, 0}},
        WipeEffect{RadialWipe{0.5f, 90, {48, 27}}},
        WipeEffect{BlocksWipe{0.25f, 20, 4294967295u}},
    };
    // The LUT must stay at index 11 of the list; with another kind there, std::get throws. Its
    // bytes become 0, 8, 16 up to 31 * 8 = 248, so none overflows and all 32 differ.
    for (std::size_t i = 0; i < 32; ++i)
        std::get<LutEffect>(effects[11]).id[i] = static_cast<std::uint8_t>(i * 8);
    LayerSample sample = sample_of(SolidSource{96, 54, {1, 1, 1, 1}});
    // The list is moved away here, so changes to single effects, such as the id bytes above, have
    // to come before this line.
    sample.effects = std::move(effects);
    FrameDescription d;
    d.width = 96;
    d.height = 54;
    d.layers.push_back(layer_of({std::move(sample)}));
    return d;
}

}  // namespace compositor::test
