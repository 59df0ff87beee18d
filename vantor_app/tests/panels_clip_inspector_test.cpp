// The clip inspector: its derived values, its elements by track kind and mode, the blend and
// speech language menus, and the clip commands its controls run.

#include <gtest/gtest.h>

#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/views/panels/clip_inspector.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::clip_in;
using testing::EditorWindow;
using testing::history_steps;
namespace doc = document;
using doc::ClipBlend;

TEST(ClipInspector, FillZoomFitModeAndSpeedPresets) {
    ProjectBuilder b;
    doc::Project project = b.build();
    // The sizes go on the first media item because that is the one MediaSource{100} below has to
    // find.
    doc::make_mut(doc::make_mut(project.timeline.media)[0]).width = 1920;
    doc::make_mut(doc::make_mut(project.timeline.media)[0]).height = 540;
    const doc::Sequence& sequence = *(*project.timeline.sequences)[0];
    const doc::Clip media = doc::Clip::create(7, doc::MediaSource{100}, {0, 1}, {1, 1});
    const doc::Clip colour = doc::Clip::create(8, doc::ColorSource{}, {0, 1}, {1, 1});
    // 1920 x 540 is twice as wide for its height as 16:9. Fitted into such a frame it fills the
    // width and half the height, so the zoom that covers the frame is 200 percent.
    const std::optional<double> fill = fill_zoom(media, project, sequence);
    ASSERT_TRUE(fill);
    EXPECT_DOUBLE_EQ(*fill, 200);
    // A colour source has no picture size to compare with the frame, so the answer is an empty
    // optional rather than 100.
    EXPECT_FALSE(fill_zoom(colour, project, sequence));
    // Index 0 is a zoom of 100, 1 the clip's fill zoom, 2 a zoom that is neither. The match has a
    // small tolerance: 100.009 still counts as 100 and 199.995 as 200, while 200.02 is a zoom of
    // its own. Without a fill zoom, 150 gives 2.
    const struct {
        double zoom;
        std::optional<double> fill;
        std::size_t index;
    } fits[] = {{199.995, 200, 1},      {100.009, 200, 0},      {150, 200, 2},
                {150, std::nullopt, 2}, {100, std::nullopt, 0}, {200.02, 200, 2}};
    for (const auto& c : fits) EXPECT_EQ(fit_mode_index(c.zoom, c.fill), c.index) << c.zoom;
    // Index 3 stands for a speed that matches no preset, as 1.5 does. Rounding noise such as
    // 0.5000001 still selects the 0.5 preset; 0.501 is a real difference and does not.
    const struct {
        double ratio;
        std::size_t index;
    } speeds[] = {{0.5, 0}, {1, 1}, {2, 2}, {1.5, 3}, {0.5000001, 0}, {0.501, 3}};
    for (const auto& c : speeds) EXPECT_EQ(speed_preset_index(c.ratio), c.index) << c.ratio;
}

// The builder's track ids 3 and 6 are the second video and the second audio track: the label gives
// the track's kind and its place among that kind, not its id. A clip id found on no track gives an
// empty label.
TEST(ClipInspector, TrackLabel) {
    ProjectBuilder b;
    b.add(3, 7, {0, 1}, {1, 1});
    b.add(6, 8, {0, 1}, {1, 1});
    const doc::Project project = b.build();
    const doc::Sequence& sequence = *(*project.timeline.sequences)[0];
    EXPECT_EQ(track_label(sequence, 7), "V2");
    EXPECT_EQ(track_label(sequence, 8), "A2");
    EXPECT_EQ(track_label(sequence, 9), "");
    // A long track held in several chunks, one of its clips given a new id in place.
    ProjectBuilder many;
    for (std::uint64_t k = 0; k < 600; ++k) many.add(3, 1000 + k, {std::int64_t(k), 1}, {1, 1});
    const doc::Project long_project = many.build();
    doc::Sequence changed = *(*long_project.timeline.sequences)[0];
    // Position 300 held clip 1300. Its new id 5000 now lies between 1299 and 1301, so the lookup
    // may not rely on ids rising along the track, nor on an index made before the change: 1300
    // must be gone, 5000 found, and the neighbour 1301 still found.
    doc::make_mut(doc::make_mut(changed.video_tracks)[1]).clips.edit_body(300).id = 5000;
    for (const auto& [clip, label] : std::vector<std::pair<std::uint64_t, std::string>>{
             {1000, "V2"}, {1599, "V2"}, {5000, "V2"}, {1300, ""}, {1301, "V2"}})
        EXPECT_EQ(track_label(changed, clip), label) << clip;
}

// The blend button showed "Normal" for difference, soft light, hard light, colour and
// luminosity.
TEST(ClipInspector, EveryBlendModeShowsItsOwnName) {
    const struct {
        ClipBlend blend;
        const char* label;
    } cases[] = {{ClipBlend::Normal, "Normal"},         {ClipBlend::Darken, "Darken"},
                 {ClipBlend::Difference, "Difference"}, {ClipBlend::SoftLight, "Soft light"},
                 {ClipBlend::HardLight, "Hard light"},  {ClipBlend::Color, "Colour"},
                 {ClipBlend::Luminosity, "Luminosity"}};
    for (const auto& c : cases) EXPECT_EQ(ui::app_texts(blend_label(c.blend)), c.label);
}

// Switches the UI language for one scope. The destructor sets English whatever was set before, and
// it also runs when a failed ASSERT returns early, so the tests that follow in the same process
// find English texts.
struct German {
    German() { ui::set_ui_language(ui::UiLanguage::de); }
    ~German() { ui::set_ui_language(ui::UiLanguage::en); }
};

TEST(PanelMenus, BlendMenuEntriesFollowTheLanguage) {
    EditorWindow w;
    const auto menu = build_blend_mode_menu({}, 7, blend_menu_modes(), nullptr);
    ASSERT_EQ(menu.entries.size(), 7u);
    EXPECT_EQ(std::get<ui::components::menu::MenuItem>(menu.entries[0]).id, "blend-Normal");
    EXPECT_EQ(std::get<ui::components::menu::MenuItem>(menu.entries[1]).id,
              "blend-Darker (multiply)");
    German german;
    const auto de = build_blend_mode_menu({}, 7, blend_menu_modes(), nullptr);
    const auto& item = std::get<ui::components::menu::MenuItem>(de.entries[1]);
    // The id is made from the shown label, so it changes with the language: an entry can be looked
    // up by id only with the label of the language the menu was built in.
    EXPECT_EQ(item.id, "blend-" + item.label);
    EXPECT_EQ(item.label, "Dunkler (Multiplizieren)");
}

TEST(PanelMenus, BlendPickSetsTheModeAndClosesFirst) {
    EditorWindow w;
    ProjectBuilder b;
    // The clip starts with a mode other than the one picked below; with Normal here, a pick that
    // did nothing would pass.
    b.clip(2, 7, {0, 1}, {1, 1}).blend = ClipBlend::Difference;
    w.open(b.build());
    w.window->settle();
    std::vector<std::string> order;
    const auto close = ui::components::menu::menu_handler(
        [&](platform::ui::Window&, platform::ui::App&) { order.push_back("close"); });
    const auto menu = build_blend_mode_menu({}, 7, blend_menu_modes(), close);
    EXPECT_EQ(menu.entries.size(), 7u);
    const auto& normal = std::get<ui::components::menu::MenuItem>(menu.entries[0]);
    (*normal.handler)(w.window->window(), w.app());
    EXPECT_EQ(order, std::vector<std::string>{"close"});
    const doc::Sequence& s = *(*w.editor().active_document()->project().timeline.sequences)[0];
    EXPECT_EQ((*s.video_tracks)[0]->clips[0]->blend, ClipBlend::Normal);
}

TEST(PanelMenus, SpeechLanguagesStoreTheirPosition) {
    EditorWindow w;
    const auto menu = build_speech_language_menu({}, w.global().editor, nullptr);
    // Entry 0 is the automatic choice and 12 languages follow. The position itself is what the
    // preference stores, so a new entry put in the middle would change the meaning of saved
    // values.
    ASSERT_EQ(menu.entries.size(), 13u);
    const auto& first = std::get<ui::components::menu::MenuItem>(menu.entries[0]);
    // The last entry is picked before the first, so the 0 checked at the end has to overwrite a 12
    // and cannot be a default left in place.
    const auto& last = std::get<ui::components::menu::MenuItem>(menu.entries[12]);
    EXPECT_EQ(first.label, "Find out by itself");
    EXPECT_EQ(last.id, "speech-lang-12");
    EXPECT_EQ(last.label, "Português");
    (*last.handler)(w.window->window(), w.app());
    EXPECT_EQ(shell::Preferences::global_or_default(w.app()).speech_language, 12);
    (*first.handler)(w.window->window(), w.app());
    EXPECT_EQ(shell::Preferences::global_or_default(w.app()).speech_language, 0);
}

TEST(ClipCommands, MirrorReverseAndMute) {
    EditorWindow w;
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    b.add(5, 8, {0, 1}, {3, 1});
    w.open(b.build());
    w.run([](EditorCx& cx) {
        // The true here picks the axis, vertical, unlike the true of the mute and reverse calls,
        // which is the state to set.
        on_clip_flip_toggle(cx, 7, true);
        on_clip_mute_toggle(cx, 8, true);
        apply_blend_mode(cx, 7, ClipBlend::Screen);
        on_clip_reverse_toggle(cx, 8, true);
    });
    EXPECT_TRUE(clip_in(w, 7).transform->flip_v);
    EXPECT_FALSE(clip_in(w, 7).transform->flip_h);
    EXPECT_EQ(clip_in(w, 7).blend, ClipBlend::Screen);
    EXPECT_TRUE(clip_in(w, 8).audio->mute);
    EXPECT_TRUE(clip_in(w, 8).speed.reverse);
    // The direction is a flag of its own, so reversing leaves the ratio at 1 and does not make it
    // negative.
    EXPECT_EQ(clip_in(w, 8).speed.ratio, 1);
    const auto& history = w.editor().active_document()->edits.history;
    EXPECT_EQ(doc::history::label_text(history.steps()[history.current()].label), "Speed");
    // The switches hand over their new state: the state the clip has adds no step.
    const std::size_t steps = history.steps().size();
    w.run([](EditorCx& cx) {
        on_clip_mute_toggle(cx, 8, true);
        on_clip_reverse_toggle(cx, 8, true);
    });
    EXPECT_EQ(w.editor().active_document()->edits.history.steps().size(), steps);
    EXPECT_TRUE(clip_in(w, 8).audio->mute);
}

TEST(ClipInspector, ElementsByTrackKindAndMode) {
    // Clip 7 is the video clip, 8 the audio clip, and 99 is on no track, so selecting it must give
    // the placeholder. The advanced mode does not just add elements: it drops "slow-zoom".
    const struct {
        std::uint64_t clip;
        bool advanced;
        std::vector<const char*> shown;
        std::vector<const char*> absent;
    } cases[] = {
        {7,
         false,
         {"size-position", "fit-mode", "zoom-7", "slow-zoom", "look", "speed-sound", "speed-seg"},
         {"pos-x-7", "rotation-7", "blend-btn-7", "crop-0-7", "reverse-7", "volume-7",
          "zoom-kf-7"}},
        {7,
         true,
         {"pos-x-7", "pos-kf-7", "pos-y-7", "pos-kf-y-7", "rotation-7", "opacity-7", "flip-h-7",
          "flip-v-7", "blend-btn-7", "crop-3-7", "reverse-7", "zoom-kf-7"},
         {"slow-zoom", "clip-mute-7"}},
        {8,
         false,
         {"speed-seg", "volume-8", "fade-in-8", "fade-out-8", "clip-mute-8"},
         {"size-position", "look", "pan-8", "reverse-8"}},
        {8, true, {"pan-8", "reverse-8", "volume-kf-8"}, {"size-position"}},
        {99, false, {"no-clip"}, {"speed-sound"}},
    };
    for (const auto& c : cases) {
        EditorWindow w(shell::RecentFiles{}, true);
        // The mode and the selection are set before the probe is made, because its constructor
        // already draws the frames that the checks read.
        ui::set_advanced_mode(c.advanced, w.app());
        ProjectBuilder b;
        b.add(2, 7, {0, 1}, {4, 1});
        b.add(5, 8, {0, 1}, {3, 1});
        w.open(b.build());
        w.run([&](EditorCx& cx) { cx.editor.active_document()->edits.selection.clips = {c.clip}; });
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_clip_inspector(cx); });
        // has() compares the whole last part of a global id, so "zoom-7" is not satisfied by
        // "zoom-kf-7".
        for (const char* id : c.shown) EXPECT_TRUE(probe.has(id)) << c.clip << " " << id;
        for (const char* id : c.absent) EXPECT_FALSE(probe.has(id)) << c.clip << " " << id;
    }
}

}  // namespace
}  // namespace vantor_app::editor::panels
