// Every kernel of the warps, generated content, area, spread, key and wipe effects gives the same
// bits on one worker as on fifteen, on a full-HD test card grown by a transparent margin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/cpu_effect_dispatch.hpp"
#include "raster/testing/ffmpeg_float.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

// The pins run down the picture's diagonal from (90, 50) to (1800, 1000), so they stay inside 1920
// x 1080. Each pair moves by the same (12, -7), which is enough to make the result differ from the
// input.
std::vector<PuppetPinPair> twenty_pins() {
    std::vector<PuppetPinPair> pins;
    for (int k = 0; k < 20; ++k) {
        const float x = 90.0f * float(k + 1), y = 50.0f * float(k + 1);
        pins.push_back({Point2f{x, y}, Point2f{x + 12, y - 7}});
    }
    return pins;
}

// The seed and the time are fixed, so both runs of the kernel are asked for the same picture. The
// time 3.5 lies past the life of 3.
ParticlesEffect fountain() {
    ParticlesEffect e;
    e.rate = 600;
    e.life = 3;
    e.producer = {960, 900};
    e.velocity = 300;
    e.spread = 60;
    e.gravity = 80;
    e.size = 20;
    e.color = {1, 0.5f, 0.2f, 1};
    e.end_color = {0, 0, 1, 0.3f};
    e.seed = 5;
    e.time = 3.5;
    return e;
}

TEST(KernelPool, EveryKernelGivesTheSameBitsOnOneAndFifteenWorkers) {
    PictureData card = test::testsrc2_float(1920, 1080);
    // A step of 4 * 7 samples takes one pixel in seven. 1920 is not a multiple of 7, so the halved
    // pixels shift from row to row instead of forming columns. Colour and alpha are halved
    // together, which keeps the samples premultiplied.
    for (std::size_t i = 0; i < card.samples.size(); i += 4 * 7)  // some semi-transparent pixels
        for (int c = 0; c < 4; ++c) card.samples[i + c] *= 0.5f;
    // Sixteen pixels on each side make the padded picture 1952 x 1112.
    const std::uint64_t margin = 16;
    PictureData padded{std::vector<float>((1920 + 2 * margin) * (1080 + 2 * margin) * 4, 0.0f),
                       1920 + 2 * margin, 1080 + 2 * margin, 4};
    // The two pictures have different row lengths, so the card is copied row by row. Its first
    // sample lands at 4 * (16 * 1952 + 16) = 124992.
    for (std::uint64_t y = 0; y < 1080; ++y)
        std::copy_n(card.samples.data() + 4 * y * 1920, 4 * 1920,
                    padded.samples.data() + 4 * ((y + margin) * padded.width + margin));
    // The box is still the card's 1920 x 1080. The origin (-16, -16) tells the kernel that layer
    // point (0, 0) sits at pixel (16, 16).
    const EffectPlacement placement{{0, 0}, {1920, 1080}, {-16, -16}, 1};
    // A new entry needs settings that visibly change this card, or the last check of the loop
    // fails. The name is used only in failure messages.
    const std::vector<std::pair<std::string, LayerEffect>> kinds = {
        {"reposition", RepositionEffect{{960, 540}, {900, 500}, 1.3f, 20, 0.9f}},
        {"corner pin", CornerPinEffect{{{{100, 50}, {1800, 0}, {0, 1000}, {1920, 1080}}}}},
        {"puppet", PuppetEffect{twenty_pins()}},
        {"twirl", TwirlEffect{120, 400, {960, 540}}},
        {"bulge", BulgeEffect{-0.6f, 300, {700, 400}}},
        {"mirror", MirrorEffect{{800, 500}, 33}},
        {"zoom blur", RadialBlurEffect{0.7f, {960, 540}, true}},
        {"spin blur", RadialBlurEffect{0.7f, {960, 540}, false}},
        {"turbulence", TurbulenceEffect{12, 40, 1.5f, 3}},
        {"wave warp", WaveWarpEffect{10, 90, 60, 0.3f}},
        {"ramp", PaintEffect{RampLook{{0, 0}, {1920, 1080}, {1, 0, 0}, {0, 0, 1}, false}}},
        {"corners",
         PaintEffect{FourCornersLook{{Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}, Rgb{1, 1, 1}}}}},
        {"noise", PaintEffect{NoiseLook{30, 1.2f, 0, 5, 0.7f, 9}}},
        {"checkers", PaintEffect{CheckersLook{24, {1, 1, 1}, {0.2f, 0.2f, 0.2f}}}},
        {"lens flare", LensFlareEffect{{400, 300}, 2, {1, 0.8f, 0.6f}}},
        {"particles", fountain()},
        {"timecode", TimecodeEffect{60, {960, 980}, {1, 1, 1, 1}, 25, 3725.4}},
        {"motion tile", MotionTileEffect{1.02f, 1.02f, true}},
        {"letterbox", LetterboxEffect{0.1f}},
        {"blur area", BlurAreaEffect{{900, 500}, {600, 400}, 37}},
        {"mosaic", MosaicEffect{20}},
        {"box blur", BoxBlurEffect{9}},
        {"find edges", FindEdgesEffect{4}},
        {"sharpen", SharpenEffect{0.8f, 2}},
        {"fill", FillEffect{{0.3f, 0.1f, 0.05f, 0.6f}, 0.8f}},
        {"chroma key", ChromaKeyEffect{{0.1f, 0.9f, 0.2f}, 0.3f, 0.1f, 0.5f}},
        {"linear wipe", WipeEffect{LinearWipe{0.4f, 30, 40}}},
        {"radial wipe", WipeEffect{RadialWipe{0.6f, 45, {960, 540}}}},
        {"blocks wipe", WipeEffect{BlocksWipe{0.5f, 30, 4}}},
        {"glow", GlowEffect{0.6f, 5, 0.8f, std::nullopt}},
        {"drop shadow", DropShadowEffect{{0, 0, 0, 1}, 0.7f, 135, 8, 6}},
    };
    for (const auto& [name, effect] : kinds) {
        // Kernels write in place, so each run starts from its own copy and the padded card stays
        // intact for the next effect.
        PictureData one = padded, many = padded;
        const CpuEffect kernel = as_cpu_effect(effect);
        test::on_threads(1, [&] { kernel.apply(one, placement); });
        test::on_threads(15, [&] { kernel.apply(many, placement); });
        // Bits are compared without a tolerance, so even a sum taken in another order would show.
        // EXPECT lets the remaining effects run after a failure.
        EXPECT_TRUE(test::same_bits(one, many)) << name;
        // Without this a kernel that did nothing would pass the comparison above.
        EXPECT_FALSE(test::same_bits(one, padded)) << name << " changed nothing";
    }
}

}  // namespace
}  // namespace raster
