// The selected clip, the shared panel search input and the inspector placeholder.

#include <gtest/gtest.h>

#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/commands/clip_inspector_commands.hpp"
#include "vantor_app/editor/state/selected_clip.hpp"
#include "vantor_app/editor/views/panels/panel_search.hpp"
#include "vantor_app/editor/views/panels/placeholder.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::EditorWindow;

// Sequence 1 in view: clip 10 on V1 from 1/3 s for 2 s, clip 20 on A1 from 4 s for 1 s; a
// second sequence 2 holds clip 30.
document::Project two_sequences() {
    ProjectBuilder b;
    // The start at 1/3 s has no exact decimal form, so times inside this clip show whether the
    // arithmetic stays in fractions.
    b.add(2, 10, {1, 3}, {2, 1});
    b.add(5, 20, {4, 1}, {1, 1});
    document::Project project = b.build();
    document::Sequence other = document::Sequence::create(2, "Other", {1920, 1080, {30, 1}});
    document::Track v = document::Track::create(40, document::TrackKind::Video, "V1");
    // The clip goes in while the track is still a plain local value; afterwards the track is moved
    // into the shared list. EXPECT is used because an ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(
        v.insert_clip(document::Clip::create(30, document::MediaSource{100}, {0, 1}, {5, 1}))
            .has_value());
    other.video_tracks = document::share_list<document::Track>({document::share(std::move(v))});
    // Only the list of sequences grows. The project's active id is left as built, so sequence 1
    // stays in view and clip 30 is out of it.
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(other)));
    return project;
}

// Writes the selection and the playhead straight into the tab instead of going through a command,
// so a test can select ids that no command would offer, such as 99.
void select(EditorWindow& w, std::vector<std::uint64_t> clips, Time playhead) {
    w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.edits.selection.clips = std::move(clips);
        tab.playhead = playhead;
    });
}

// a - b as "n/d" by Python's fractions.
std::string python_difference(Time a, Time b) {
    // For 1/1 and 1/3 the script computes F(1, 1) - F(1, 3) and prints 2/3, an answer worked out
    // apart from the program's own time arithmetic.
    const std::string script = "from fractions import Fraction as F; d = F(" +
                               std::to_string(a.num) + ", " + std::to_string(a.den) + ") - F(" +
                               std::to_string(b.num) + ", " + std::to_string(b.den) +
                               "); print(f'{d.numerator}/{d.denominator}')";
    return testing::python_line(script);
}

// The first id in the selection alone decides. If it is not in the sequence in view there is no
// selected clip, even when a later id would fit, as with 30 and then 10.
TEST(SelectedClip, FirstSelectedClipOfTheSequenceInView) {
    EditorWindow w;
    EXPECT_FALSE(selected_clip(w.editor()));  // no tab
    w.open(two_sequences());
    // The time in the clip is the playhead minus the clip's start, held between 0 and the
    // duration. For clip 10, 1 s gives 1 - 1/3 = 2/3; 0 s gives 0; 10 s gives the full 2 s. For
    // clip 20, 9/2 - 4 gives 1/2.
    const struct {
        std::vector<std::uint64_t> clips;
        Time playhead;
        std::optional<std::uint64_t> id;
        bool audio;
        Time into;
    } cases[] = {
        {{}, {1, 1}, std::nullopt, false, {}},       {{10}, {1, 1}, 10, false, {2, 3}},
        {{10}, {0, 1}, 10, false, {0, 1}},            // before the start
        {{10}, {10, 1}, 10, false, {2, 1}},           // after the end: the duration
        {{10, 20}, {1, 1}, 10, false, {2, 3}},        // only the first counts
        {{20, 10}, {9, 2}, 20, true, {1, 2}},         // an audio clip
        {{30, 10}, {1, 1}, std::nullopt, false, {}},  // another sequence's clip
        {{99, 10}, {1, 1}, std::nullopt, false, {}},  // a clip that does not exist
    };
    for (const auto& c : cases) {
        select(w, c.clips, c.playhead);
        const std::optional<SelectedClip> got = selected_clip(w.editor());
        ASSERT_EQ(got.has_value(), c.id.has_value()) << c.clips.size();
        // The ASSERT above has matched both sides, so past this line the expected id is known to
        // hold a value too.
        if (!got) continue;
        EXPECT_EQ(got->clip->id, *c.id);
        EXPECT_EQ(got->on_audio_track, c.audio);
        EXPECT_EQ(got->time_in_clip, c.into);
    }
    // The loop ended on a case without a clip, so clip 10 has to be selected again before the
    // result is dereferenced.
    select(w, {10}, {1, 1});
    const Time into = selected_clip(w.editor())->time_in_clip;
    EXPECT_EQ(std::to_string(into.num) + "/" + std::to_string(into.den),
              python_difference({1, 1}, {1, 3}));
}

TEST(SelectedClip, NoneWhenTheActiveIdNamesNoSequence) {
    EditorWindow w;
    document::Project project = two_sequences();
    // No sequence has the id 77. Clip 10 still exists in sequence 1, so this shows that the lookup
    // does not fall back to the first sequence.
    project.active = 77;
    w.open(std::move(project));
    select(w, {10}, {1, 1});
    EXPECT_FALSE(selected_clip(w.editor()));
}

// An edit puts a new version of the clip into the document and leaves the old one as it was. Code
// that keeps a SelectedClip across an edit goes on seeing the old values, here 100 instead of 150,
// and has to call selected_clip again for the new ones.
TEST(SelectedClip, TheHeldClipStaysAsItWasTaken) {
    EditorWindow w;
    w.open(two_sequences());
    select(w, {10}, {1, 1});
    const std::optional<SelectedClip> taken = selected_clip(w.editor());
    ASSERT_TRUE(taken);
    w.run([&](EditorCx& cx) { apply_clip_param(cx, 10, ClipParam::Zoom, {0, 1}, 150); });
    EXPECT_EQ(taken->clip->transform->scale.number_at({0, 1}), 100);
    EXPECT_EQ(selected_clip(w.editor())->clip->transform->scale.number_at({0, 1}), 150);
    EXPECT_EQ(taken->clip->start, (Time{1, 3}));
}

// The input is made on the first call and kept in the editor; later calls return the same entity.
// A second input would split the search text between the panels.
TEST(PanelSearch, OneInputWhoseChangesDrawTheEditorAgain) {
    EditorWindow w;
    std::optional<platform::ui::Entity<platform::kit::TextInputState>> first, second;
    std::size_t subscriptions = 0;
    w.run([&](EditorCx& cx) {
        // Counted before the first call, so the difference of one below shows that the second call
        // did not subscribe again.
        subscriptions = cx.editor.subscriptions.size();
        first = panel_search_input(cx);
        second = panel_search_input(cx);
    });
    EXPECT_EQ(first->entity_id(), second->entity_id());
    EXPECT_EQ(w.editor().subscriptions.size(), subscriptions + 1);
    EXPECT_EQ(w.editor().panel_search->entity_id(), first->entity_id());

    int notified = 0;
    auto observer = w.app().observe(*w.global().editor.upgrade(),
                                    [&](platform::ui::Entity<Editor>, platform::ui::App&) {
                                        ++notified;
                                        return true;
                                    });
    // The text goes in through the input's own edit, as typing does. Nothing here notifies the
    // editor directly, so a count above zero can come only from the subscription.
    w.app().update(*first, [](platform::kit::TextInputState& input,
                              platform::ui::Context<platform::kit::TextInputState>& cx) {
        input.edit([](platform::kit::TextEditModel& m) { return m.type("clip"); }, cx);
    });
    w.test.run_until_parked();
    // At least one, since the test does not depend on how many notices a single edit causes.
    EXPECT_GE(notified, 1);
    // Typed through the first handle and read through the second: both stand for one state.
    EXPECT_EQ(w.app().read(*second).text(), "clip");
}

TEST(InspectorPlaceholder, EveryPageShowsNoClipWithItsOwnTexts) {
    for (const Placeholder* p :
         {&colour_placeholder, &markers_placeholder, &effects_placeholder, &clip_placeholder}) {
        // A new window for each placeholder, so "no-clip" cannot be left over from the one drawn
        // before.
        EditorWindow w(shell::RecentFiles{}, true);
        testing::PanelProbe probe(
            w, [&](EditorCx& cx) { return render_inspector_placeholder(cx.window, cx.app(), *p); });
        EXPECT_TRUE(probe.has("no-clip")) << p->icon;
    }
    // The wording is compared exactly, one text for each page, so a change to these app texts has
    // to be made here as well.
    EXPECT_EQ(ui::app_texts(colour_placeholder.title), "Select a video clip");
    EXPECT_EQ(ui::app_texts(markers_placeholder.body), "Press M at the playhead to mark a moment.");
    EXPECT_EQ(ui::app_texts(effects_placeholder.body),
              "Select a clip to see and change its effects, or a transition to change it.");
    EXPECT_EQ(ui::app_texts(clip_placeholder.body),
              "Click a clip in the timeline to change its size, look, speed and sound.");
}

}  // namespace
}  // namespace vantor_app::editor::panels
