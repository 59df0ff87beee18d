// The effects browser in the editor window: a pick adds the effect to the selected video clips
// as one step, audio clips alone get the toast, background removal asks for its model, and the
// previews replace the icons once they are filed, asked for once.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/testing/scratch_dir.hpp"
#include "editor_commands_fixture.hpp"
#include "ml/models/catalogue.hpp"
#include "panel_dump.hpp"
#include "shell/ml/models.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"

namespace vantor_app::editor::panels {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;

// Drives a whole editor window by clicks and commands, then reads the project, the undo history,
// the toast and the recorded prompts to see what a pick did. The tests share one small project:
// clips 7 and 8 on video tracks and clip 9 on an audio track, each 4 s long from time 0. The
// effects tab has to be drawn before a row can be clicked, and a test that needs the people model
// installs it before that, since the list depends on it. Background work is run to its end before
// its results are read.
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
        // The tab is plain state: notify asks for the redraw and settle below carries it out, so
        // the rows are in the dump before a test looks for them.
        cx.editor.left_panel_tab = left_tab_effects;
        cx.notify();
    });
    f.w.window->settle();
}

// Searches video and audio tracks alike. An id found on no track also gives 0, so a 0 does not
// tell a clip without effects from a missing clip.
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
    // Entry 0 of the history is the state before the edit, so the label of the first step is at
    // index 1.
    EXPECT_EQ(document::history::label_text(f.tab().edits.history.steps()[1].label), "Blur");
    EXPECT_EQ(effects_of(f, 7), 1u);
    EXPECT_EQ(effects_of(f, 8), 1u);
    // The selected audio clip is passed over without stopping the edit of the two video clips.
    EXPECT_EQ(effects_of(f, 9), 0u);
    EXPECT_EQ(f.editor().inspector_tab, 2);
    EXPECT_TRUE(f.json().find("\"blur.gaussian\"") != std::string::npos);
}

TEST(EffectsBrowser, OnlyAudioClipsGiveTheToast) {
    CommandWindow f = browser_window();
    show_browser(f);
    f.select_clips({9});
    // The project's whole JSON is kept, so a change in a place the test does not name would show
    // too.
    const std::string before = f.json();
    f.click("fx-blur.gaussian");
    EXPECT_EQ(f.toast(), "Select a video clip first.");
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.steps(), 0u);
}

// The catalogue's people model, four bytes for any computer (or only for `platform`), installed
// in no folder: the browser lists "Remove background" and a pick asks for the download.
struct PeopleModel {
    base::test::ScratchDir folder;
    ml::models::Catalogue catalogue;

    explicit PeopleModel(CommandWindow& f, std::optional<std::string> platform = std::nullopt) {
        catalogue.base_url = "https://example.org";
        ml::models::Model people;
        people.id = "people";
        people.name = people.version = "people-model";
        people.file.push_back({"people.onnx", std::move(platform), 4, {}, {}, {}, {}, {}});
        catalogue.model.push_back(people);
        shell::ml::ModelServices services;
        // The lambda keeps its own copy of the path. No model file is put in the folder, so the
        // model counts as not installed.
        services.folder = [path = folder.path()] { return std::optional(path); };
        // Returns a reference to this object's own catalogue, so a test can still change it after
        // the install. The lambda holds this, so the object must stay in place while the app may
        // ask for the catalogue.
        services.catalogue = [this]() -> const ml::models::Catalogue& { return catalogue; };
        shell::ml::install_models(f.w.app(), std::move(services));
        // Answers with no choice: the question is recorded, but no button counts as pressed.
        f.w.test.platform().set_prompt_responder(
            [](const platform::ui::PromptRequest&) { return std::optional<std::size_t>(); });
    }
};

TEST(EffectsBrowser, RemoveBackgroundWithoutTheModelOffersTheDownloadAndAddsNothing) {
    CommandWindow f = browser_window();
    PeopleModel model(f);
    show_browser(f);
    f.select_clips({7});
    const std::string before = f.json();
    f.click("fx-remove_bg");
    // The prompt is read after the queued work has run, not straight after the click.
    f.w.test.run_until_parked();
    const auto& prompts = f.w.test.platform().native_prompts();
    // Stops the test when there is no prompt, before prompts[0] reads past the end of the list.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].message, "Download the people finder?");
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.steps(), 0u);
    EXPECT_EQ(f.toast(), std::nullopt);
}

TEST(EffectsBrowser, RemoveBackgroundWithTheModelNotHostedSaysSoAndAddsNothing) {
    CommandWindow f = browser_window();
    PeopleModel model(f);
    // Takes effect although the services are already installed, because they read this same
    // catalogue by reference. Names under .invalid are reserved and do not resolve.
    model.catalogue.base_url = "https://models.invalid/lumora";
    show_browser(f);
    f.select_clips({7});
    const std::string before = f.json();
    f.click("fx-remove_bg");
    f.w.test.run_until_parked();
    const auto& prompts = f.w.test.platform().native_prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].message, "People finder is not available in this build");
    EXPECT_EQ(f.json(), before);
    EXPECT_FALSE(shell::ml::model_download_running(f.w.app(), "people"));
}

TEST(EffectsBrowser, RemoveBackgroundWithNoModelForThisComputerIsNeitherListedNorAdded) {
    CommandWindow f = browser_window();
    PeopleModel model(f, "windows-arm64");
    show_browser(f);
    EXPECT_FALSE(testing::dump_bounds(f.w.window->dump(), "fx-remove_bg"));
    EXPECT_TRUE(testing::dump_bounds(f.w.window->dump(), "fx-blur.gaussian"));
    f.select_clips({7});
    const std::string before = f.json();
    // With no row to click, the command is called directly: it has to refuse by itself, not rely
    // on the row being hidden.
    f.run([](EditorCx& cx) { on_effect_pick(cx, "remove_bg"); });
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.w.test.platform().native_prompts().empty());
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.steps(), 0u);
}

// Whether the row draws a picture (a filed preview) rather than its icon.
bool row_shows_picture(CommandWindow& f, std::string_view row) {
    // Settles first, so that the dump shows the row as it is after the latest change.
    f.w.window->settle();
    const base::JsonValue dump = f.w.window->dump();
    const base::JsonObject* node = testing::dump_node(dump, row);
    // The row's subtree is written out as text and searched, so a picture at any depth counts. A
    // row that is not in the dump gives false, the same answer as a row with an icon.
    return node && base::write_json(base::JsonValue(*node)).find("\"kind\":\"img\"") != std::string::npos;
}

TEST(EffectsBrowser, IconsShowUntilThePreviewsAreFiledAndThePreviewsAreAskedForOnce) {
    CommandWindow f = browser_window();
    EXPECT_FALSE(f.editor().effect_previews_requested);
    show_browser(f);
    // Drawing the tab sets the flag at once, while the map stays empty until the queued work runs
    // below.
    EXPECT_TRUE(f.editor().effect_previews_requested);
    EXPECT_TRUE(f.editor().effect_previews.empty());
    EXPECT_FALSE(row_shows_picture(f, "fx-blur.gaussian"));
    f.w.test.run_until_parked();
    f.w.window->settle();
    EXPECT_FALSE(f.editor().effect_previews.empty());
    EXPECT_TRUE(row_shows_picture(f, "fx-blur.gaussian"));
    // Keeps the filed preview to compare with the entry after the tab has been left and opened
    // again.
    const auto first = f.editor().effect_previews.at("blur.gaussian");
    // Leaving for another tab makes the next show_browser a fresh opening, which is where a second
    // request could be made.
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
