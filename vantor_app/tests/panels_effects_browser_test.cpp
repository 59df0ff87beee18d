// The effects browser in the editor window: a pick adds the effect to the selected video clips
// as one step, audio clips alone get the toast, and the previews are asked for once.

#include <gtest/gtest.h>

#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/panels/left_panel_model.hpp"

namespace vantor_app::editor::panels {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;

CommandWindow browser_window() {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    b.add(3, 8, {0, 1}, {4, 1});
    b.add(5, 9, {0, 1}, {4, 1});
    return CommandWindow(b);
}

void show_browser(CommandWindow& f) {
    f.w.window->resize({1600, 1400});
    f.run([](EditorCx& cx) {
        cx.editor.left_panel_tab = left_tab_effects;
        cx.notify();
    });
    f.w.window->settle();
}

std::size_t effects_of(CommandWindow& f, std::uint64_t clip) {
    for (const auto* list : {&f.sequence().video_tracks, &f.sequence().audio_tracks})
        for (const auto& track : **list)
            for (const document::ClipRef c : track->clips)
                if (c->id == clip) return c->effects->size();
    return 0;
}

TEST(EffectsBrowser, BlurOnTwoVideoClipsIsOneStepAndShowsTheEffectsPage) {
    CommandWindow f = browser_window();
    show_browser(f);
    f.select_clips({7, 8, 9});
    f.click("fx-blur.gaussian");
    EXPECT_EQ(f.steps(), 1u);
    EXPECT_EQ(document::history::label_text(f.tab().edits.history.steps()[1].label), "Blur");
    EXPECT_EQ(effects_of(f, 7), 1u);
    EXPECT_EQ(effects_of(f, 8), 1u);
    EXPECT_EQ(effects_of(f, 9), 0u);
    EXPECT_EQ(f.editor().inspector_tab, 2);
    EXPECT_TRUE(f.json().find("\"blur.gaussian\"") != std::string::npos);
}

TEST(EffectsBrowser, OnlyAudioClipsGiveTheToast) {
    CommandWindow f = browser_window();
    show_browser(f);
    f.select_clips({9});
    const std::string before = f.json();
    f.click("fx-blur.gaussian");
    EXPECT_EQ(f.toast(), "Select a video clip first.");
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.steps(), 0u);
}

TEST(EffectsBrowser, ThePreviewsAreAskedForOnceAcrossTabSwitches) {
    CommandWindow f = browser_window();
    EXPECT_FALSE(f.editor().effect_previews_requested);
    show_browser(f);
    EXPECT_TRUE(f.editor().effect_previews_requested);
    f.w.test.run_until_parked();
    f.w.window->settle();
    EXPECT_FALSE(f.editor().effect_previews.empty());
    const auto first = f.editor().effect_previews.at("blur.gaussian");
    f.run([](EditorCx& cx) {
        cx.editor.left_panel_tab = left_tab_titles;
        cx.notify();
    });
    show_browser(f);
    f.w.test.run_until_parked();
    EXPECT_EQ(f.editor().effect_previews.at("blur.gaussian"), first);
}

}  // namespace
}  // namespace vantor_app::editor::panels
