// The Colour workspace: the basic sliders by mode and value, the curve sliders, the colour
// look's state, tiles and previews, and the colour commands.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "panel_dump.hpp"
#include "panel_probe.hpp"
#include "platform/ui/renderer.hpp"
#include "project_builder.hpp"
#include "raster/picture.hpp"
#include "results_fixture.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/commands/colour_commands.hpp"
#include "vantor_app/editor/state/media/look_previews.hpp"
#include "vantor_app/editor/views/panels/clip_inspector.hpp"
#include "vantor_app/editor/views/panels/colour_column.hpp"
#include "vantor_app/editor/views/panels/colour_look.hpp"
#include "vantor_app/editor/views/panels/inspector.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::clip_in;
using testing::EditorWindow;
using testing::history_steps;
namespace doc = document;
using doc::Interpolation;

// A clip without effects, so the panel has to fall back on its neutral values. The id 7 comes back
// as the ending of element ids such as "cc-exposure-7".
doc::Clip plain_clip() {
    return doc::Clip::create(7, doc::MediaSource{100}, {0, 1}, {4, 1});
}

// Without params the effect stores no settings, which is enough where its mere presence counts, as
// for "color.lut".
doc::Effect effect(std::uint64_t id, std::string kind, doc::ParamMap params = {}) {
    return {id, std::move(kind), true, std::move(params)};
}

// Counts the rows of the groups alone. The curve sliders are in a list of their own, so the 13 of
// the advanced mode does not include its 3 curves.
std::size_t slider_count(const ColourColumn& column) {
    std::size_t n = 0;
    for (const auto& group : column.groups) n += group.rows.size();
    return n;
}

TEST(ColourColumn, EightSlidersInTheSimpleModeAndThirteenInTheAdvanced) {
    const doc::Clip clip = plain_clip();
    const ColourColumn simple = colour_column(clip, {0, 1}, false);
    const ColourColumn advanced = colour_column(clip, {0, 1}, true);
    EXPECT_EQ(slider_count(simple), 8u);
    EXPECT_EQ(slider_count(advanced), 13u);
    ASSERT_EQ(simple.groups.size(), 3u);
    // These two ASSERTs come before the indexing below, which would read past the end if a group
    // or its row were missing.
    ASSERT_EQ(simple.groups[2].rows.size(), 1u);
    EXPECT_EQ(simple.groups[2].rows[0].label, "Dark corners");
    EXPECT_EQ(simple.groups[0].rows[0].id, "cc-exposure-7");
    EXPECT_EQ(simple.groups[1].rows[1].unit, "%");  // saturation
    // The neutral saturation is 100 percent, not 0 as for a setting that is added to the picture.
    EXPECT_EQ(simple.groups[1].rows[1].value, 100);
    EXPECT_TRUE(simple.curves.empty());
    EXPECT_FALSE(simple.colour_file);
    EXPECT_EQ(advanced.curves.size(), 3u);
    EXPECT_TRUE(advanced.colour_file);
    EXPECT_FALSE(advanced.has_lut);
}

// One column holds a case for each way a value is read: rounded for display, held to its range, of
// the wrong type, and animated. In group 0 the rows run exposure, contrast, highlights, shadows;
// temperature is the first row of group 1.
TEST(ColourColumn, ValuesShowTheirDecimalsAndTheAnimatedValueAtTheTime) {
    doc::Clip clip = plain_clip();
    doc::ParamMap params;
    params["exposure"] = doc::Param::number(1.234);
    params["contrast"] = doc::Param::number(12.7);
    params["shadows"] = doc::Param::number(500);  // held to the range
    // A text where a number belongs must not fail the panel: the highlights row falls back to 0.
    params["highlights"] = doc::Param{doc::Value(std::string("x")), {}};
    // With keyframes present the plain value 0.0 is not used. Before the first key, at 0 s, the
    // row shows -50; at 2 s, halfway between the keys, 0; after the last key, at 4 s, 50.
    params["temperature"] = doc::Param{doc::Value(0.0),
                                       {{{1, 1}, -50.0, Interpolation::Linear, {}, {}},
                                        {{3, 1}, 50.0, Interpolation::Linear, {}, {}}}};
    doc::make_mut(clip.effects).push_back(effect(1, "color.basic", params));
    doc::make_mut(clip.effects).push_back(effect(2, "color.lut"));
    using ui::components::slider::value_text;
    // The column is built anew for every call and the row is returned as a copy, so it stays valid
    // after the column is gone.
    const auto row = [&](Time t, std::size_t group, std::size_t i) {
        return colour_column(clip, t, true).groups[group].rows[i];
    };
    const ColourSliderRow exposure = row({0, 1}, 0, 0);
    EXPECT_EQ(value_text(exposure.value, exposure.decimals, std::nullopt), "1.23");
    const ColourSliderRow contrast = row({0, 1}, 0, 1);
    // Contrast shows no decimals, so 12.7 is rounded to 13 and not cut to 12.
    EXPECT_EQ(value_text(contrast.value, contrast.decimals, std::nullopt), "13");
    EXPECT_EQ(row({0, 1}, 0, 3).value, 100);
    EXPECT_EQ(row({0, 1}, 0, 2).value, 0);
    const struct {
        Time t;
        double value;
    } temperature[] = {{{0, 1}, -50}, {{2, 1}, 0}, {{4, 1}, 50}};
    for (const auto& c : temperature) EXPECT_DOUBLE_EQ(row(c.t, 1, 0).value, c.value);
    EXPECT_TRUE(colour_column(clip, {0, 1}, true).has_lut);
}

// A curve slider shows how far the curve lies above or below the straight diagonal at 0.25, 0.5 or
// 0.75, in hundredths. A slider whose position has no stored point reads the line between the
// points around it.
TEST(ColourColumn, CurveSlidersWalkTheStoredPoints) {
    doc::Clip clip = plain_clip();
    doc::ParamMap params;
    params["master"] = doc::Param{doc::Value(std::string("0,0;0.25,0.35;1,1")), {}};
    doc::make_mut(clip.effects).push_back(effect(1, "color.curves", params));
    const ColourColumn column = colour_column(clip, {0, 1}, true);
    ASSERT_EQ(column.curves.size(), 3u);
    EXPECT_NEAR(column.curves[0].value, 10, 1e-9);
    // Between (0.25, 0.35) and (1, 1) the curve at 0.5 is 0.35 + 0.65 / 3 = 0.5667, which is
    // 6.6667 above the diagonal. At 0.75 it is 0.7833, so 3.3333.
    EXPECT_NEAR(column.curves[1].value, 6.6667, 1e-4);
    EXPECT_NEAR(column.curves[2].value, 3.3333, 1e-4);
    EXPECT_EQ(column.curves[1].id, "curve-1-7");
    const std::vector<std::array<double, 2>> one{{0.5, 0.9}};
    // With too few points for a line, curve_y gives x itself, the unchanged curve. The same holds
    // left of the first point below: 0.25 stays 0.25 and is not held at 0.4.
    EXPECT_EQ(curve_y(one, 0.25), 0.25);  // fewer than two points
    const std::vector<std::array<double, 2>> inner{{0.4, 0.4}, {0.6, 0.8}};
    EXPECT_EQ(curve_y(inner, 0.25), 0.25);  // outside the points
    EXPECT_DOUBLE_EQ(curve_y(inner, 0.5), 0.6);
}

// The stored look may be any value. A number is rounded and held to 0 to 8 (2.5 gives 3, -1 gives
// 0, 20 gives 8), true counts as 1 and a text as 0. The amount is read independently of the look,
// so the text case still has strength 5, and a missing amount means 100.
TEST(ColourLook, StateFromTheLookEffect) {
    const struct {
        doc::Value look;
        std::optional<double> amount;
        std::uint8_t state;
        double strength;
    } cases[] = {{2.5, 40, 3, 40},    {-1.0, std::nullopt, 0, 100},   {20.0, 70, 8, 70},
                 {true, 100, 1, 100}, {std::string("Film"), 5, 0, 5}, {7.0, std::nullopt, 7, 100}};
    for (const auto& c : cases) {
        doc::Clip clip = plain_clip();
        doc::ParamMap params;
        params["look"] = doc::Param{c.look, {}};
        if (c.amount) params["amount"] = doc::Param::number(*c.amount);
        doc::make_mut(clip.effects).push_back(effect(1, "color.look", params));
        const LookState state = clip_look(clip, {0, 1});
        EXPECT_EQ(state.look, c.state);
        EXPECT_EQ(state.strength, c.strength);
    }
    EXPECT_EQ(clip_look(plain_clip(), {0, 1}).look, 0);
    // These are counts that include look 0: the simple mode offers 0 to 5, the advanced one 0 to
    // 8.
    EXPECT_EQ(offered_looks(false), 6);
    EXPECT_EQ(offered_looks(true), 9);
}

// Red rises to the right and green downwards while blue stays fixed, so swapped channels or axes
// change the bytes and show up in a comparison.
raster::Picture gradient_picture(std::uint64_t w, std::uint64_t h) {
    std::vector<float> samples(w * h * 4);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            // Rows follow each other, four floats to a pixel: in a picture 640 wide, pixel (2, 1)
            // starts at (640 + 2) * 4 = 2568.
            float* p = &samples[(y * w + x) * 4];
            p[0] = float(x) / float(w);
            p[1] = float(y) / float(h);
            p[2] = 0.3f;
            p[3] = 1;
        }
    return *raster::Picture::from_rgba_f32(std::move(samples), w, h, 4);
}

TEST(ColourLook, PreviewsAreFittedAndMappedByteForByte) {
    // The sides are divided by the smallest whole number that brings them within 256 x 144. 3840 x
    // 2160 is divided by 15; 1000 x 100 by 4, which gives 250 and not 256; 300 x 1440 by 10,
    // because of its height. A picture that already fits is not enlarged.
    const struct {
        std::uint64_t w, h, fw, fh;
    } sizes[] = {
        {3840, 2160, 256, 144}, {200, 100, 200, 100}, {1000, 100, 250, 25}, {300, 1440, 30, 144}};
    for (const auto& s : sizes) {
        const raster::Picture fitted = fitted_preview_picture(gradient_picture(s.w, s.h));
        EXPECT_EQ(fitted.width(), s.fw) << s.w << "x" << s.h;
        EXPECT_EQ(fitted.height(), s.fh) << s.w << "x" << s.h;
    }
    const raster::Picture picture = gradient_picture(640, 360);
    const raster::Picture fitted = fitted_preview_picture(picture);
    // The expected bytes start from the fitted copy, not from the full picture, because the
    // preview applies the look after fitting. They are in blue, green, red, alpha order.
    const std::vector<std::uint8_t> source = raster::Picture::to_bgra8(*fitted.data());
    const LookPreview film = make_look_preview(picture, color::ColorLook::Film);
    ASSERT_EQ(film.bgra.size(), source.size());
    ASSERT_TRUE(film.image);
    // numpy applies the look's byte rule to the fitted copy's bytes, the look itself given as
    // a table of every byte the copy holds.
    const base::test::ScratchDir scratch;
    const auto& dir = scratch.path();
    {
        std::ofstream(dir / "source.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(source.data()), std::streamsize(source.size()));
        // This stream has a name, so its buffered text is sure to be in the file only when the
        // block ends; the block must close before Python reads it. The two .bin streams are
        // temporaries and are closed with their own statements.
        std::ofstream table(dir / "mapped.txt");
        for (std::size_t i = 0; i < source.size(); i += 4) {
            // The look takes red, green, blue, hence the indices 2, 1, 0 into the bytes. The
            // result is written back as blue, green, red, so that the rows of the table line up
            // with the first three bytes of a pixel.
            const color::Rgb m = color::ColorLook(color::ColorLook::Film)
                                     .apply_to_color({source[i + 2] / 255.0f,
                                                      source[i + 1] / 255.0f, source[i] / 255.0f});
            // Nine significant digits are enough to read a float back exactly; with fewer, a value
            // near a rounding edge could give another byte.
            table << std::setprecision(9) << m[2] << ' ' << m[1] << ' ' << m[0] << '\n';
        }
        std::ofstream(dir / "preview.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(film.bgra.data()),
                   std::streamsize(film.bgra.size()));
    }
    // The byte rule is floor(value * 255 + 0.5), held to 0 to 255, so 0.5 becomes 128. Alpha is
    // not in the table and stays as copied from the source. The script uses single quotes inside
    // because python_line puts it between double quotes for the shell.
    const std::string script =
        "import numpy as np; d='" + dir.string() +
        "/'; s = np.fromfile(d + 'source.bin', dtype=np.uint8).reshape(-1, 4); "
        "m = np.loadtxt(d + 'mapped.txt', dtype=np.float32).reshape(-1, 3); "
        "out = s.copy(); out[:, :3] = np.clip(np.floor(m.astype(np.float64) * 255 + 0.5), 0, 255); "
        "p = np.fromfile(d + 'preview.bin', dtype=np.uint8).reshape(-1, 4); "
        "print('same' if np.array_equal(out, p) else 'differ')";
    EXPECT_EQ(testing::python_line(script), "same");

    std::vector<float> red{1, 0, 0, 1, 1, 0, 0, 1};
    const raster::Picture pure_red = *raster::Picture::from_rgba_f32(std::move(red), 2, 1, 4);
    const LookPreview none = make_look_preview(pure_red, color::ColorLook::None);
    // Look None must leave the colour alone: pure red is 0, 0, 255 in blue, green, red order,
    // followed by full alpha.
    EXPECT_EQ(none.bgra, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));
}

// Clip 7 on V1 from 1 s for 4 s, of media item 100; clip 8 on A1.
document::Project colour_project() {
    ProjectBuilder b;
    b.add(2, 7, {1, 1}, {4, 1});
    b.add(5, 8, {0, 1}, {3, 1});
    return b.build();
}

TEST(ColourCommands, BasicSettingsMakeTheEffectWithAFreshId) {
    EditorWindow w;
    w.open(colour_project());
    // Read before the commands run, since making the effect moves the counter on. The new effect's
    // id is this value plus one.
    const std::uint64_t counter = w.editor().active_document()->project().timeline.next_id;
    w.run([](EditorCx& cx) {
        update_editor_colour_basic(cx, 7, "exposure", {0, 1}, 9);  // held to 4
        // The second setting has to join the effect made by the first, so there is one effect in
        // the end. The unknown name after it is ignored, which leaves two params.
        update_editor_colour_basic(cx, 7, "contrast", {0, 1}, 30);
        update_editor_colour_basic(cx, 7, "no-such", {0, 1}, 30);
    });
    const doc::ClipBody& clip = clip_in(w, 7);
    ASSERT_EQ(clip.effects->size(), 1u);
    const doc::Effect& basic = clip.effects->front();
    EXPECT_EQ(basic.kind, "color.basic");
    EXPECT_EQ(basic.id, counter + 1);
    EXPECT_EQ(basic.params.at("exposure"), doc::Param::number(4));
    EXPECT_EQ(basic.params.at("contrast"), doc::Param::number(30));
    EXPECT_EQ(basic.params.size(), 2u);
}

// A slider sets its point to the diagonal plus value / 100, held to 0 to 1, whatever was stored
// there: -5 on a stored 0.35 at 0.25 writes 0.20, not 0.30. At 0.5, -60 gives -0.1 and is held to
// 0. Other stored points stay, end points such as 0.1 and 0.9 included. Without a stored curve,
// all five points from 0 to 1 are written.
TEST(ColourCommands, CurveSlidersKeepTheOtherPoints) {
    const struct {
        std::optional<std::string> stored;
        int slider;
        double value;
        std::string written;
    } cases[] = {
        {std::nullopt, 1, 10,
         "0.0000,0.0000;0.2500,0.2500;0.5000,0.6000;0.7500,0.7500;1.0000,1.0000"},
        {"0,0;1,1", 0, 10, "0.0000,0.0000;0.2500,0.3500;1.0000,1.0000"},
        {"0,0;0.25,0.35;1,1", 0, -5, "0.0000,0.0000;0.2500,0.2000;1.0000,1.0000"},
        {"0,0;0.25,0.35;1,1", 2, 25, "0.0000,0.0000;0.2500,0.3500;0.7500,1.0000;1.0000,1.0000"},
        {"0,0.1;0.5,0.5;1,0.9", 1, -60, "0.0000,0.1000;0.5000,0.0000;1.0000,0.9000"},
        {std::nullopt, 2, 90,
         "0.0000,0.0000;0.2500,0.2500;0.5000,0.5000;0.7500,1.0000;1.0000,1.0000"},
        {std::nullopt, 0, -100,
         "0.0000,0.0000;0.2500,0.0000;0.5000,0.5000;0.7500,0.7500;1.0000,1.0000"},
    };
    for (const auto& c : cases) {
        ProjectBuilder b;
        doc::ClipBody& body = b.clip(2, 7, {0, 1}, {4, 1});
        // Without a stored curve the clip has no curves effect at all, so the command has to make
        // one; with one it must change that one. Either way the clip ends with a single effect.
        if (c.stored) {
            doc::ParamMap params;
            params["master"] = doc::Param{doc::Value(*c.stored), {}};
            doc::make_mut(body.effects).push_back(effect(5, "color.curves", params));
        }
        EditorWindow w;
        w.open(b.build());
        w.run([&](EditorCx& cx) { update_editor_colour_curves(cx, 7, c.slider, c.value); });
        const doc::ClipBody& clip = clip_in(w, 7);
        ASSERT_EQ(clip.effects->size(), 1u);
        const doc::Value& written = clip.effects->front().params.at("master").value;
        EXPECT_EQ(std::get<std::string>(written), c.written);
        // The text is also read back and written again: the four decimals must survive the round
        // trip, or a curve would drift a little with each edit.
        const auto read = doc::Effect::param_values_at(clip.effects->front().params, "master");
        EXPECT_EQ(curve_text(read), c.written);
    }
}

TEST(ColourCommands, LookPicksAndStrength) {
    EditorWindow w;
    w.open(colour_project());
    // Looks the effect up anew at every call, because a command may replace or remove it; a
    // pointer kept from before a run could no longer be used.
    const auto look_effect = [&]() -> const doc::Effect* {
        for (const doc::Effect& e : *clip_in(w, 7).effects)
            if (e.kind == "color.look") return &e;
        return nullptr;
    };
    w.run([](EditorCx& cx) { on_colour_look_pick(cx, 7, 3); });
    ASSERT_TRUE(look_effect());
    EXPECT_EQ(look_effect()->params.at("look"), doc::Param::number(3));
    EXPECT_EQ(look_effect()->params.at("amount"), doc::Param::number(100));
    // The strength belongs to the effect and not to the look: after 40 is set, picking another
    // look keeps 40 instead of going back to 100.
    w.run([](EditorCx& cx) {
        update_editor_look_amount(cx, 7, 40);
        on_colour_look_pick(cx, 7, 6);
    });
    EXPECT_EQ(look_effect()->params.at("look"), doc::Param::number(6));
    EXPECT_EQ(look_effect()->params.at("amount"), doc::Param::number(40));
    EXPECT_EQ(clip_in(w, 7).effects->size(), 1u);
    // Picking look 0 removes the effect instead of storing a 0.
    w.run([](EditorCx& cx) { on_colour_look_pick(cx, 7, 0); });
    EXPECT_FALSE(look_effect());
    const auto& history = w.editor().active_document()->edits.history;
    const std::size_t steps = history.steps().size();
    // With no look effect on the clip, neither call has anything to change, so the undo history
    // must not grow.
    w.run([](EditorCx& cx) {
        on_colour_look_pick(cx, 7, 0);
        update_editor_look_amount(cx, 7, 50);
    });
    EXPECT_EQ(history.steps().size(), steps);
}

TEST(ColourCommands, ClearLutRemovesOnlyTheColourFile) {
    ProjectBuilder b;
    doc::ClipBody& body = b.clip(2, 7, {0, 1}, {4, 1});
    // A second effect of another kind shows that clearing goes by kind and does not empty the
    // list.
    doc::make_mut(body.effects) = {effect(1, "color.lut"), effect(2, "blur.gaussian")};
    EditorWindow w;
    w.open(b.build());
    w.run([](EditorCx& cx) { update_editor_clear_lut(cx, 7); });
    ASSERT_EQ(clip_in(w, 7).effects->size(), 1u);
    EXPECT_EQ(clip_in(w, 7).effects->front().kind, "blur.gaussian");
}

TEST(ColourColumn, ElementsAndPreviewsComputedOnce) {
    for (const bool advanced : {false, true}) {
        EditorWindow w(shell::RecentFiles{}, true);
        ui::set_advanced_mode(advanced, w.app());
        w.open(colour_project());
        // The picture of item 100 is stored before the probe draws, so that the tiles have
        // something to make previews from.
        w.run([](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            tab.edits.selection.clips = {7};
            tab.playhead = {2, 1};
            store_media_picture(tab, 100,
                                std::make_shared<const raster::Picture>(gradient_picture(64, 36)));
        });
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_colour_column(cx); });
        EXPECT_TRUE(probe.has("colour-basic"));
        EXPECT_TRUE(probe.has("cc-exposure-7"));
        // Comparing with the flag checks both directions at once: present in the advanced mode and
        // absent in the simple one.
        EXPECT_EQ(probe.has("cc-tint-7"), advanced);
        EXPECT_EQ(probe.has("curves"), advanced);
        EXPECT_EQ(probe.has("load-lut"), advanced);
        EXPECT_FALSE(probe.has("clear-lut"));
        EXPECT_TRUE(probe.has("copy-colour"));
        EXPECT_TRUE(probe.has("reset-colour"));
        EXPECT_TRUE(probe.has("look-5"));
        EXPECT_EQ(probe.has("look-8"), advanced);
        // No look has been picked, so there is no strength to set.
        EXPECT_FALSE(probe.has("look-amount-7"));
        const auto& cache = w.editor().active_document()->look_previews;
        // The cache is keyed by media item and look, and drawing fills it with one preview for
        // each look on offer.
        EXPECT_EQ(cache.size(), offered_looks(advanced));
        const auto first = cache.at({100, 3});
        // Another frame must find the entry and leave it as it is; making previews again on every
        // frame would be wasted work.
        probe.window->draw();
        EXPECT_EQ(cache.at({100, 3}), first);
        // A new picture drops the item's previews.
        w.run([](EditorCx& cx) {
            store_media_picture(*cx.editor.active_document(), 100,
                                std::make_shared<const raster::Picture>(gradient_picture(32, 18)));
        });
        EXPECT_TRUE(w.editor().active_document()->look_previews.empty());
    }
}

// Fitting a picture that already fits changes nothing, so previews made from the kept 256 x 144
// copy must equal those made from the full 1280 x 720 one. This is what allows the full picture to
// be let go.
TEST(ColourLook, AStoredPictureIsKeptFittedAndGivesTheSamePreviews) {
    EditorWindow w;
    w.open(colour_project());
    const raster::Picture picture = gradient_picture(1280, 720);
    w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        store_media_picture(tab, 100, std::make_shared<const raster::Picture>(picture));
        const raster::Picture& kept = *tab.media_pictures.at(100);
        EXPECT_EQ(kept.width(), 256u);
        EXPECT_EQ(kept.height(), 144u);
        for (const color::ColorLook look : {color::ColorLook::None, color::ColorLook::Vintage})
            EXPECT_EQ(look_preview(tab, 100, kept, look)->bgra,
                      make_look_preview(picture, look).bgra);
    });
}

// The workspace names the clip it changes, and where it sits, even while the playhead is over
// another clip.
TEST(ColourColumn, HeadedWithTheSelectedClipsNameAndPlace) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1}, "Beach");
    b.add(2, 9, {4, 1}, {4, 1}, "Harbour");
    EditorWindow w;
    w.open(b.build());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.edits.selection.clips = {7};
        // At 6 s the playhead is over "Harbour", which runs from 4 s to 8 s, while "Beach" is
        // selected: the selection has to win.
        tab.playhead = {6, 1};
    });
    testing::PanelProbe probe(w, [](EditorCx& cx) { return render_colour_column(cx); });
    const base::JsonValue& dump = probe.window->dump();
    const base::JsonObject* heading = testing::dump_node(dump, "clip-heading");
    ASSERT_TRUE(heading);
    const std::string text = testing::dump_text(*heading);
    EXPECT_TRUE(text.starts_with("Beach")) << text;
    // The expected ending comes from clip_span_text itself, so this checks which times and track
    // the heading uses, not how they are worded.
    EXPECT_TRUE(text.ends_with(clip_span_text(Time{0, 1}, Time{4, 1}, "V1"))) << text;
}

TEST(ColourColumn, PlaceholderWithoutAVideoClip) {
    // Two ways to have no video clip: nothing selected, and the audio clip 8 selected.
    for (const std::vector<std::uint64_t>& selection :
         {std::vector<std::uint64_t>{}, std::vector<std::uint64_t>{8}}) {
        EditorWindow w(shell::RecentFiles{}, true);
        w.open(colour_project());
        w.run(
            [&](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = selection; });
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_colour_column(cx); });
        EXPECT_TRUE(probe.has("no-clip"));
        EXPECT_FALSE(probe.has("colour-basic"));
    }
}

// The R, G, B bytes of the first pixel of ffmpeg's decode of the movie's first frame.
std::array<int, 3> ffmpeg_first_pixel(const std::filesystem::path& movie) {
    // ffmpeg cuts the frame down to its top left pixel and writes it as three raw bytes; od turns
    // them into decimal numbers without offsets, which the stream below can read.
    const auto run = base::test::run_command(
        testing::kFfmpeg + "-i " + movie.string() +
        " -frames:v 1 -vf crop=1:1:0:0 -f rawvideo -pix_fmt rgb24 - | od -An -tu1");
    std::istringstream bytes(run.output);
    // If the command prints nothing, the reads fail and the values stay -1, which no byte can be.
    // The last one is read only after the first two succeeded, so checking it alone covers all
    // three.
    std::array<int, 3> rgb{-1, -1, -1};
    bytes >> rgb[0] >> rgb[1] >> rgb[2];
    return rgb;
}

TEST(ColourLook, AnOpenedClipsTilesShowItsPictureOnceItsThumbnailIsMade) {
    base::test::ScratchDir dir;
    const std::filesystem::path movie = dir.path() / "teal.mp4";
    // The movie is one flat colour, so it does not matter which pixel is compared. It is encoded
    // without loss, but the change to YUV and back can still shift a value, so the expectation is
    // taken from ffmpeg's decode and not from the colour named here.
    testing::make(testing::kFfmpeg +
                  "-f lavfi -i color=c=0x1f8a70:s=320x180:r=10:d=1 -c:v libx264 -preset "
                  "ultrafast -qp 0 -pix_fmt yuv444p " +
                  movie.string());
    const std::array<int, 3> decoded = ffmpeg_first_pixel(movie);
    ASSERT_GE(decoded[2], 0);

    ProjectBuilder b;
    b.clip(2, 7, {0, 1}, {1, 1});
    doc::Project project = b.build();
    // The builder's item has to describe the real file, since the thumbnail is made from its path.
    doc::MediaItem& item = doc::make_mut(doc::make_mut(project.timeline.media)[0]);
    item.path = movie;
    item.duration = {1, 1};
    item.rate = doc::FrameRate{10, 1};
    item.width = 320;
    item.height = 180;

    EditorWindow w(shell::RecentFiles{}, true);
    w.open(std::move(project));
    w.run([](EditorCx& cx) {
        cx.editor.workspace = EditorWorkspace::Colour;
        cx.editor.active_document()->edits.selection.clips = {7};
    });
    // The thumbnail is made by tasks that opening the project starts; they have to finish before
    // the pictures are looked at.
    w.test.run_until_parked();
    const OpenDocument& tab = *w.editor().active_document();
    ASSERT_TRUE(tab.media_pictures.contains(100)) << "the thumbnail is the item's picture";
    EXPECT_EQ(tab.media_pictures.at(100)->width(), tab.thumbnail_pictures.at(100).width());

    testing::PanelProbe probe(w, [](EditorCx& cx) { return render_inspector(cx); }, {320, 1100});
    // Look 0 leaves the picture unchanged, so its tile is the one whose pixel can be compared with
    // the decoded movie.
    EXPECT_TRUE(tab.look_previews.contains({100, 0}));
    const auto bounds = testing::dump_bounds(probe.window->dump(), "look-0");
    ASSERT_TRUE(bounds);
    // Rendered at scale 1, so that the bounds from the dump can be used directly as pixel
    // positions.
    const platform::ui::Pixmap pixels = probe.window->render(1);
    // The middle of the preview, 4 px inside the tile, 52 px high; it is the left sample colour
    // without a picture.
    const platform::ui::Rgba8 shown = pixels.pixel(std::uint32_t((*bounds)[0] + (*bounds)[2] / 2),
                                                   std::uint32_t((*bounds)[1] + 4 + 26));
    // A difference of up to 3 is allowed, since the thumbnail and ffmpeg's own conversion to RGB
    // may round differently.
    EXPECT_NEAR(shown.r, decoded[0], 3);
    EXPECT_NEAR(shown.g, decoded[1], 3);
    EXPECT_NEAR(shown.b, decoded[2], 3);
}

}  // namespace
}  // namespace vantor_app::editor::panels
