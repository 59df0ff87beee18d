// The panels' actions dispatched in the editor window: each kind reaches the command its
// control stands for.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/caption_style.hpp"
#include "document/title_spec.hpp"
#include "document/transcript.hpp"
#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/title_add.hpp"
#include "vantor_app/editor/state/caption_entry.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
namespace edits = vantor_edits;
using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

constexpr std::uint64_t other_sequence = 50;

// Clips 10 (0 to 5 s) and 11 (5 to 10 s) on V1, a marker at 3 s, the cues A and B, the words
// w0 (0 to 0.5 s) and w1 (1 to 1.5 s), the bin 7 and a second sequence.
document::Project panel_project() {
    // Clips 10 and 11 meet at 5 s, which gives the transition case a cut to work on.
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(2, 11, Time{5}, Time{5});
    b.marker(Time{3}, "Here");
    b.sequence().captions = document::captions_to_shared_list(
        {{Time{5}, Time{7}, "A", std::nullopt}, {Time{10}, Time{12}, "B", std::nullopt}});
    document::Transcript transcript;
    transcript.words = {{0, 0.5, "w0"}, {1, 1.5, "w1"}};
    // The words are written into the sequence itself, where the transcript commands of the later
    // cases find them.
    document::write_transcript(transcript, b.sequence());
    b.add_sequence(other_sequence, "Second", 60);
    document::Project project = b.build();
    // The bin is added to the built project, since bins belong to the project and not to a
    // sequence.
    project.bins.push_back({7, "Shots", {}});
    return project;
}

std::uint64_t first_marker(CommandWindow& f) {
    // The builder picks the marker's id, so it is read back from the sequence. There must be at
    // least one marker: front on an empty list is not defined.
    return f.sequence().markers->front()->id;
}

// Searches the video tracks, then the audio tracks, of the sequence in view. The reference points
// into the project's data, so use it before running another command. An unknown id throws, which
// ends the case with a message in place of a null pointer.
const document::ClipBody& clip_of(CommandWindow& f, std::uint64_t id) {
    for (const auto* list : {&f.sequence().video_tracks, &f.sequence().audio_tracks})
        for (const auto& track : **list)
            for (const document::ClipRef clip : track->clips)
                if (clip->id == id) return *clip;
    throw std::logic_error("no clip " + std::to_string(id));
}

// Counts over all video and audio tracks, so a case can tell that something was added without
// knowing which track took it. The project starts with 2.
std::size_t clip_count(CommandWindow& f) {
    std::size_t count = 0;
    for (const auto* list : {&f.sequence().video_tracks, &f.sequence().audio_tracks})
        for (const auto& track : **list) count += track->clips.size();
    return count;
}

TEST(PanelActions, DispatchedInTheWindowEachRunsItsCommand) {
    // The three steps run in order: before prepares the window and may be null, action builds what
    // is dispatched, and check looks at the result. The action is built from the window because
    // some need an id that exists only there, such as the marker's or that of a title added by
    // before.
    struct Case {
        const char* name;
        std::function<void(CommandWindow&)> before;
        std::function<std::unique_ptr<pui::Action>(CommandWindow&)> action;
        std::function<void(CommandWindow&)> check;
    };
    // Wraps an action whose values are known in advance. The lambda keeps its own copy and boxes a
    // fresh clone at each call, so the table can hold actions of different types behind one
    // signature.
    const auto of = [](auto action) {
        return [action](CommandWindow&) -> std::unique_ptr<pui::Action> {
            return action.boxed_clone();
        };
    };
    // Media 100 is the item the timeline clips use, which is why removing it is refused. Picking
    // filter segment 1 is expected to store kind 0, so the two numbers are not the same index.
    // Deleting track 4 takes the three video tracks down to 2. The captions cases first turn the
    // captions on, so that ending up off proves a change.
    const std::vector<Case> cases{
        {"a folder row shows its bin", nullptr, of(edits::ShowBin(7)),
         [](CommandWindow& f) { EXPECT_EQ(f.tab().open_bin, 7u); }},
        {"All shows every item",
         [](CommandWindow& f) { f.run([](EditorCx& cx) { cx.editor.active_document()->open_bin = 7; }); },
         of(edits::ShowBin()), [](CommandWindow& f) { EXPECT_FALSE(f.tab().open_bin); }},
        {"the kind filter's video segment", nullptr, of(edits::PickMediaFilter(1)),
         [](CommandWindow& f) { EXPECT_EQ(f.editor().media_kind_filter, 0); }},
        {"a tile looked at shows in the source monitor", nullptr,
         of(edits::UseMedia(100, edits::MediaUse::look_at)),
         [](CommandWindow& f) {
             // Stops the case if no source is open, since the next line reads through the
             // optional.
             ASSERT_TRUE(f.tab().source);
             EXPECT_EQ(f.tab().source->media, 100u);
             EXPECT_TRUE(f.tab().source_shown);
         }},
        {"an item added to the end", nullptr, of(edits::UseMedia(100, edits::MediaUse::append)),
         [](CommandWindow& f) { EXPECT_GT(clip_count(f), 2u); }},
        {"an item put at the playhead", nullptr,
         of(edits::UseMedia(100, edits::MediaUse::put_at_playhead)),
         [](CommandWindow& f) { EXPECT_EQ(f.steps(), 1u); }},
        {"an item without a known file shown in its folder", nullptr,
         of(edits::UseMedia(100, edits::MediaUse::reveal)),
         [](CommandWindow& f) { EXPECT_TRUE(f.toast()); }},
        {"a used item is not removed", nullptr, of(edits::UseMedia(100, edits::MediaUse::remove)),
         [](CommandWindow& f) {
             // The text is checked in full, because a toast about something else would also mean
             // that nothing was removed.
             EXPECT_EQ(f.toast(), "This file is used in the timeline. Delete its clips first.");
         }},
        {"a left tab", nullptr, of(edits::PickLeftTab(2)),
         [](CommandWindow& f) { EXPECT_EQ(f.editor().left_panel_tab, 2); }},
        {"a title card", nullptr, of(edits::AddTitle("headline")),
         [](CommandWindow& f) {
             // The new title is found through the selection, so there must be exactly one selected
             // clip before it is indexed.
             ASSERT_EQ(f.selected().size(), 1u);
             EXPECT_TRUE(std::holds_alternative<document::TitleSource>(
                 clip_of(f, f.selected()[0]).source));
         }},
        {"a generated item", nullptr, of(edits::AddGeneratedClip("adjustment")),
         [](CommandWindow& f) {
             EXPECT_EQ(f.steps(), 1u);
             EXPECT_EQ(f.selected().size(), 1u);
         }},
        {"a transition at the cut by the playhead", [](CommandWindow& f) { f.at(Time{5}); },
         of(edits::AddTransition(document::TransitionKind{})),
         [](CommandWindow& f) { EXPECT_EQ(f.steps(), 1u); }},
        {"a history row",
         [](CommandWindow& f) {
             // Makes one undo step, so there is something to go back from. Row 0 stands for the
             // state before it, and the count is then 0.
             f.run([](EditorCx& cx) { add_title(cx, "headline"); });
             ASSERT_EQ(f.steps(), 1u);
         },
         of(edits::PickHistoryStep(0)), [](CommandWindow& f) { EXPECT_EQ(f.steps(), 0u); }},
        {"a marker row", nullptr,
         [](CommandWindow& f) { return edits::PickMarker(first_marker(f)).boxed_clone(); },
         [](CommandWindow& f) {
             // A marker row does two things: it moves the playhead to the marker's 3 s and selects
             // the marker.
             EXPECT_EQ(f.tab().playhead, Time{3});
             EXPECT_EQ(f.tab().edits.selection.marker, first_marker(f));
         }},
        {"a marker's delete button", nullptr,
         [](CommandWindow& f) { return edits::DeleteMarker(first_marker(f)).boxed_clone(); },
         [](CommandWindow& f) { EXPECT_TRUE(f.sequence().markers->empty()); }},
        {"a source-patch tag", nullptr, of(edits::PickSourcePatch(3)),
         [](CommandWindow& f) { EXPECT_EQ(f.tab().target_video_track, 3u); }},
        {"a track menu's delete entry", nullptr, of(edits::DeleteTrack(4)),
         [](CommandWindow& f) { EXPECT_EQ(f.sequence().video_tracks->size(), 2u); }},
        {"a sequence menu entry", nullptr, of(edits::ShowSequence(other_sequence)),
         [](CommandWindow& f) { EXPECT_EQ(f.tab().project().active, other_sequence); }},
        {"a blend menu entry", nullptr, of(edits::SetBlendMode(10, document::ClipBlend::Screen)),
         [](CommandWindow& f) { EXPECT_EQ(clip_of(f, 10).blend, document::ClipBlend::Screen); }},
        {"a title font menu entry",
         [](CommandWindow& f) { f.run([](EditorCx& cx) { add_title(cx, "headline"); }); },
         [](CommandWindow& f) { return edits::PickTitleFont(f.selected()[0], "Georgia").boxed_clone(); },
         [](CommandWindow& f) {
             // The font is not a plain member of the source; it is read out of the title's fields.
             // std::get throws if the selected clip is not a title.
             const auto& title = std::get<document::TitleSource>(clip_of(f, f.selected()[0]).source);
             EXPECT_EQ(document::read_title_spec(title.fields).font, "Georgia");
         }},
        {"the captions row's eye",
         [](CommandWindow& f) { f.run([](EditorCx& cx) { cx.editor.captions_shown = true; }); },
         of(edits::ToggleCaptionsShown{}),
         [](CommandWindow& f) { EXPECT_FALSE(f.editor().captions_shown); }},
        {"the captions panel's switch",
         [](CommandWindow& f) { f.run([](EditorCx& cx) { cx.editor.captions_shown = true; }); },
         of(edits::SetCaptionsShown(false)),
         [](CommandWindow& f) { EXPECT_FALSE(f.editor().captions_shown); }},
        {"the caption box switch", nullptr, of(edits::SetCaptionBox(true)),
         [](CommandWindow& f) { EXPECT_TRUE(document::read_caption_style(f.sequence()).boxed); }},
        {"the caption size slider", nullptr, of(edits::SetCaptionSize(8)),
         [](CommandWindow& f) { EXPECT_EQ(document::read_caption_style(f.sequence()).size, 8); }},
        {"a cue's delete button", nullptr, of(edits::DeleteCaption(0)),
         [](CommandWindow& f) {
             // The size is checked first, so index 0 exists. With A gone, B moves from row 1 to
             // row 0.
             ASSERT_EQ(f.sequence().captions->size(), 1u);
             EXPECT_EQ((*f.sequence().captions)[0]->text, "B");
         }},
        {"a double click on a cue's text", nullptr,
         of(edits::PickCaptionText(1, "B", Time{10}, true)),
         [](CommandWindow& f) {
             // The action carries the cue's row, its text, its start and whether it was a double
             // click. The playhead goes to the start, 10 s, and the text entry opens on the same
             // row.
             EXPECT_EQ(f.tab().playhead, Time{10});
             ASSERT_TRUE(f.editor().caption_entry);
             EXPECT_EQ(f.editor().caption_entry->row, 1u);
         }},
        {"the words cut",
         [](CommandWindow& f) {
             // The cut action carries no range of its own; it works on the selection in the editor
             // state. First and last are both 0, which selects the single word w0.
             f.run([](EditorCx& cx) { cx.editor.transcript_word_selection = {{0, 0}}; });
         },
         of(edits::CutSelectedWords{}), [](CommandWindow& f) { EXPECT_EQ(f.steps(), 1u); }},
        {"the captions made from the transcript", nullptr, of(edits::CaptionsFromTranscript{}),
         [](CommandWindow& f) {
             EXPECT_EQ(f.steps(), 1u);
             // The cues made from the words take the place of the earlier ones, so the first is no
             // longer A. One undo step covers the replacement.
             EXPECT_NE((*f.sequence().captions)[0]->text, "A");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window and project, so no edit, selection or toast carries over
        // to the next.
        CommandWindow f(panel_project());
        // An empty std::function throws when called, so the cases with nullptr must be skipped
        // here.
        if (c.before) c.before(f);
        // A toast raised by before would otherwise pass for one raised by the action.
        f.dismiss_toast();
        // Settling first lets the window take in what before changed, so the action meets the
        // state a user would see.
        f.w.window->settle();
        // The action is built only now, after before has run. The title font case depends on this:
        // it reads the id of the title just added from the selection.
        f.w.window->window().dispatch_action(*c.action(f));
        // The checks read the state only once the window has settled after the dispatch.
        f.w.window->settle();
        c.check(f);
    }
}

}  // namespace
}  // namespace vantor_app::editor
