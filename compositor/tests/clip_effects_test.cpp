// A clip's effects as render records: what each catalogue row appends, the colour-file cache,
// the layer's bound of 64 effects, the hue colours against Python, and every row's evaluated
// records against a golden text.

#include "compositor/clip_effects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "base/blake3.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "color/color_look.hpp"
#include "composition_fixtures.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/frame_text.hpp"
#include "compositor/layer_evaluation.hpp"
#include "document/effect_catalog.hpp"
#include "lut_cache.hpp"

namespace compositor {
namespace {

using document::Effect;
using document::EffectDef;
using document::Param;
using document::ParamMap;

// Starts from the catalogue's defaults, so a test names only what it changes. An unknown kind
// still gives an effect, with just the parameters passed in.
Effect effect(std::string_view kind, ParamMap changes = {}, bool enabled = true) {
    Effect e;
    e.id = 1;
    e.kind = std::string(kind);
    e.enabled = enabled;
    if (const EffectDef* def = EffectDef::by_id(kind)) e.params = Effect::from_def(def->params);
    for (auto& [name, p] : changes) e.params[name] = p;
    return e;
}

struct Built {
    std::vector<AnimatedLayerEffect> effects;
    std::vector<AnimatedMask> masks;
};

// Shares a new list on each call, so two calls with equal effects have only the contents in
// common, not the list itself.
Built build(std::vector<Effect> effects, double W = 1920, double H = 1080, double S = 1,
            base::Time t = {1, 1}) {
    Built b;
    build_layer_effects(document::share(std::move(effects)), t, W, H, S, b.effects, b.masks);
    return b;
}

// Expects exactly one record, switched on and of type T. The reference points into b: with a
// temporary Built it is good only until the end of the full expression, so tests that read more
// than one field keep the Built in a variable.
template <class T>
const T& only(const Built& b) {
    EXPECT_EQ(b.effects.size(), 1u);
    EXPECT_TRUE(b.effects.at(0).on);
    const T* p = std::get_if<T>(&b.effects.at(0).params);
    EXPECT_NE(p, nullptr);
    return *p;
}

// A value that is not constant fails here, and the NaN returned fails the caller's comparison as
// well, since NaN equals nothing.
double number(const ScalarValue& v) {
    const auto* c = std::get_if<double>(&v.form);
    EXPECT_NE(c, nullptr) << "not a constant";
    return c ? *c : NAN;
}

std::array<double, 4> colour(const ColourValue& v) {
    return sample_color(v, 0);
}

void expect_colour(const ColourValue& v, std::array<double, 4> expected, double within = 1e-12) {
    const auto got = colour(v);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], within) << "channel " << i;
}

// write_layer_effect needs no more of a sink than this update().
struct TextSink {
    std::string text;
    void update(std::string_view bytes) { text += bytes; }
};

// Evaluates the record at time t first, so the text shows plain numbers and not animation forms.
std::string text_of(const AnimatedLayerEffect& e, double t = 1) {
    TextSink sink;
    write_layer_effect(evaluate_effect_params(e, t), sink);
    return sink.text;
}

// The disabled and the unknown effect leave no gap: blur and invert become records 0 and 1. A
// known, enabled kind may also append nothing, as remove_bg does, and a null list is accepted.
TEST(ClipEffects, OnlyEnabledEffectsOfKnownKindsAppendInOrder) {
    const Built b = build({effect("sepia", {}, false), effect("blur.gaussian"),
                           effect("no.such.effect"), effect("invert")});
    ASSERT_EQ(b.effects.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<animated::Blur>(b.effects[0].params));
    EXPECT_TRUE(std::holds_alternative<animated::Invert>(b.effects[1].params));
    EXPECT_TRUE(b.masks.empty());
    EXPECT_TRUE(build({effect("remove_bg")}).effects.empty());
    Built none;
    build_layer_effects(nullptr, {0, 1}, 1920, 1080, 1, none.effects, none.masks);
    EXPECT_TRUE(none.effects.empty());
}

TEST(ClipEffects, SpotValues) {
    // The expected value is spelled out as the product so that it rounds just as the code does and
    // can be compared exactly. The literal 5.76 may differ in the last bit, hence the tolerant
    // comparison after it.
    EXPECT_EQ(number(only<animated::Blur>(build({effect("blur.gaussian")})).radius),
              10.0 / 100 * 0.03 * 1920);
    EXPECT_DOUBLE_EQ(number(only<animated::Blur>(build({effect("blur.gaussian")})).radius), 5.76);
    EXPECT_EQ(number(only<animated::Glow>(build({effect("glow")}, 960, 540, 0.5)).radius), 6);
    // The seed follows the time: 5/2 is 2.5 s, and 75 is 30 times that. A time before zero gives
    // seed 0.
    EXPECT_EQ(only<animated::Noise>(build({effect("noise")}, 1920, 1080, 1, {5, 2})).seed, 75u);
    EXPECT_EQ(only<animated::Noise>(build({effect("noise")}, 1920, 1080, 1, {-1, 1})).seed, 0u);
    expect_colour(only<animated::ChromaKey>(build({effect("green_screen")})).key, {0, 1, 0, 1});
    // A hue of 360 wraps round to red.
    expect_colour(
        only<animated::ChromaKey>(build({effect("green_screen", {{"hue", Param::number(360)}})}))
            .key,
        {1, 0, 0, 1});
    const Built two = build({effect("duotone")});
    const auto& duotone = only<animated::ToneMap2>(two);
    expect_colour(duotone.color1, {0, 0.05, 0.3, 1});
    // The expected 0.8667 has four decimals, so the tolerance is half a unit of the last one.
    expect_colour(duotone.color2, {1, 0.8667, 0.6, 1}, 5e-5);
    const Built repeated = build({effect("tile")});
    const auto& tile = only<animated::MotionTile>(repeated);
    EXPECT_EQ(number(tile.width), 2);
    EXPECT_EQ(number(tile.height), 2);
    // Unclamped and unmapped: degrees stay degrees beyond the range.
    EXPECT_EQ(
        number(only<animated::Twirl>(build({effect("twirl", {{"angle", Param::number(1000)}})}))
                   .angle),
        1000);
    // A negative strength is clamped and gives no negative radius.
    EXPECT_EQ(number(only<animated::Blur>(
                         build({effect("blur.gaussian", {{"strength", Param::number(-5)}})}))
                         .radius),
              0);
    // NaN sizes: the larger of a value and 1 is 1, the smaller of v and 50 is 50.
    EXPECT_EQ(number(only<animated::Mosaic>(build({effect("mosaic")}, 1920, 1080, NAN)).size), 1);
    EXPECT_EQ(number(only<animated::Sharpen>(build({effect("sharpen")}, 1920, 1080, NAN)).radius),
              0.5);
}

TEST(ClipEffects, OvalCutOutIsOneMask) {
    // On a layer of 1000 by 500 the path's numbers are a quarter and then a half of each side:
    // 250, 125, 500, 250.
    const Built b = build({effect("mask_ellipse")}, 1000, 500);
    EXPECT_TRUE(b.effects.empty());
    ASSERT_EQ(b.masks.size(), 1u);
    const auto masks = masks_at(b.masks, 0);
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].path, ellipse_path(250, 125, 500, 250));
    EXPECT_EQ(masks[0].feather, 40);
    EXPECT_EQ(masks[0].opacity, 1);
    EXPECT_EQ(masks[0].expansion, 0);
    EXPECT_FALSE(masks[0].inverted);
    EXPECT_EQ(masks[0].mode, raster::MaskMode::Add);
    // The number acts as a switch that turns on at 0.5; 0.49 still leaves it off.
    EXPECT_TRUE(build({effect("mask_ellipse", {{"invert", Param::number(0.5)}})}, 1000, 500)
                    .masks.at(0)
                    .inverted);
    EXPECT_FALSE(build({effect("mask_ellipse", {{"invert", Param::number(0.49)}})}, 1000, 500)
                     .masks.at(0)
                     .inverted);
}

TEST(ClipEffects, LightAndColourAppendsUpToFourRecords) {
    // Compares records by the index of their variant alternative, taken below from
    // default-constructed values, so the test does not depend on how the variant is ordered.
    const auto kinds = [](const Built& b) {
        std::vector<std::size_t> k;
        for (const auto& e : b.effects) k.push_back(e.params.index());
        return k;
    };
    const std::size_t tone = AnimatedEffectParams(animated::Tone{}).index(),
                      vignette = AnimatedEffectParams(animated::Vignette{}).index(),
                      correct = AnimatedEffectParams(animated::ColorCorrect{}).index(),
                      sharpen = AnimatedEffectParams(animated::Sharpen{}).index();
    // With everything at its default, the colour correction is still appended, while the other
    // three records need a parameter of their own to be set.
    const Built plain = build({effect("color.basic")});
    EXPECT_EQ(kinds(plain), std::vector<std::size_t>{correct});
    EXPECT_EQ(text_of(plain.effects[0]),
              R"({"kind":"color-correct","exposure":0.0,"temperature":0.0,"tint":0.0,)"
              R"("brightness":0.0,"contrast":0.0,"saturation":0.0,"hue":0.0,"gamma":1.0})");
    // The order matters because records apply one after another: tone and vignette come before the
    // correction, sharpening after it, whatever the order of the parameters.
    EXPECT_EQ(kinds(build({effect("color.basic", {{"vignette", Param::number(20)},
                                                  {"sharpness", Param::number(10)}})})),
              (std::vector<std::size_t>{vignette, correct, sharpen}));
    EXPECT_EQ(kinds(build({effect("color.basic", {{"faded", Param::number(5)}})})),
              (std::vector<std::size_t>{tone, correct}));
}

TEST(ClipEffects, LooksByNumber) {
    struct Case {
        double look;
        std::optional<color::ColorLook> expected;
    };
    // The number is rounded to the nearest look: 0.4 goes to 0, which is none, 0.5 goes up to the
    // first look and 8.7 to the ninth. A negative number gives no record.
    const Case cases[]{{0, std::nullopt},
                       {0.4, std::nullopt},
                       {0.5, color::ColorLook::Warm},
                       {8.7, color::ColorLook::Vintage},
                       {-3, std::nullopt}};
    for (const Case& c : cases) {
        const Built b = build({effect("color.look", {{"look", Param::number(c.look)}})});
        if (!c.expected) {
            EXPECT_TRUE(b.effects.empty()) << c.look;
            continue;
        }
        const auto& lut = only<animated::Lut>(b);
        const auto table = color::look_lut(*c.expected);
        ASSERT_TRUE(table.has_value());
        // Compares the table handles, not their entries: the record must share the table that
        // look_lut gives out.
        EXPECT_EQ(lut.table, table->data) << c.look;
        EXPECT_EQ(lut.id, table->key);
        EXPECT_TRUE(lut.perceptual);
        EXPECT_EQ(number(lut.amount), 1);
    }
}

// The number goes only into the title, so each text has a digest of its own while all of them hold
// the same eight entries.
std::string cube_text(int n) {
    return "TITLE \"file " + std::to_string(n) +
           "\"\nLUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
}

// Accepts any document value, which lets a test pass a number where a text belongs.
Effect colour_file(document::Value cube) {
    return effect("color.lut", {{"cube", Param{std::move(cube), {}}}});
}

TEST(ClipEffects, ColourFilesAreParsedOnceAndKeyedByTheirDigest) {
    // The cache belongs to the whole process, so each test that counts tables empties it first.
    clear_lut_cache();
    // Three ways to have no table: the default parameter, a number instead of a text, and a cube
    // of size 2 with one row where eight are needed. None of them may leave a cache entry.
    EXPECT_TRUE(build({effect("color.lut")}).effects.empty());
    EXPECT_TRUE(build({colour_file(3.0)}).effects.empty());
    EXPECT_TRUE(build({colour_file(std::string("LUT_3D_SIZE 2\n0 0 0\n"))}).effects.empty());
    EXPECT_EQ(lut_cache_size(), 0u);

    const std::string text = cube_text(0);
    // Parses are counted as a difference, so those of earlier tests do not matter.
    const std::uint64_t before = lut_cache_parses();
    const Built b = build({colour_file(text), colour_file(text)});
    ASSERT_EQ(b.effects.size(), 2u);
    EXPECT_EQ(lut_cache_parses() - before, 1u);
    const auto& first = std::get<animated::Lut>(b.effects[0].params);
    const auto& second = std::get<animated::Lut>(b.effects[1].params);
    // Both records hold the same table, not two equal ones.
    EXPECT_EQ(first.table, second.table);
    EXPECT_TRUE(first.perceptual);
    base::Blake3 digest;
    digest.update(text);
    EXPECT_EQ(first.id, digest.finalize());

    // b3sum agrees on the digest.
    base::test::ScratchDir dir;
    base::test::write_file(dir / "file.cube", text);
    // Without names the command prints just the digest, and the 64 characters compared below are
    // the 32 bytes in hex, without the line end.
    const auto run = base::test::run_command("b3sum --no-names " + (dir / "file.cube").string());
    ASSERT_EQ(run.status, 0);
    std::string hex;
    for (std::uint8_t byte : first.id) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    EXPECT_EQ(run.output.substr(0, 64), hex);
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325u;
    // The cast keeps a byte above 127 from being sign-extended, which would flip the upper bits of
    // the hash.
    for (const char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x100000001b3u;
    return h;
}

// Two colour files of one length and one 64-bit FNV-1a hash, whose first entries differ: a cache
// keyed by length and FNV would draw the second through the first one's table.
TEST(ClipEffects, ColourFilesWithOneFnvHashKeepTheirOwnTables) {
    clear_lut_cache();
    const std::string rest = " 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
    const std::string a = "LUT_3D_SIZE 2\n0.17386151121336468519" + rest;
    const std::string b = "LUT_3D_SIZE 2\n0.01418621936607559493" + rest;
    // Both must hold for the test to mean anything: texts that differ in length or hash would be
    // told apart by the weaker key as well.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(fnv1a_64(a), fnv1a_64(b));
    const Built built = build({colour_file(a), colour_file(b)});
    ASSERT_EQ(built.effects.size(), 2u);
    const auto& first = std::get<animated::Lut>(built.effects[0].params);
    const auto& second = std::get<animated::Lut>(built.effects[1].params);
    EXPECT_NE(first.id, second.id);
    // Entry 0 is the red of the first row, the one number in which the two files differ.
    EXPECT_FLOAT_EQ(first.table->cube()[0], 0.17386151121336468519f);
    EXPECT_FLOAT_EQ(second.table->cube()[0], 0.01418621936607559493f);
    clear_lut_cache();
}

TEST(ClipEffects, TheColourFileCacheHoldsAtMost33Tables) {
    clear_lut_cache();
    std::vector<Effect> effects;
    for (int i = 0; i < 33; ++i) effects.push_back(colour_file(cube_text(100 + i)));
    const Built held = build(effects);
    EXPECT_EQ(held.effects.size(), 33u);
    EXPECT_EQ(lut_cache_size(), 33u);
    // The table after the 33rd does not push out one old entry: the cache is emptied and holds
    // only the new one.
    const Built more = build({colour_file(cube_text(200))});
    EXPECT_EQ(lut_cache_size(), 1u);
    // Tables handed out outlive their entries.
    const auto& kept = std::get<animated::Lut>(held.effects[0].params);
    ASSERT_NE(kept.table, nullptr);
    EXPECT_EQ(kept.table->cube_size, 2u);
    // A text seen again after the cache let it go is parsed again.
    const std::uint64_t before = lut_cache_parses();
    // Text 100 was the first one cached and went with the others, so this look-up costs one parse.
    build({colour_file(cube_text(100))});
    EXPECT_EQ(lut_cache_parses() - before, 1u);
    clear_lut_cache();
}

TEST(ClipEffects, AColourFileThatDoesNotParseLeavesAFullCacheWhole) {
    clear_lut_cache();
    std::vector<Effect> effects;
    for (int i = 0; i < 33; ++i) effects.push_back(colour_file(cube_text(600 + i)));
    ASSERT_EQ(build(effects).effects.size(), 33u);
    ASSERT_EQ(lut_cache_size(), 33u);
    // The text must be parsed before room is made for it: emptying the cache first would lose 33
    // good tables for a file that gives none.
    EXPECT_TRUE(build({colour_file(std::string("LUT_3D_SIZE 2\n0 0 0\n"))}).effects.empty());
    EXPECT_EQ(lut_cache_size(), 33u);
    const std::uint64_t before = lut_cache_parses();
    EXPECT_EQ(build(effects).effects.size(), 33u);
    EXPECT_EQ(lut_cache_parses(), before) << "every table was still cached";
    clear_lut_cache();
}

TEST(ClipEffects, AnEditedColourFileGivesItsNewTable) {
    clear_lut_cache();
    // before and list share one vector, so make_mut has to give list a copy of its own before the
    // edit. Otherwise the last check would see the new text through before.
    document::EffectList list = document::share(std::vector{colour_file(cube_text(300))});
    const document::EffectList before = list;
    // Returns the table's id, which is the digest of the text, so equal results mean equal texts.
    const auto table_of = [](const document::EffectList& effects) {
        Built b;
        build_layer_effects(effects, {0, 1}, 64, 36, 1, b.effects, b.masks);
        EXPECT_EQ(b.effects.size(), 1u);
        return std::get<animated::Lut>(b.effects.at(0).params).id;
    };
    const auto first = table_of(list);
    // Asking again with the same list must give the same key.
    EXPECT_EQ(table_of(list), first);
    std::get<std::string>(document::make_mut(list)[0].params["cube"].value) = cube_text(301);
    EXPECT_EQ(table_of(list), lut_text_key(cube_text(301)));
    EXPECT_EQ(table_of(before), first);
    clear_lut_cache();
}

TEST(ClipEffects, AskersOfOneNewColourFileWaitForOneParse) {
    clear_lut_cache();
    const std::string shared = cube_text(400);
    // The four odd threads ask for one shared text, while threads 0, 2, 4 and 6 ask for texts 500,
    // 502, 504 and 506.
    const std::uint64_t before = lut_cache_parses();
    std::vector<std::thread> threads;
    // Sized before the threads start: each writes only its own element, so no lock is needed, and
    // the results are read after the joins.
    std::vector<std::optional<color::CubeLut>> got(8);
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back(
            [&, i] { got[i] = cached_lut(i % 2 ? shared : cube_text(500 + static_cast<int>(i))); });
    for (auto& t : threads) t.join();
    // One parse for the shared text and one for each of the four others.
    EXPECT_EQ(lut_cache_parses() - before, 5u);
    for (std::size_t i = 1; i < got.size(); i += 2) {
        ASSERT_TRUE(got[i].has_value());
        // Threads that waited get the very table that the one parse made.
        EXPECT_EQ(got[i]->data, got[1]->data);
    }
    clear_lut_cache();
}

// 17 basic colour effects of four records each: 68, four more than a layer takes.
std::vector<Effect> crowded_effects() {
    std::vector<Effect> effects;
    for (int i = 0; i < 17; ++i)
        effects.push_back(effect("color.basic", {{"vignette", Param::number(20)},
                                                 {"sharpness", Param::number(10)},
                                                 {"faded", Param::number(5)}}));
    return effects;
}

TEST(ClipEffects, ALayerGetsAtMost64EffectRecords) {
    base::test::LogCapture log;
    // One list is used for all three frames, because the report below is expected once per list
    // and not once per frame.
    const document::EffectList list = document::share(crowded_effects());
    CompositionLayer layer = test::solid_layer(1);
    for (int frame = 0; frame < 3; ++frame) {
        // The records are appended to what the layer already has, so the last frame's must go
        // first.
        layer.effects.clear();
        build_layer_effects(list, {frame, 30}, 64, 36, 1, layer.effects, layer.masks);
        EXPECT_EQ(layer.effects.size(), 64u);
    }
    // The first 64 in order: tone, vignette, colour correction and sharpening of each effect.
    EXPECT_TRUE(std::holds_alternative<animated::Tone>(layer.effects[60].params));
    EXPECT_TRUE(std::holds_alternative<animated::Sharpen>(layer.effects[63].params));
    const auto frame = test::resolve(*test::shared(test::settings(), {std::move(layer)}));
    ASSERT_TRUE(frame.has_value()) << frame.error().text();
    EXPECT_EQ(frame->layers.at(0).samples.at(0).effects.size(), 64u);
    // A layer filled to the bound must still pass through the renderer, not only through the
    // evaluation.
    FrameRenderer renderer;
    EXPECT_TRUE(render_comp_cpu(renderer, *frame, 0).has_value());
    int reports = 0;
    // Counts only warnings of the render target, so other log lines cannot disturb the number.
    for (const auto& r : log.records())
        if (r.target == "vantor_app::render" && r.level == spdlog::level::warn) ++reports;
    EXPECT_EQ(reports, 1);
}

// The process-wide memories of colour-file keys and of reported lists hold the lists they know,
// texts and all; once the project has dropped a list it goes at the next look-up.
TEST(ClipEffects, ListsTheProjectDroppedAreLetGo) {
    base::test::LogCapture log;
    struct Case {
        std::string name;
        std::vector<Effect> effects;
        std::vector<Effect> next;
    };
    const Case cases[] = {
        {"a colour file", {colour_file(cube_text(700))}, {colour_file(cube_text(701))}},
        {"more records than a layer takes", crowded_effects(), crowded_effects()},
    };
    for (const Case& c : cases) {
        document::EffectList list = document::share(c.effects);
        // A weak pointer sees whether the list still lives without keeping it alive itself.
        const std::weak_ptr<const std::vector<Effect>> watch = list;
        Built b;
        build_layer_effects(list, {0, 1}, 64, 36, 1, b.effects, b.masks);
        EXPECT_FALSE(b.effects.empty()) << c.name;
        // Drops the test's own reference; from here on only a process-wide memory can still hold
        // the list.
        list.reset();
        // The next list is of the same sort as the dropped one, so building it goes through the
        // same memory, which has to let the old list go.
        build(c.next);
        EXPECT_TRUE(watch.expired()) << c.name;
    }
    clear_lut_cache();
}

TEST(ClipEffects, HueColoursAgreeWithPython) {
    std::string input;
    std::vector<std::array<double, 4>> got;
    // Runs from -720 to 1080 degrees in steps of 0.1, which covers two turns below zero and three
    // above.
    for (int k = -7200; k <= 10800; ++k) {
        const double h = k * 0.1;
        char text[40];
        // With 17 significant digits a double survives the trip through text, so Python works on
        // exactly the same hue.
        std::snprintf(text, sizeof text, "%.17g\n", h);
        input += text;
        got.push_back(hue_colour(h));
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "hues.txt", input);
    // Python's % takes the sign of the divisor, so -30 becomes 330 and negative hues wrap as they
    // should.
    const std::string script =
        "import colorsys, sys\n"
        "for line in sys.stdin:\n"
        "    h = float(line)\n"
        "    print(*(repr(v) for v in colorsys.hsv_to_rgb((h % 360) / 360, 1, 1)))\n";
    base::test::write_file(dir / "hues.py", script);
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " " + (dir / "hues.py").string() +
                                " < " + (dir / "hues.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::array<double, 3> expected;
        // A short or unreadable output stops the test here instead of comparing leftover values.
        for (double& v : expected) ASSERT_TRUE(lines >> v);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(got[i][c], expected[c], 1e-9)
                << "hue " << (static_cast<int>(i) - 7200) * 0.1;
        EXPECT_EQ(got[i][3], 1);
    }
}

TEST(ClipEffects, PreviewRecordsAreTheDefaultsOnThePreviewScene) {
    // An id that is not in the catalogue gives no records.
    EXPECT_FALSE(effect_preview_records("nope").has_value());
    const auto blur = effect_preview_records("blur.gaussian");
    ASSERT_TRUE(blur.has_value());
    ASSERT_EQ(blur->effects.size(), 1u);
    // The preview scene is 82 wide, so the default blur has a radius of 0.1 * 0.03 * 82 = 0.246.
    EXPECT_EQ(number(std::get<animated::Blur>(blur->effects[0].params).radius),
              10.0 / 100 * 0.03 * 82);
    EXPECT_EQ(effect_preview_records("mask_ellipse")->masks.size(), 1u);
    EXPECT_EQ(std::get<animated::Sharpen>(effect_preview_records("sharpen")->effects[0].params)
                  .radius.form.index(),
              0u);
    EXPECT_EQ(
        number(std::get<animated::Sharpen>(effect_preview_records("sharpen")->effects[0].params)
                   .radius),
        0.5);
    // Each listed row must have a preview, even one whose record lists are empty.
    for (const EffectDef& row : EffectDef::listed())
        EXPECT_TRUE(effect_preview_records(row.id).has_value()) << row.id;
}

std::string mask_text(const raster::FrameMask& m) {
    std::ostringstream out;
    // 17 digits keep neighbouring doubles apart, so the golden text notices even a change in the
    // last bit.
    out.precision(17);
    out << "mask " << raster::mask_mode_name(m.mode) << " inverted " << m.inverted << " feather "
        << m.feather << " opacity " << m.opacity << " expansion " << m.expansion << " closed "
        << m.path.closed;
    for (const auto& v : m.path.vertices)
        out << " (" << v.point[0] << " " << v.point[1] << " " << v.in_tangent[0] << " "
            << v.in_tangent[1] << " " << v.out_tangent[0] << " " << v.out_tangent[1] << ")";
    return out.str();
}

// Every row at its defaults and with each parameter at its minimum and maximum, on a full-size
// and a half-size layer, evaluated at 1.5 s.
std::string all_rows_text() {
    std::vector<const EffectDef*> rows;
    for (const EffectDef& row : EffectDef::listed()) rows.push_back(&row);
    for (const EffectDef& row : EffectDef::colour_rows()) rows.push_back(&row);
    struct Layer {
        double W, H, S;
    };
    std::string text;
    for (const Layer layer : {Layer{1920, 1080, 1}, Layer{960, 540, 0.5}}) {
        for (const EffectDef* row : rows) {
            // A row of n parameters gives 1 + 2n variants. Just one parameter is moved at a time,
            // while the others stay at their defaults.
            std::vector<std::pair<std::string, ParamMap>> variants{{"defaults", {}}};
            for (const auto& def : row->params) {
                variants.push_back({std::string(def.name) + " min",
                                    {{std::string(def.name), Param::number(def.min)}}});
                variants.push_back({std::string(def.name) + " max",
                                    {{std::string(def.name), Param::number(def.max)}}});
            }
            for (auto& [label, changes] : variants) {
                // The records are built at 3/2 s and evaluated at 1.5 below, the same moment.
                const Built b =
                    build({effect(row->id, changes)}, layer.W, layer.H, layer.S, base::Time{3, 2});
                std::ostringstream line;
                line << layer.W << "x" << layer.H << " " << row->id << " " << label << ":";
                // The label is written before any record, so a variant that appends nothing still
                // has its line and the line count stays fixed.
                text += line.str();
                for (const auto& e : b.effects) text += " " + text_of(e, 1.5);
                for (const auto& m : masks_at(b.masks, 1.5)) text += " " + mask_text(m);
                text += "\n";
            }
        }
    }
    return text;
}

TEST(ClipEffects, EveryRowsRecordsMatchTheGoldenText) {
    const std::string path = LUMORA_TEST_DATA "/clip_effects.golden";
    const std::string got = all_rows_text();
    // With the variable set, the file is rewritten first and then read back, so that run compares
    // the text with itself. The temporary stream closes at the end of the statement, before the
    // file is opened for reading.
    if (std::getenv("LUMORA_UPDATE_GOLDENS")) std::ofstream(path, std::ios::binary) << got;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream got_lines(got), expected_lines(expected.str());
    std::string a, b;
    int line = 0;
    // Compares line by line so that a failure names the first line that differs; a text that ends
    // early fails inside the loop, and one that runs on fails after it.
    while (std::getline(expected_lines, b)) {
        ++line;
        ASSERT_TRUE(std::getline(got_lines, a)) << "missing line " << line;
        ASSERT_EQ(a, b) << "line " << line;
    }
    EXPECT_FALSE(std::getline(got_lines, a)) << "extra line " << line + 1;
}

}  // namespace
}  // namespace compositor
