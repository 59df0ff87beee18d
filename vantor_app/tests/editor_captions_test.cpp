// Hand edits of captions on the editor: cue order, the workspace Add Caption shows, rows taken
// before another edit, the entry that edits a cue's text in place and the cue it stays bound
// to, and the box behind the text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/caption_style.hpp"
#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/captions.hpp"

namespace vantor_app::editor {
namespace {

using document::Caption;
using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

// The cues A (5 to 7 s) and B (10 to 12 s).
ProjectBuilder two_cues() {
    ProjectBuilder b;
    b.sequence().captions = document::captions_to_shared_list(
        {{Time{5}, Time{7}, "A", std::nullopt}, {Time{10}, Time{12}, "B", "Ana"}});
    return b;
}

std::vector<std::string> texts(CommandWindow& f) {
    std::vector<std::string> out;
    for (const auto& cue : *f.sequence().captions) out.push_back(cue->text);
    return out;
}

// Commits the captions as given, as another edit of the project would.
void replace_captions(CommandWindow& f, std::vector<Caption> cues) {
    f.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        document::Project p = document::clone_project(tab.project());
        document::make_mut(document::make_mut(p.timeline.sequences)[0]).captions =
            document::captions_to_shared_list(std::move(cues));
        (void)document::history::commit_history_step(tab.edits, ui::AppText::step_transcribe,
                                                     std::move(p), tab.edits.selection, cx.now());
    });
}

// Opens the entry on the row by a double click.
void open_entry(CommandWindow& f, std::size_t row) {
    const Caption cue = *(*f.sequence().captions)[row];
    f.run(
        [&](EditorCx& cx) { on_caption_text_edit_start(cx, row, cue.text, cue.start, true); });
}

// Types the text into the open entry and presses Enter.
void type_and_enter(CommandWindow& f, const std::string& text) {
    ASSERT_TRUE(f.editor().caption_entry);
    const auto input = f.editor().caption_entry->input;
    f.w.app().update(input, [&](platform::kit::TextInputState& state, auto& cx) {
        state.set_text(text, cx);
        state.enter(false, cx);
    });
    f.w.window->settle();
}

TEST(EditorCaptions, AddCaptionPutsTwoSecondsAfterEqualCuesAndShowsTheCaptions) {
    CommandWindow f(two_cues());
    f.at(Time{10});
    f.command(on_add_caption);
    ASSERT_EQ(f.sequence().captions->size(), 3u);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"A", "B", "New caption"}));
    const Caption& added = *(*f.sequence().captions)[2];
    EXPECT_EQ(added.start, Time{10});
    EXPECT_EQ(added.end, Time{12});
    EXPECT_FALSE(added.speaker);
    EXPECT_EQ(f.editor().workspace, EditorWorkspace::Captions);

    // Without a sequence in view it says so, and still shows the captions.
    document::Project lost = ProjectBuilder().build();
    lost.active = 99;
    CommandWindow none(std::move(lost));
    none.run(on_add_caption);
    EXPECT_EQ(none.toast(), "There is nothing to change.");
    EXPECT_EQ(none.editor().workspace, EditorWorkspace::Captions);
}

TEST(EditorCaptions, RowsPastTheEndChangeNothingAndDeleteAllEmptiesTheList) {
    CommandWindow f(two_cues());
    f.run([](EditorCx& cx) { on_caption_delete(cx, 2); });
    EXPECT_EQ(f.steps(), 0u);
    f.run([](EditorCx& cx) { on_caption_delete(cx, 0); });
    EXPECT_EQ(texts(f), std::vector<std::string>{"B"});
    f.command(on_clear_captions);
    EXPECT_TRUE(f.sequence().captions->empty());
    f.command(on_clear_captions);
    EXPECT_EQ(f.steps(), 2u) << "no captions: nothing to delete";
}

// Which clicks open the entry the panel decides (SpeechPanel tests); here a pick that does not
// only seeks.
TEST(EditorCaptions, APickOpensTheEntryFocusedOnTheCueOnlyWhenAsked) {
    CommandWindow f(two_cues());
    f.run([](EditorCx& cx) { on_caption_text_edit_start(cx, 1, "B", Time{10}, false); });
    EXPECT_EQ(f.tab().playhead, Time{10});
    EXPECT_FALSE(f.editor().caption_entry);

    open_entry(f, 1);
    ASSERT_TRUE(f.editor().caption_entry);
    const auto input = f.editor().caption_entry->input;
    EXPECT_EQ(f.w.app().read(input).text(), "B");
    EXPECT_TRUE(f.w.app().read(input).focus_handle().is_focused(f.w.window->window()));

    // An unchanged Enter closes the entry without a step.
    type_and_enter(f, "B");
    EXPECT_FALSE(f.editor().caption_entry);
    EXPECT_EQ(f.steps(), 0u);
}

TEST(EditorCaptions, TheEntryWritesItsCueWhereverTheListMovedIt) {
    struct Case {
        const char* name;
        // The captions another edit leaves while the entry on B (row 1) is open.
        std::vector<Caption> meanwhile;
        std::vector<std::string> after;
    };
    const Caption a{Time{5}, Time{7}, "A", std::nullopt};
    const Caption b{Time{10}, Time{12}, "B", "Ana"};
    const Caption c{Time{1}, Time{2}, "C", std::nullopt};
    const std::vector<Case> cases{
        {"nothing moved", {a, b}, {"A", "edited"}},
        {"a cue inserted before it", {c, a, b}, {"C", "A", "edited"}},
        {"its row holds an equal cue", {a, b, b}, {"A", "edited", "B"}},
        {"moved: the first equal cue", {c, a, b, b}, {"C", "A", "edited", "B"}},
        {"the cue is gone", {c, a}, {"C", "A"}},
        {"an empty text is kept", {a, b}, {"A", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWindow f(two_cues());
        open_entry(f, 1);
        replace_captions(f, c.meanwhile);
        const std::size_t steps = f.steps();
        type_and_enter(f, c.after == std::vector<std::string>{"A", ""} ? "" : "edited");
        EXPECT_FALSE(f.editor().caption_entry);
        EXPECT_EQ(texts(f), c.after);
        const bool changed = std::ranges::find(c.after, "edited") != c.after.end() ||
                             std::ranges::find(c.after, "") != c.after.end();
        EXPECT_EQ(f.steps(), steps + (changed ? 1 : 0));
        for (const auto& cue : *f.sequence().captions)
            if (cue->text == "edited") {
                EXPECT_EQ(cue->speaker, "Ana") << "times and speaker stay";
            }
    }
}

TEST(EditorCaptions, LosingTheFocusAppliesTheText) {
    CommandWindow f(two_cues());
    open_entry(f, 0);
    const auto input = f.editor().caption_entry->input;
    f.w.app().update(input, [&](platform::kit::TextInputState& state, auto& cx) {
        state.set_text("typed", cx);
    });
    f.run([](EditorCx& cx) { cx.window.focus(cx.editor.root_focus); });
    f.w.window->settle();
    EXPECT_FALSE(f.editor().caption_entry);
    EXPECT_EQ(texts(f), (std::vector<std::string>{"typed", "B"}));
}

TEST(EditorCaptions, TheBoxSwitchWritesTheCaptionLook) {
    CommandWindow f(two_cues());
    f.run([](EditorCx& cx) { on_caption_box_toggle(cx, false); });
    EXPECT_FALSE(document::read_caption_style(f.sequence()).boxed);
    EXPECT_EQ(document::history::label_text(f.tab().edits.history.steps().back().label),
              "Caption look");
    f.run([](EditorCx& cx) { on_caption_box_toggle(cx, true); });
    EXPECT_TRUE(document::read_caption_style(f.sequence()).boxed);
    EXPECT_FALSE(f.sequence().extras.contains("caption_style")) << "the default look";
}

}  // namespace
}  // namespace vantor_app::editor
