// Every effect kind on the GPU against its processor kernel, one row per kind: the row names
// whether the kind has a GPU form or is left to the processor, and the agreement is measured
// over one picture at two scales.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color/cube_lut.hpp"
#include "compositor/gpu_effects.hpp"
#include "gpu_fixtures.hpp"
#include "raster/cpu_effect_dispatch.hpp"

namespace compositor {
namespace {

using namespace raster;

// A 256 x 144 layer at half precision: smooth colour with some grain, clear on the left, an
// alpha ramp, opaque in the middle and cut hard near the bottom.
PictureData layer_picture() {
    // The random picture is used only for its grain; the loop below replaces colour and alpha.
    PictureData p = testing::random_picture(256, 144, 11);
    for (std::size_t y = 0; y < 144; ++y)
        for (std::size_t x = 0; x < 256; ++x) {
            float* px = p.samples.data() + (y * 256 + x) * 4;
            // Alpha is 0 up to x = 20, 0.5 at x = 40 and 1 from x = 60, and rows from 130 down are
            // clear. Effects thus meet a soft edge, a hard edge and solid ground in one picture.
            const float a = y >= 130 ? 0.0f : std::clamp((float(x) - 20.0f) / 40.0f, 0.0f, 1.0f);
            // Red grows to the right, green grows downwards and blue waves along the diagonal, so
            // a swapped axis or channel changes the picture.
            const float smooth[3] = {float(x) / 255.0f, float(y) / 143.0f,
                                     0.5f + 0.5f * std::sin(float(x + y) / 17.0f)};
            for (int c = 0; c < 3; ++c) {
                // Divides the old alpha out of the random colour, with 0 where that alpha is 0. It
                // has to happen before px[3] is overwritten below.
                const float grain = px[3] > 0 ? px[c] / px[3] : 0.0f;
                // One fifth grain over the smooth colour, multiplied by the new alpha. Rounding to
                // half precision here gives the processor the same input values as the GPU
                // texture.
                px[c] = testing::to_half_precision((0.8f * smooth[c] + 0.2f * grain) * a);
            }
            px[3] = testing::to_half_precision(a);
        }
    return p;
}

// Entries are the shaper rows first, then the cube with red running fastest and blue slowest;
// sizes 16 and 9 give 16 + 729 = 745 entries. A size of 0 leaves that part out. A size of 1 would
// divide zero by zero, so the rows use 0 or at least 5.
std::shared_ptr<const color::CubeLutData> lut_table(std::uint32_t shaper, std::uint32_t cube) {
    auto t = std::make_shared<color::CubeLutData>();
    t->shaper_size = shaper;
    t->cube_size = cube;
    for (std::uint32_t i = 0; i < shaper; ++i) {
        const float u = float(i) / float(shaper - 1);
        // Each channel has a curve of its own, so taking the wrong column shows.
        t->entries.insert(t->entries.end(), {u * u, std::sqrt(u), u});
    }
    for (std::uint32_t b = 0; b < cube; ++b)
        for (std::uint32_t g = 0; g < cube; ++g)
            for (std::uint32_t r = 0; r < cube; ++r) {
                const float n = float(cube - 1);
                const float fr = r / n, fg = g / n, fb = b / n;
                // The output mixes the axes: red comes mainly from green, green from blue, and
                // blue from red reversed. A table read with its axes in the wrong order gives
                // clearly different colours.
                t->entries.insert(t->entries.end(), {0.9f * fg + 0.1f * fr, fb * fb, 1.0f - fr});
            }
    // The upper input limits differ by channel, so applying one channel's limit to all three
    // changes the result.
    t->input_hi = {1.2f, 1.0f, 1.1f};
    t->cube_lo = 0.0f;
    t->cube_hi = 1.0f;
    return t;
}

// Only the first id byte is set. The rows pass 1 to 4, so no two different tables share an id.
LutEffect lut(std::uint8_t id, std::uint32_t shaper, std::uint32_t cube, float amount,
              bool perceptual) {
    LutEffect e;
    e.id[0] = id;
    e.amount = amount;
    e.perceptual = perceptual;
    e.table = lut_table(shaper, cube);
    return e;
}

enum class Form { gpu, processor };
// How agreement is judged, on 8-bit bytes: levels (99.9 % of bytes within 3, none beyond 8), or for looks with
// thresholds the share of pixels off by more than 3 (at most 0.5 %).
enum class Judge { levels, threshold };

// rows() fills this by position, so the order of the fields matters. The name labels failures and
// is also the key of the recorded result, so it should be unique.
struct Row {
    std::string name;
    LayerEffect effect;
    // The answer gpu_draws has to give for this row, checked before the effect is applied.
    Form form = Form::gpu;
    Judge judge = Judge::levels;
    // Records no pass at scale 1.
    bool skip = false;
    // The picture the row works on, when not the shared layer picture.
    std::optional<PictureData> source = std::nullopt;
};

// Grey pixels of three keys, the middle one in two alphas (equal keys, different pixels), in
// a fixed scatter: a median that breaks ties otherwise than by window order shows in alpha.
PictureData tied_keys_picture() {
    const std::array<std::array<float, 4>, 4> kinds{{{0.25f, 0.25f, 0.25f, 1},
                                                     {0.25f, 0.25f, 0.25f, 0.5f},
                                                     {0, 0, 0, 1},
                                                     {0.5f, 0.5f, 0.5f, 1}}};
    PictureData p{{}, 96, 64, 4};
    // A small generator with a fixed start. Unsigned arithmetic wraps in a defined way, so the
    // scatter is the same on every run; the kind is chosen from the top byte of the state.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < 96 * 64; ++i) {
        state = state * 1664525u + 1013904223u;
        const auto& px = kinds[(state >> 24) % 4];
        p.samples.insert(p.samples.end(), px.begin(), px.end());
    }
    return p;
}

std::vector<Row> rows() {
    const auto gpu = Form::gpu;
    const auto thr = Judge::threshold;
    const auto lv = Judge::levels;
    // Filled field by field, as the effect has many. Its opposite is the row with a default
    // ParticlesEffect{}, which must record no pass.
    ParticlesEffect particles;
    particles.rate = 200;
    particles.life = 2;
    particles.producer = {128, 100};
    particles.velocity = 60;
    particles.spread = 60;
    particles.gravity = 20;
    particles.size = 6;
    particles.color = {1, 0.5f, 0.2f, 1};
    particles.end_color = {0, 0, 1, 0.3f};
    particles.seed = 5;
    particles.time = 1.5;
    // Twenty pins on a line from (0, 0) to (228, 114), each pulled by 3 to the right and 2 up. The
    // row "puppet at rest" has a single pin that doesn't move and must draw nothing.
    std::vector<PuppetPinPair> pins;
    for (int k = 0; k < 20; ++k)
        pins.push_back({Point2f{12.0f * float(k), 6.0f * float(k)},
                        Point2f{12.0f * float(k) + 3, 6.0f * float(k) - 2}});
    // Each kind has an ordinary setting, and many have limits as well. Rows with skip set are
    // meant to change nothing at scale 1, such as a wipe at 0 or a radius of 0.2; since no pass
    // runs, the comparison also holds the processor kernel to leaving the picture alone. Threshold
    // judging goes to keys, posterize, noise, checkers and the radial and block wipes, where a
    // tiny rounding difference can turn a whole pixel. Corner pins run top left, top right, bottom
    // left, bottom right.
    return {
        {"blur", BlurEffect{3}, gpu},
        {"blur large", BlurEffect{12}, gpu},
        {"blur below 0.3", BlurEffect{0.2f}, gpu, lv, true},
        {"directional-blur", DirectionalBlurEffect{30, 12}, gpu},
        {"directional-blur 0.4", DirectionalBlurEffect{30, 0.4f}, gpu, lv, true},
        {"directional-blur 5000", DirectionalBlurEffect{30, 5000}, gpu},
        {"color-correct neutral", ColorCorrectEffect{0, 0, 0, 0, 0, 0, 0, 1}, gpu},
        {"color-correct", ColorCorrectEffect{0.4f, 20, -10, 8, 25, 30, 40, 1.2f}, gpu},
        {"levels", LevelsEffect{0.1f, 0.9f, 1.4f, 0.05f, 0.95f}, gpu},
        {"curves",
         CurvesEffect{{{0, 0}, {0.3f, 0.2f}, {0.7f, 0.85f}, {1, 1}},
                      Curve{{0, 0.1f}, {1, 0.9f}},
                      std::nullopt,
                      Curve{{0, 0}, {0.5f, 0.6f}, {1, 1}}},
         gpu},
        {"drop-shadow", DropShadowEffect{{0, 0, 0, 1}, 0.7f, 135, 8, 6}, gpu},
        {"glow", GlowEffect{0.6f, 5, 0.8f, std::nullopt}, gpu},
        {"sharpen", SharpenEffect{0.8f, 2}, gpu},
        {"sharpen none", SharpenEffect{0, 2}, gpu, lv, true},
        {"chroma-key", ChromaKeyEffect{{0.1f, 0.9f, 0.2f}, 0.3f, 0.1f, 0.5f}, gpu, thr},
        {"lut shaper and cube", lut(1, 16, 9, 0.8f, true), gpu},
        {"lut cube", lut(2, 0, 17, 1.0f, false), gpu},
        {"lut shaper", lut(3, 32, 0, 0.6f, false), gpu},
        {"lut amount 0", lut(4, 0, 5, 0, false), gpu, lv, true},
        {"fill", FillEffect{{0.3f, 0.1f, 0.05f, 0.6f}, 0.8f}, gpu},
        {"fill clear", FillEffect{{0.3f, 0.1f, 0.05f, 0}, 0.8f}, gpu, lv, true},
        {"mosaic", MosaicEffect{8}, gpu},
        {"posterize 300", PosterizeEffect{300}, gpu, thr},
        {"posterize 1", PosterizeEffect{1}, gpu, thr},
        {"find-edges", FindEdgesEffect{4}, gpu},
        {"noise", NoiseEffect{0.6f, true, 9}, gpu, thr},
        {"noise none", NoiseEffect{0, true, 9}, gpu, lv, true},
        {"black-white", BlackWhiteEffect{0.7f}, gpu},
        {"sepia", SepiaEffect{0.8f}, gpu},
        {"invert", InvertEffect{1}, gpu},
        {"colorize", ColorizeEffect{-200, 0.7f}, gpu},
        {"luma-key", LumaKeyEffect{0.4f, 0.2f, true}, gpu, thr},
        {"twirl", TwirlEffect{120, 60, {128, 72}}, gpu},
        {"bulge", BulgeEffect{-0.6f, 50, {100, 60}}, gpu},
        {"mirror", MirrorEffect{{120, 70}, 33}, gpu},
        {"vignette", VignetteEffect{0.8f, 0.7f}, gpu},
        {"letterbox", LetterboxEffect{0.1f}, gpu},
        {"blur-area", BlurAreaEffect{{120, 70}, {80, 60}, 7}, gpu},
        {"tone", ToneEffect{0.3f, -0.2f, 0.4f, 0.1f, 0.5f, 0.2f}, gpu},
        {"tone neutral", ToneEffect{}, gpu, lv, true},
        {"radial-blur", RadialBlurEffect{0.4f, {128, 72}, true}, gpu},
        {"box-blur", BoxBlurEffect{4}, gpu},
        {"box-blur 0.4", BoxBlurEffect{0.4f}, gpu, lv, true},
        // radii that no picture reaches: both renderers take the largest they allow
        {"box-blur beyond any picture", BoxBlurEffect{1e9f}, gpu},
        {"blur beyond any picture", BlurEffect{1e9f}, gpu},
        {"tone-map", ToneMapEffect{{{0.1f, 0, 0.3f}, {0.9f, 0.5f, 0.1f}, {1, 1, 0.9f}}, 0.8f}, gpu},
        {"photo-filter", PhotoFilterEffect{{1, 0.6f, 0.2f}, 0.6f}, gpu},
        {"motion-tile", MotionTileEffect{1.5f, 1.2f, true}, gpu},
        {"outline", OutlineEffect{{1, 1, 1, 1}, 3}, gpu},
        {"wave-warp", WaveWarpEffect{6, 40, 60, 0.3f}, gpu},
        {"turbulence", TurbulenceEffect{8, 30, 1.5f, 3}, gpu},
        {"offset", OffsetEffect{{60, 40}}, gpu},
        {"corner-pin", CornerPinEffect{{{{10, 5}, {240, 0}, {0, 140}, {256, 144}}}}, gpu},
        {"puppet", PuppetEffect{pins}, gpu},
        {"reposition", RepositionEffect{{128, 72}, {120, 70}, 1.3f, 20, 0.9f}, gpu},
        {"paint", PaintEffect{RampLook{{0, 0}, {256, 144}, {1, 0, 0}, {0, 0, 1}, false}}, gpu},
        {"paint four-corners",
         PaintEffect{FourCornersLook{{Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1}, Rgb{1, 1, 1}}}},
         gpu},
        {"paint noise", PaintEffect{NoiseLook{30, 1.2f, 0, 5, 0.7f, 9}}, gpu},
        {"paint checkers", PaintEffect{CheckersLook{24, {1, 1, 1}, {0.2f, 0.2f, 0.2f}}}, gpu, thr},
        {"particles", particles, gpu},
        {"particles none", ParticlesEffect{}, gpu, lv, true},
        {"timecode", TimecodeEffect{20, {128, 72}, {1, 1, 1, 1}, 25, 3661.52}, gpu},
        {"lens-flare", LensFlareEffect{{100, 50}, 2, {1, 0.8f, 0.6f}}, gpu},
        {"choker", ChokerEffect{-3}, gpu},
        {"bevel", BevelEffect{6, 45, 0.7f}, gpu},
        {"median", MedianEffect{2}, gpu},
        {"denoise", DenoiseEffect{0.5f}, gpu},
        {"timing", TimingEffect{}, gpu, lv, true},
        {"wipe", WipeEffect{LinearWipe{0.4f, 30, 40}}, gpu},
        {"wipe linear 0", WipeEffect{LinearWipe{0, 30, 40}}, gpu, lv, true},
        {"wipe linear 1", WipeEffect{LinearWipe{1, 30, 40}}, gpu},
        {"wipe radial", WipeEffect{RadialWipe{0.6f, 45, {128, 72}}}, gpu, thr},
        {"wipe radial 1", WipeEffect{RadialWipe{1, 45, {128, 72}}}, gpu},
        {"wipe blocks", WipeEffect{BlocksWipe{0.5f, 12, 4}}, gpu, thr},
        {"wipe blocks 0", WipeEffect{BlocksWipe{0, 12, 4}}, gpu, lv, true},
        {"offset at the box centre", OffsetEffect{{120, 64}}, gpu},
        {"reposition identity", RepositionEffect{{50, 40}, {50, 40}, 1, 0, 1}, gpu},
        {"reposition scale 0", RepositionEffect{{50, 40}, {50, 40}, 0, 0, 1}, gpu},
        {"corner-pin on the box corners",
         CornerPinEffect{{{{0, 0}, {240, 0}, {0, 128}, {240, 128}}}}, gpu},
        {"choker 0.2", ChokerEffect{0.2f}, gpu, lv, true},
        {"choker 3", ChokerEffect{3}, gpu},
        {"puppet at rest", PuppetEffect{{{Point2f{10, 10}, Point2f{10, 10}}}}, gpu, lv, true},
        {"glow coloured", GlowEffect{0.4f, 12, 0.6f, Rgba{0.2f, 0.4f, 0.8f, 1}}, gpu},
        {"twirl small", TwirlEffect{120, 0.3f, {128, 72}}, gpu, lv, true},
        {"radial-blur spin", RadialBlurEffect{0.5f, {128, 72}, false}, gpu},
        {"median 0.4", MedianEffect{0.4f}, gpu},
        {"median of tied keys", MedianEffect{1}, gpu, lv, false, tied_keys_picture()},
    };
}

// Differences are in levels of 0 to 255, with colour already weighted by alpha, so worst can be
// lower than the plain byte difference.
struct Agreement {
    double within3 = 0;  // share of bytes within 3 levels
    int worst = 0;
    double pixels_off = 0;  // share of pixels with a byte off by more than 3
};

// Both pictures are turned into 8-bit BGRA first, so differences smaller than a level mostly
// vanish and byte 3 of each pixel is its alpha.
Agreement agreement(const PictureData& gpu, const PictureData& cpu) {
    const std::vector<std::uint8_t> g = Picture::to_bgra8(gpu), p = Picture::to_bgra8(cpu);
    EXPECT_EQ(g.size(), p.size());
    std::size_t within = 0, off = 0;
    Agreement a;
    // Stops at the end of the shorter picture, so a size mismatch is reported by the check above
    // without reading past the end.
    for (std::size_t i = 0; i + 4 <= std::min(g.size(), p.size()); i += 4) {
        bool pixel_off = false;
        // A colour difference shows in proportion to the pixel's alpha once the layer lies
        // over anything, so it counts weighted by it; alpha counts as it is.
        const int alpha = std::max(g[i + 3], p[i + 3]);
        for (int ch = 0; ch < 4; ++ch) {
            const int raw = std::abs(int(g[i + ch]) - int(p[i + ch]));
            // Rounds to the nearest level: a colour difference of 10 at alpha 128 gives (1280 +
            // 127) / 255 = 5. Where both alphas are 0, colour doesn't count at all. The larger of
            // the two alphas is used, so a pixel that is clear in only one picture keeps its
            // colour difference.
            const int d = ch == 3 ? raw : (raw * alpha + 127) / 255;
            a.worst = std::max(a.worst, d);
            within += d <= 3;
            // Marks the pixel once, however many of its bytes are off, while within3 counts bytes.
            pixel_off |= d > 3;
        }
        off += pixel_off;
    }
    a.within3 = double(within) / double(g.size());
    a.pixels_off = double(off) / double(g.size() / 4);
    return a;
}

TEST(GpuEffectParity, EveryKindAgreesWithItsProcessorKernel) {
    // One compositor serves all rows, so pooled textures pass from one row to the next and a
    // result that depends on old contents can show up.
    GpuCompositor c(testing::validated_device());
    // The log has to exist before the loop, which clears it and reads it for each row.
    c.pass_log.emplace();
    const PictureData layer = layer_picture();
    for (const Row& row : rows()) {
        const PictureData& source = row.source ? *row.source : layer;
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(row.name + " at scale " + std::to_string(int(scale)));
            // The box is 240 x 128 picture pixels with a margin of 8 on each side, which makes the
            // 256 x 144 picture. Lengths are divided by the scale, so at scale 2 the box is 120 x
            // 64 with its origin at -4, over the same pixels. Row positions are not divided, so a
            // row named for the box centre or corners meets them only at scale 1.
            const EffectPlacement placement{
                {0, 0}, {240 / scale, 128 / scale}, {-8 / scale, -8 / scale}, scale};
            GpuPicture picture = upload_picture(c, source);
            // Asked before apply_effects_gpu, which puts its result into the same picture
            // variable.
            EXPECT_EQ(gpu_draws(row.effect, picture), row.form == Form::gpu);
            // Used twice: handed to the GPU path along with the effect, and run alone below to
            // give the expected picture.
            const CpuEffect kernel = as_cpu_effect(row.effect);
            // Cleared after the upload and right before the effect, so the log holds only what the
            // effect records.
            c.pass_log->clear();
            apply_effects_gpu(c, picture, std::span(&row.effect, 1), std::span(&kernel, 1),
                              placement);
            // Checked at scale 1 only, because a length too small to matter there may count at
            // scale 2, where 0.4 becomes 0.8.
            if (row.skip && scale == 1) {
                EXPECT_TRUE(c.pass_log->empty());
            }
            const PictureData gpu = testing::read_back(c, picture);
            // The kernel changes its picture in place, so it gets a copy; layer is shared by
            // almost all rows and must stay as it is.
            PictureData cpu = source;
            kernel.apply(cpu, placement);
            const Agreement a = agreement(gpu, cpu);
            // The size of a difference doesn't matter here, only how many pixels differ: 0.5 % of
            // 256 * 144 = 36864 allows 184.
            if (row.judge == Judge::threshold) {
                EXPECT_LE(a.pixels_off, 0.005) << "worst " << a.worst;
            } else {
                // The shared picture has 147456 bytes, so at most 147 may be off by more than 3,
                // and none by more than 8. These checks don't stop the loop, so one run reports
                // every failing row.
                EXPECT_GE(a.within3, 0.999) << "worst " << a.worst;
                EXPECT_LE(a.worst, 8);
            }
            // Stores the worst difference in the test report for passing rows too, under the row's
            // name and scale, so a slow drift towards the limit can be seen.
            RecordProperty(row.name + (scale == 1 ? " 1" : " 2"), a.worst);
        }
    }
    // Finished once for the whole table, so an error found here belongs to no particular row.
    EXPECT_FALSE(finish_gpu_encoder(c)) << c.core.first_error.value_or("");
}

}  // namespace
}  // namespace compositor
