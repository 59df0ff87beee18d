/*
 * Checks the small effect previews from the procedural scene up to the finished browser list. The
 * scene's bytes are first compared with a Python reference and a few known pixels, and later tests
 * then use those same bytes as expected values. Between them, tests look at the adjusted effect
 * parameters, the layers of the built composition and the drawn pixels. The 82 x 46 scene normally
 * sits at column 7, row 4 of a 96 x 54 thumbnail, which explains most offsets below. The last test
 * draws every listed effect into one sheet and compares it with a stored PNG.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "compositor/clip_effects.hpp"
#include "compositor/effect_thumbnails.hpp"
#include "document/effect_catalog.hpp"
#include "media/still/picture_decode.hpp"
#include "media/still/png_writer.hpp"
#include "raster/srgb.hpp"

namespace compositor {
namespace {

using Rgba = std::array<float, 4>;

// Reads one pixel from row-major samples with four floats a pixel, so the picture must have four
// channels and x and y must lie inside it.
Rgba pixel(const raster::PictureData& p, std::uint64_t x, std::uint64_t y) {
    const std::size_t i = (y * p.width + x) * 4;
    return {p.samples[i], p.samples[i + 1], p.samples[i + 2], p.samples[i + 3]};
}

std::array<std::uint8_t, 3> scene_rgb(std::uint32_t x, std::uint32_t y) {
    // The scene is built on the first call and kept, since the tests ask for its pixels thousands
    // of times.
    static const std::vector<std::uint8_t> scene = thumbnail_scene_rgba8();
    const std::size_t i = (std::size_t{y} * thumbnail_scene_width + x) * 4;
    return {scene[i], scene[i + 1], scene[i + 2]};
}

// Decodes the scene's sRGB bytes through the lookup table into the linear floats that rendered
// pictures hold. The scene is opaque, so alpha is 1 and premultiplying would change nothing.
Rgba scene_linear(std::uint32_t x, std::uint32_t y) {
    const auto& lin = raster::srgb8_to_linear();
    const auto c = scene_rgb(x, y);
    return {lin[c[0]], lin[c[1]], lin[c[2]], 1};
}

// A failure names the place and the channel but does not stop the caller, so one run reports every
// wrong pixel.
void expect_near(const Rgba& got, const Rgba& expected, const std::string& where) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], expected[k], 2e-6) << where << " channel " << k;
}

TEST(EffectThumbnails, TheSceneEqualsAFloat32Reference) {
    // The script prints four integers a pixel, row by row: red, green, blue and a flag for pixels
    // close to the ground line.
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) +
                                             " " LUMORA_TEST_DATA "/thumbnail_scene_reference.py");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::uint8_t> got = thumbnail_scene_rgba8();
    ASSERT_EQ(got.size(), 82u * 46u * 4u);
    std::istringstream lines(run.output);
    int differing = 0;
    for (std::size_t i = 0; i < 82u * 46u; ++i) {
        int r, g, b, near_ground_line;
        // Output that ends early or holds something other than a number stops the test here,
        // before unread values are compared.
        ASSERT_TRUE(lines >> r >> g >> b >> near_ground_line);
        const bool same = got[4 * i] == r && got[4 * i + 1] == g && got[4 * i + 2] == b;
        EXPECT_EQ(got[4 * i + 3], 255);
        // A byte may differ only where the script flags the ground line, where a rounding
        // difference can put a pixel on the other side. Even there, fewer than ten pixels may
        // differ in all.
        if (!same) {
            ++differing;
            EXPECT_TRUE(near_ground_line) << "pixel " << i % 82 << ", " << i / 82;
        }
    }
    EXPECT_LT(differing, 10);
}

TEST(EffectThumbnails, SceneLandmarks) {
    struct Case {
        const char* what;
        std::uint32_t x, y;
        std::array<std::uint8_t, 3> rgb;
    };
    // green (0, 0.85, 0.1); sun (1, 0.85, 0.35); ground at X = 30/82, Y = 30/46 with
    // h = 0.5 + 0.5 sin(120 X) cos(90 Y); a red stripe (n = 28 at x = 39) and a white one
    // (n = 29 at x = 40)
    const float X = 30.0f / 82, Y = 30.0f / 46;
    const float h = 0.5f + 0.5f * std::sin(120 * X) * std::cos(90 * Y);
    // Rounds to the nearest byte, as the literal colours below do: 0.85 * 255 = 216.75 gives 217
    // and 0.35 * 255 = 89.25 gives 89.
    const auto byte = [](float v) { return std::uint8_t(std::round(v * 255)); };
    const Case cases[] = {
        {"green patch", 10, 15, {0, 217, 26}},
        {"sun", 59, 13, {255, 217, 89}},
        {"ground", 30, 30, {byte(0.18f + 0.1f * h), byte(0.42f + 0.15f * h), 41}},
        {"red stripe", 39, 30, {217, 31, 31}},
        {"white stripe", 40, 30, {242, 242, 235}},
        {"sky, top left", 0, 0, {64, 115, 217}},
    };
    for (const Case& c : cases) EXPECT_EQ(scene_rgb(c.x, c.y), c.rgb) << c.what;
}

// The margins are (96 - 82) / 2 = 7 columns and (54 - 46) / 2 = 4 rows on each side.
TEST(EffectThumbnails, WithoutEffectsTheSceneSitsCentredOnTransparency) {
    const auto picture = render_effect_thumbnail({}, {}, 0);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 96u);
    ASSERT_EQ(picture->height, 54u);
    ASSERT_EQ(picture->channels, 4u);
    for (std::uint32_t y = 0; y < 54; ++y)
        for (std::uint32_t x = 0; x < 96; ++x) {
            // The last scene column is 7 + 82 - 1 = 88 and the last row 4 + 46 - 1 = 49. Outside
            // them all four channels must be zero, not just alpha.
            const bool inside = x >= 7 && x <= 88 && y >= 4 && y <= 49;
            const std::string where = std::to_string(x) + ", " + std::to_string(y);
            expect_near(pixel(*picture, x, y), inside ? scene_linear(x - 7, y - 4) : Rgba{},
                        where);
        }
}

ScalarValue constant(double v) {
    return v;
}

// Adjusted values are still animatable, so they are read by sampling at time 0.
double at0(const ScalarValue& v) {
    return sample_scalar(v, 0);
}

TEST(EffectThumbnails, ParametersArePushedToShowAtThumbnailSize) {
    // Sends one effect through thumbnail_effects and hands back its parameters. The size check
    // does not stop the test, but at(0) throws if the list came back empty.
    const auto adjusted = [](AnimatedEffectParams params) {
        const AnimatedLayerEffect one[] = {{std::move(params)}};
        auto out = thumbnail_effects(one);
        EXPECT_EQ(out.effects.size(), 1u);
        return out.effects.at(0).params;
    };
    // A blur is judged by its magnitude: 0 and -1 are too weak to see and become 2.5, while 10 and
    // -3 are strong enough and stay, sign included.
    EXPECT_EQ(at0(std::get<animated::Blur>(adjusted(animated::Blur{constant(0)})).radius), 2.5);
    EXPECT_EQ(at0(std::get<animated::Blur>(adjusted(animated::Blur{constant(-1)})).radius), 2.5);
    EXPECT_EQ(at0(std::get<animated::Blur>(adjusted(animated::Blur{constant(10)})).radius), 10);
    EXPECT_EQ(at0(std::get<animated::Blur>(adjusted(animated::Blur{constant(-3)})).radius), -3);
    EXPECT_EQ(at0(std::get<animated::BoxBlur>(adjusted(animated::BoxBlur{constant(1)})).radius),
              2.5);
    // Distance is raised from 1 to 4 but softness comes down from 30 to 2, so adjusting does not
    // always mean a larger number. Opacity passes through unchanged.
    const auto shadow = std::get<animated::DropShadow>(adjusted(animated::DropShadow{
        {}, constant(0.9), constant(45), constant(1), constant(30)}));
    EXPECT_EQ(at0(shadow.distance), 4);
    EXPECT_EQ(at0(shadow.softness), 2);
    EXPECT_EQ(at0(shadow.opacity), 0.9);
    EXPECT_EQ(at0(std::get<animated::Mosaic>(adjusted(animated::Mosaic{constant(2)})).size), 6);
    // Positions and sizes are fractions of the 82 x 46 scene: the centre is 0.47 * 82 = 38.54 and
    // 0.64 * 46 = 29.44, the size 0.3 * 82 = 24.6 and 0.45 * 46 = 20.7.
    const auto area = std::get<animated::BlurArea>(adjusted(animated::BlurArea{}));
    EXPECT_EQ(sample_point(area.center, 0), (std::array<double, 2>{38.54, 29.44}));
    EXPECT_EQ(sample_point(area.size, 0), (std::array<double, 2>{24.6, 20.7}));
    EXPECT_EQ(at0(area.block), 5);
    const auto tone = std::get<animated::Tone>(adjusted(animated::Tone{}));
    EXPECT_EQ(at0(tone.highlights), -0.8);
    EXPECT_EQ(at0(tone.shadows), 0.9);
    // Each axis is raised on its own: width 1 becomes 3, height 4 is already enough and stays, and
    // the mirror flag survives.
    const auto tile = std::get<animated::MotionTile>(
        adjusted(animated::MotionTile{constant(1), constant(4), true}));
    EXPECT_EQ(at0(tile.width), 3);
    EXPECT_EQ(at0(tile.height), 4);
    EXPECT_TRUE(tile.mirror);
    EXPECT_EQ(at0(std::get<animated::Outline>(adjusted(animated::Outline{})).width), 2);
    // The shift is 0.2 * 82 = 16.4 across and 0.3 * 46 = 13.8 down.
    EXPECT_EQ(sample_point(std::get<animated::Offset>(adjusted(animated::Offset{})).shift, 0),
              (std::array<double, 2>{16.4, 13.8}));
    // The corners are scene fractions too: corner 1 is at 0.85 * 82 = 69.7 and 0.02 * 46 = 0.92,
    // corner 3 at 0.95 * 82 = 77.9 and 0.8 * 46 = 36.8.
    const auto pin = std::get<animated::CornerPin>(adjusted(animated::CornerPin{}));
    EXPECT_EQ(sample_point(pin.corners[1], 0), (std::array<double, 2>{69.7, 0.92}));
    EXPECT_EQ(sample_point(pin.corners[3], 0), (std::array<double, 2>{77.9, 36.8}));
    const auto moved = std::get<animated::Reposition>(adjusted(animated::Reposition{}));
    EXPECT_EQ(at0(moved.scale), 0.7);
    EXPECT_EQ(at0(moved.rotation), 14);
    // Unlike the blur, a choker of -9 does not keep its sign or size; it becomes 4.
    EXPECT_EQ(at0(std::get<animated::Choker>(adjusted(animated::Choker{constant(-9)})).amount),
              4);
    EXPECT_EQ(at0(std::get<animated::Median>(adjusted(animated::Median{constant(1)})).radius), 2);
    EXPECT_EQ(at0(std::get<animated::WipeLinear>(adjusted(animated::WipeLinear{})).completion),
              0.45);
    EXPECT_EQ(at0(std::get<animated::WipeRadial>(adjusted(animated::WipeRadial{})).completion),
              0.45);
    // A wipe already at 0.9 is kept, while the default ones above move to 0.45, where both the
    // wiped and the remaining part show.
    EXPECT_EQ(at0(std::get<animated::WipeBlocks>(adjusted(animated::WipeBlocks{
                  constant(0.9), constant(4), 7})).completion),
              0.9);
    // Sharpen is left alone even at a small amount.
    EXPECT_EQ(at0(std::get<animated::Sharpen>(adjusted(animated::Sharpen{constant(0.1)})).amount),
              0.1);

    // Pins at rest (or none) are replaced by three that pull; a moved pin keeps them all.
    const std::vector<PuppetPin> at_rest{{PointKind::Value{5, 5}, {5, 5}}};
    // The first pin is one unit away from its rest point and the second is not. One moved pin is
    // enough to keep the whole list.
    const std::vector<PuppetPin> pulled{{PointKind::Value{6, 5}, {5, 5}},
                                        {PointKind::Value{9, 9}, {9, 9}}};
    EXPECT_EQ(std::get<animated::Puppet>(adjusted(animated::Puppet{})).pins.size(), 3u);
    const auto replaced = std::get<animated::Puppet>(adjusted(animated::Puppet{at_rest})).pins;
    ASSERT_EQ(replaced.size(), 3u);
    // The replacement pin rests at (0.85 * 82, 0.8 * 46) and is pulled to (0.95 * 82, 0.5 * 46),
    // so position and rest differ.
    EXPECT_EQ(replaced[1].rest, (std::array<double, 2>{69.7, 36.8}));
    EXPECT_EQ(sample_point(replaced[1].position, 0), (std::array<double, 2>{77.9, 23.0}));
    EXPECT_EQ(std::get<animated::Puppet>(adjusted(animated::Puppet{pulled})).pins.size(), 2u);
}

// The part of a layer that the echo test compares; the defaulted equality lets whole lists be
// checked with one EXPECT_EQ.
struct LayerPlace {
    std::uint64_t id;
    double x;
    double opacity;
    friend bool operator==(const LayerPlace&, const LayerPlace&) = default;
};

// Keeps the layer order, which matters because the list runs from back to front with the scene
// last.
std::vector<LayerPlace> places(const Composition& c) {
    std::vector<LayerPlace> out;
    for (const CompositionLayer& layer : c.layers())
        out.push_back({layer.id, sample_point(layer.position, 0)[0], sample_scalar(layer.opacity, 0)});
    return out;
}

TEST(EffectThumbnails, TheTwoEchoKindsPutEchoesLeftOfTheScene) {
    const AnimatedLayerEffect faded{animated::TimingFaded{}}, opaque{animated::TimingOpaque{}},
        plain{animated::TimingPlain{}}, blur{animated::Blur{constant(3)}};
    // scene_effects counts what is left on the scene's own layer: the faded and opaque timings are
    // used up in making echoes, while a blur or a plain timing remains.
    struct Case {
        const char* name;
        std::vector<AnimatedLayerEffect> effects;
        std::vector<LayerPlace> layers;
        std::size_t scene_effects;
    };
    // With echoes the scene moves from x = 48 to 56, and the echoes stand 8 and 16 pixels to its
    // left at 40 and 32. When both kinds are present the last one sets the opacities, and neither
    // stays as an effect.
    const Case cases[] = {
        {"none", {}, {{1, 48, 1}}, 0},
        {"plain timing stays an effect", {plain}, {{1, 48, 1}}, 1},
        {"faded", {faded, blur}, {{10, 32, 0.25}, {11, 40, 0.5}, {1, 56, 1}}, 1},
        {"opaque", {opaque}, {{10, 32, 1}, {11, 40, 1}, {1, 56, 1}}, 0},
        {"the later decides", {opaque, faded}, {{10, 32, 0.25}, {11, 40, 0.5}, {1, 56, 1}}, 0},
    };
    for (const Case& c : cases) {
        const Composition composition = thumbnail_composition(c.effects, {});
        EXPECT_EQ(places(composition), c.layers) << c.name;
        EXPECT_EQ(composition.layers().back().effects.size(), c.scene_effects) << c.name;
        // All layers but the last are echoes, and they must carry no effects or masks of their
        // own.
        for (const CompositionLayer& layer : composition.layers().first(composition.layers().size() - 1))
            EXPECT_TRUE(layer.effects.empty() && layer.masks.empty()) << c.name;
    }

    // Drawn: left of the scene's own columns only the two echoes show, over each other.
    const AnimatedLayerEffect one[] = {faded};
    const auto picture = render_effect_thumbnail(one, {}, 0);
    ASSERT_TRUE(picture);
    for (std::uint32_t x : {0u, 7u, 14u}) {
        // A layer centred at x starts at x - 41: the scene at 15, the nearer echo at -1 and the
        // farther one at -9. Thumbnail column x therefore shows echo columns x + 1 and x + 9, and
        // row 10 is scene row 10 - 4 = 6.
        const Rgba back = scene_linear(x + 9, 6), front = scene_linear(x + 1, 6);
        Rgba expected;
        // The front echo at 0.5 lets half of the back one through, which itself has opacity 0.25.
        // Alpha follows the same sum: 0.5 + 0.125 = 0.625.
        for (int k = 0; k < 4; ++k) expected[k] = 0.5f * front[k] + 0.5f * 0.25f * back[k];
        expect_near(pixel(*picture, x, 10), expected, "column " + std::to_string(x));
    }
    expect_near(pixel(*picture, 15, 10), scene_linear(0, 6), "the scene's first column");
    // The scene starts at column 15, so the thumbnail's last column shows scene column 95 - 15 =
    // 80 and the scene's final column falls outside the frame.
    expect_near(pixel(*picture, 95, 49), scene_linear(80, 45), "the scene's last corner");
    expect_near(pixel(*picture, 50, 50), Rgba{}, "below the scene");
}

// The tile counts of 1 are raised to 3 before drawing. Shrinking the scene to a third makes the
// repeats fit the place it had alone.
TEST(EffectThumbnails, AMotionTileShrinksTheSceneToAThird) {
    const AnimatedLayerEffect tile[] = {{animated::MotionTile{constant(1), constant(1), false}}};
    const Composition composition = thumbnail_composition(tile, {});
    ASSERT_EQ(composition.layers().size(), 1u);
    EXPECT_EQ(sample_point(composition.layers()[0].scale, 0),
              (std::array<double, 2>{1.0 / 3.0, 1.0 / 3.0}));
    EXPECT_EQ(sample_point(thumbnail_composition({}, {}).layers()[0].scale, 0),
              (std::array<double, 2>{1, 1}));
    // Three tiles each way of the shrunk scene cover the scene's own place again.
    const auto picture = render_effect_thumbnail(tile, {}, 0);
    ASSERT_TRUE(picture);
    // The samples are the centre and two points one pixel inside opposite corners of the scene's
    // usual box, while (2, 2) below lies in the margin.
    for (const auto& [x, y] : {std::pair{8, 5}, {48, 27}, {87, 48}})
        EXPECT_GT(pixel(*picture, x, y)[3], 0.99f) << x << ", " << y;
    EXPECT_EQ(pixel(*picture, 2, 2)[3], 0.0f);
}

TEST(EffectThumbnails, AFailingResolutionGivesNothingAndNoMessage) {
    // The capture has to exist before the render call to see what it logs. 65 blurs are enough to
    // make the resolution fail.
    const base::test::LogCapture log;
    const std::vector<AnimatedLayerEffect> too_many(65, AnimatedLayerEffect{animated::Blur{}});
    EXPECT_FALSE(render_effect_thumbnail(too_many, {}, 0));
    EXPECT_TRUE(log.records().empty());
}

// An unknown id is dropped without leaving a gap, and the others keep the order they were asked
// for.
TEST(EffectThumbnails, TheBrowserListSkipsWhatCannotBeDrawn) {
    const std::vector<std::string> ids{"remove_bg", "no such effect", "blur.gaussian"};
    const auto list = effect_thumbnails(ids);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "remove_bg");
    EXPECT_EQ(list[1].id, "blur.gaussian");
    for (const EffectThumbnail& t : list) {
        EXPECT_EQ(t.width, 96u);
        EXPECT_EQ(t.height, 54u);
        EXPECT_EQ(t.bgra.size(), 96u * 54u * 4u);
    }
    // The cut-out keeps the scene inside its rectangle (scene x 29.52 ... 47.56, y 21.16 ...
    // 46) and nothing outside it.
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) {
        return list[0].bgra[(std::size_t{y} * 96 + x) * 4 + 3];
    };
    // Scene point (38, 33) is inside the rectangle, (20, 33) is left of it and (38, 10) above it;
    // 7 and 4 are the thumbnail's margins.
    EXPECT_EQ(alpha(7 + 38, 4 + 33), 255);
    EXPECT_EQ(alpha(7 + 20, 4 + 33), 0);
    EXPECT_EQ(alpha(7 + 38, 4 + 10), 0);
    const auto c = scene_rgb(38, 33);
    // The same point as above, 37 = 4 + 33 and 45 = 7 + 38, read in reverse because the bytes are
    // stored blue first.
    const std::size_t i = (std::size_t{37} * 96 + 45) * 4;
    EXPECT_EQ((std::array<std::uint8_t, 3>{list[0].bgra[i + 2], list[0].bgra[i + 1],
                                           list[0].bgra[i]}),
              c);
}

// Every row of the browser, and the cut-out, side by side: 6 thumbnails a row, straight RGBA.
media::StillImage contact_sheet() {
    // The cut-out goes first, and the loop leaves it out so that it cannot appear twice if the
    // catalog lists it.
    std::vector<std::string> ids{"remove_bg"};
    for (const document::EffectDef& row : document::EffectDef::listed())
        if (row.id != "remove_bg") ids.emplace_back(row.id);
    const auto list = effect_thumbnails(ids);
    // Undrawable ids are skipped silently, so a shorter list would move every later thumbnail to
    // another cell.
    EXPECT_EQ(list.size(), ids.size());
    constexpr std::uint32_t columns = 6, gap = 2;
    // Rounds up so a part-filled last row still gets its height: 13 thumbnails give (13 + 5) / 6 =
    // 3 rows.
    const std::uint32_t rows = (list.size() + columns - 1) / columns;
    media::StillImage sheet;
    sheet.width = columns * (96 + gap);
    sheet.height = rows * (54 + gap);
    sheet.has_alpha = true;
    // Starting from zero leaves the gaps and any unused cells transparent.
    std::vector<std::uint8_t> bytes(std::size_t{sheet.width} * sheet.height * 4, 0);
    for (std::size_t n = 0; n < list.size(); ++n) {
        // Thumbnail 8 goes to column 2 of row 1, so its left edge is 2 * 98 = 196 and its top 1 *
        // 56 = 56.
        const std::uint32_t left = n % columns * (96 + gap), top = n / columns * (54 + gap);
        for (std::uint32_t y = 0; y < 54; ++y)
            for (std::uint32_t x = 0; x < 96; ++x) {
                const std::uint8_t* from = &list[n].bgra[(std::size_t{y} * 96 + x) * 4];
                std::uint8_t* to = &bytes[(std::size_t{top + y} * sheet.width + left + x) * 4];
                to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
            }
    }
    sheet.samples = std::move(bytes);
    return sheet;
}

TEST(EffectThumbnails, EveryRowMatchesTheContactSheetThatWasLookedAt) {
    const media::StillImage sheet = contact_sheet();
    const std::string path = LUMORA_TEST_DATA "/effect_thumbnails.golden.png";
    // With the variable set, the stored picture is replaced first and the comparison below then
    // runs against the new file.
    if (std::getenv("LUMORA_UPDATE_GOLDENS")) {
        const auto png = media::encode_png(sheet, {});
        ASSERT_TRUE(png);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is opened again for reading.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const auto golden = media::decode_picture(file, media::PictureKind::Png, {});
    ASSERT_TRUE(golden) << path;
    // Width and height are compared separately, since sheets of different shapes can have the same
    // number of bytes.
    ASSERT_EQ(golden->image.width, sheet.width);
    ASSERT_EQ(golden->image.height, sheet.height);
    ASSERT_TRUE(golden->image.has_alpha);
    const auto& want = std::get<std::vector<std::uint8_t>>(golden->image.samples);
    const auto& got = std::get<std::vector<std::uint8_t>>(sheet.samples);
    ASSERT_EQ(want.size(), got.size());
    int worst = 0;
    // The bytes are promoted to int before subtracting, so a negative difference does not wrap.
    // Any channel may be off by 2 levels at most.
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
    EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace compositor
