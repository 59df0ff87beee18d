// Transitions on the editor: which cut the default transition takes, its length from the
// preferences, the kinds of track it looks on, the direction picker, and the catalogue.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/edit/transitions.hpp"
#include "editor_commands_fixture.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/testing/catalog_check.hpp"
#include "vantor_app/editor/commands/transitions.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

const std::string kNoCut = "There is no cut near the playhead.";

// The transitions of a track: kind, cut and length.
std::vector<std::tuple<document::TransitionType, Time, Time>> transitions(CommandWindow& f,
                                                                          std::uint64_t track) {
    std::vector<std::tuple<document::TransitionType, Time, Time>> out;
    // Values are copied out without ids, which the tests cannot know beforehand.
    for (const auto& t : *f.track(track).transitions)
        out.emplace_back(t->kind.type, t->at, t->duration);
    return out;
}

TEST(EditorTransitions, TheDefaultTransitionTakesTheNearestCutWithinTwoSeconds) {
    struct Case {
        const char* name;
        Time playhead;
        std::vector<std::uint64_t> selected;
        std::optional<std::uint64_t> video_target;
        // Clips on V2 (6 to 9 s) and V3 (20 to 23 s) besides V1's (0 to 5 and 5 to 10 s).
        bool other_tracks;
        // The track and cut that get the transition; none for the toast.
        std::optional<std::pair<std::uint64_t, Time>> cut;
    };
    // V1 is track 2, V2 track 3 and V3 track 4. Playhead 7 is 2 s from the cut at 5, so the limit
    // is inclusive; 12.5 is 2.5 s past the last edge, 10. With clip 20 selected, its free edge at
    // 6 wins although V1's cut lies right at the playhead, so the track is chosen before the
    // distance. Clip 30 starts 15 s away, so the search goes on to V1.
    const std::vector<Case> cases{
        {"1.5 s after the cut", Time{13, 2}, {}, {}, false, {{2, Time{5}}}},
        {"exactly 2 s away", Time{7}, {}, {}, false, {{2, Time{5}}}},
        {"2.5 s from every edge", Time{25, 2}, {}, {}, false, {}},
        {"a selected V2 clip beats a nearer V1 cut", Time{5}, {20}, {}, true, {{3, Time{6}}}},
        {"the target is searched first", Time{5}, {}, 3, true, {{3, Time{6}}}},
        {"a selected track without a cut near gives way", Time{5}, {30}, {}, true, {{2, Time{5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{5});
        b.add(2, 11, Time{5}, Time{5});
        if (c.other_tracks) {
            b.add(3, 20, Time{6}, Time{3});
            b.add(4, 30, Time{20}, Time{3});
        }
        CommandWindow f(b);
        f.run([&](EditorCx& cx) {
            cx.editor.active_document()->target_video_track = c.video_target;
            cx.editor.active_document()->playhead = c.playhead;
        });
        f.select_clips(c.selected);
        f.command(on_default_transition);
        if (!c.cut) {
            EXPECT_EQ(f.toast(), kNoCut);
            EXPECT_EQ(f.steps(), 0u);
            continue;
        }
        // The length check guards against a second transition at the clip's other edge.
        const auto& list = *f.track(c.cut->first).transitions;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->at, c.cut->second);
        // The new transition replaces the clip selection set above, so commands that follow act on
        // it.
        EXPECT_EQ(f.tab().edits.selection,
                  (document::history::Selection{list[0]->id, std::nullopt, {}}));
    }
}

TEST(EditorTransitions, TheLengthComesFromThePreferenceInWholeMilliseconds) {
    struct Case {
        double seconds;
        std::string length;
    };
    // Seconds are rounded to whole milliseconds: 33.3 becomes 33, and 1234.5 becomes 1235, which
    // is 247/200 s. A result of zero, as from 0.4 ms, would be a transition without length, so it
    // falls back to 1 s, as do negative values and NaN.
    const std::vector<Case> cases{
        {0.0333, "F(33, 1000)"},
        {0.5, "F(1, 2)"},
        {1.0, "1"},
        {0.0004, "1"},
        {0.0, "1"},
        {-1.0, "1"},
        {std::nan(""), "1"},
        {1.2345, "F(247, 200)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(testing::fraction_text(default_transition_length(c.seconds)),
                  testing::python_fraction(c.length));
    }

    // 0.5 s asks for half a second; the touching clips allow it.
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(2, 11, Time{5}, Time{5});
    CommandWindow f(b);
    // Both preferences are changed after the window exists, so the command has to read them when
    // it runs. Number 3 stands for Wipe.
    shell::change_app_preferences(f.w.app(), [](shell::Preferences& p) {
        p.transition_seconds = 0.5;
        p.transition = 3;
    });
    f.at(Time{5});
    f.command(on_default_transition);
    EXPECT_EQ(transitions(f, 2),
              (std::vector{std::tuple(document::TransitionType::Wipe, Time{5}, Time{1, 2})}));
}

TEST(EditorTransitions, SoundAndPictureTransitionsLookOnTheirOwnTracks) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(2, 11, Time{5}, Time{5});
    b.add(5, 50, Time{0}, Time{4});
    b.add(5, 51, Time{4}, Time{5});
    CommandWindow f(b);
    // 4.5 is half a second from the sound cut at 4 and from the picture cut at 5, so distance
    // cannot settle it; the kind of command has to.
    f.at(Time{9, 2});
    f.command(on_default_audio_transition);
    EXPECT_EQ(transitions(f, 5),
              (std::vector{std::tuple(document::TransitionType::CrossFade, Time{4}, Time{1})}));
    // Checked before the picture command runs, while a transition here could only have come from
    // the sound command.
    EXPECT_TRUE(f.track(2).transitions->empty());
    f.command(on_default_transition);
    EXPECT_EQ(transitions(f, 2),
              (std::vector{std::tuple(document::TransitionType::CrossDissolve, Time{5}, Time{1})}));

    // A second one on the same cut replaces the first.
    shell::change_app_preferences(f.w.app(), [](shell::Preferences& p) { p.transition = 1; });
    f.command(on_default_transition);
    // One entry in the list shows that the old transition is gone and not stacked under the new
    // one.
    EXPECT_EQ(transitions(f, 2),
              (std::vector{std::tuple(document::TransitionType::DipToBlack, Time{5}, Time{1})}));
    // The replacement is a new choice for the selection too, which must not keep pointing at the
    // transition it replaced.
    EXPECT_EQ(f.tab().edits.selection.transition, f.track(2).transitions->front()->id);
}

TEST(EditorTransitions, TheDirectionIsAPlainNumberOnTheTransition) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5});
    b.add(2, 11, Time{5}, Time{5});
    CommandWindow f(b);
    f.at(Time{5});
    f.command(on_default_transition);
    const std::uint64_t id = f.track(2).transitions->front()->id;
    f.run([&](EditorCx& cx) { on_transition_direction_pick(cx, id, 2); });
    const document::ParamMap& params = f.track(2).transitions->front()->params;
    ASSERT_EQ(params.count("direction"), 1u);
    EXPECT_EQ(params.at("direction"), document::Param::number(2));
    // Counted after the first pick, so that picking 2 again can be seen to add nothing to the undo
    // history.
    const std::size_t steps = f.steps();
    f.run([&](EditorCx& cx) { on_transition_direction_pick(cx, id, 2); });
    EXPECT_EQ(f.steps(), steps) << "the same direction again changes nothing";
    // No transition has this id. The pick has to end in a toast, as can happen when the transition
    // is deleted while its picker is open.
    f.run([&](EditorCx& cx) { on_transition_direction_pick(cx, id + 99, 1); });
    EXPECT_EQ(f.toast(), "There is nothing to change.");

    document::Project project = f.tab().project();
    // Sequences and tracks are shared between copies of a project, so `make_mut` is applied at
    // each level on the way down before the lock is written.
    document::Sequence& sequence =
        document::make_mut(document::make_mut(project.timeline.sequences)[0]);
    document::make_mut(document::make_mut(sequence.video_tracks)[0]).locked = true;
    // The project is opened already locked and with direction 2 on its transition, so the refused
    // pick of 3 can be told from the stored value.
    CommandWindow on_locked(std::move(project));
    const std::size_t before = on_locked.steps();
    on_locked.run([&](EditorCx& cx) { on_transition_direction_pick(cx, id, 3); });
    EXPECT_EQ(on_locked.steps(), before) << "a transition on a locked track keeps its direction";
    EXPECT_EQ(on_locked.track(2).transitions->front()->params.at("direction"),
              document::Param::number(2));
    // The expected text is taken from the edit error itself, so this checks which refusal was
    // given and not its wording.
    EXPECT_EQ(on_locked.toast(),
              std::string(document::edit::edit_error_message(document::edit::EditError::Locked)));
}

TEST(EditorTransitions, TheCatalogueNamesEveryKindAndAnOpenKindReadsAsTheCrossfade) {
    const auto catalogue = document::edit::transition_catalogue();
    ASSERT_EQ(catalogue.size(), 9u);
    EXPECT_EQ(catalogue.front().type, document::TransitionType::CrossDissolve);
    EXPECT_EQ(catalogue.back().type, document::TransitionType::CrossFade);
    // `Other` has no entry of its own to show, so its label must still give a readable name.
    EXPECT_EQ(ui::app_texts(document::edit::transition_label(document::TransitionType::Other)),
              "Crossfade");
    EXPECT_EQ(ui::app_texts(document::edit::transition_label(document::TransitionType::Iris)),
              "Circle");
    // The index pins the order of the entries as well as the name.
    EXPECT_EQ(catalogue[7].conventional_name, "Cross Zoom");
    for (const auto& entry : catalogue) {
        // The label is looked up by type and the name is read from the entry; a mismatch would
        // show one transition under two names.
        EXPECT_EQ(document::edit::transition_label(entry.type), entry.name);
        EXPECT_FALSE(ui::app_texts(entry.description).empty());
    }
    EXPECT_TRUE(ui::testing::catalog_is_complete(ui::app_texts.data()));
}

}  // namespace
}  // namespace vantor_app::editor
