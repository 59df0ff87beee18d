/*
 * Exercises edits that add or remove one small record: markers, transitions, effects, keys and
 * generated clips. Apart from the key switch, which works on a bare Param, they go through a
 * project and act on the sequence in view, so a project viewing an unknown sequence is refused
 * with Nothing. New records draw identifiers from one counter in the project, and the first one
 * drawn in these fixtures is 21. Later checks rely on that numbering, so adding a step to a test
 * shifts the ids after it.
 */
#include <gtest/gtest.h>

#include "document/edit/effects.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/markers.hpp"
#include "document/edit/transitions.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// Lists the names in stored order without sorting, so the tests see where each marker was
// inserted.
std::vector<std::string> marker_names(const Project& p) {
    std::vector<std::string> out;
    for (const auto& m : *only_sequence(p).markers) out.push_back(m->name);
    return out;
}

TEST(EditMarkers, NewMarkersGoAfterEqualTimesAndNeedNoClips) {
    Project p = project_with(four_tracks());
    EXPECT_EQ(add_marker(p, sec(2), "a"), 21u);
    EXPECT_EQ(marker_names(p), std::vector<std::string>{"a"});
    ASSERT_TRUE(add_marker(p, sec(2), "b"));
    ASSERT_TRUE(add_marker(p, sec(1), "first"));
    ASSERT_TRUE(add_marker(p, sec(2), "c"));
    // A marker goes after those at the same time, so "a", "b" and "c" at 2 s keep the order they
    // were added in, while the one at 1 s goes in front. Their ids follow the order of adding
    // instead: 21, 22, 24, and 23 for "first".
    EXPECT_EQ(marker_names(p), (std::vector<std::string>{"first", "a", "b", "c"}));

    EXPECT_TRUE(remove_markers(p, 21));
    EXPECT_EQ(marker_names(p), (std::vector<std::string>{"first", "b", "c"}));
    EXPECT_EQ(remove_markers(p, 21).error(), EditError::Nothing);
    EXPECT_EQ(add_marker(viewing(p, 9), sec(0), "x").error(), EditError::Nothing);
    // viewing changes p itself, so the project still looks at sequence 9 here. Marker 22 ("b") was
    // not removed; it is out of reach.
    EXPECT_EQ(remove_markers(p, 22).error(), EditError::Nothing);
}

// V1: 1 at 0-3, 2 at 3-3.5, 3 at 5-6; V2: 4 at 3-4.
Project cuts() {
    // V1 offers a cut between touching clips of unequal length, a first start, a last end and a
    // start after a gap. V2's clip starts at V1's cut, which shows whether tracks are kept apart.
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(3));
    add_clip(s, 2, 2, sec(3), sec(1, 2));
    add_clip(s, 2, 3, sec(5), sec(1));
    add_clip(s, 3, 4, sec(3), sec(1));
    return project_with(s);
}

TEST(EditTransitions, LengthAndAlignmentFollowTheClipsAtTheCut) {
    struct Case {
        const char* what;
        TrackId track;
        Time at;
        Time requested;
        // Holds either the expected length and alignment or the expected error.
        std::expected<std::pair<Time, TransitionAlignment>, EditError> result;
    };
    using enum TransitionAlignment;
    // Between two touching clips the limit is the shorter one, min(3, 1/2) = 1/2, and the
    // transition is centred. Where only one clip meets the time, its own length is the limit and
    // the transition lies wholly inside it. The time must match a clip's start or end exactly: one
    // frame off is already NoEditNear.
    const std::vector<Case> cases = {
        {"between 3 s and 0.5 s clips", 2, sec(3), sec(1), std::pair{sec(1, 2), Center}},
        {"a short request stays", 2, sec(3), sec(1, 4), std::pair{sec(1, 4), Center}},
        {"first clip's start", 2, sec(0), sec(5), std::pair{sec(3), StartAtCut}},
        {"last clip's end", 2, sec(6), sec(2), std::pair{sec(1), EndAtCut}},
        {"a clip after a gap", 2, sec(5), sec(2), std::pair{sec(1), StartAtCut}},
        {"one frame off a cut", 2, sec(3) + sec(1, 30), sec(1),
         std::unexpected(EditError::NoEditNear)},
        {"no such track", 9, sec(3), sec(1), std::unexpected(EditError::Nothing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = cuts();
        const auto id =
            add_transition(p, c.track, c.at, {TransitionType::DipToBlack, {}}, c.requested);
        ASSERT_EQ(id.has_value(), c.result.has_value());
        if (!id) {
            EXPECT_EQ(id.error(), c.result.error());
            continue;
        }
        EXPECT_EQ(*id, 21u);
        // cuts() has no transitions, so the last one on the track is the one just added.
        const Transition& t = *track(only_sequence(p), c.track).transitions->back();
        EXPECT_EQ(t.id, 21u);
        EXPECT_EQ(t.at, c.at);
        EXPECT_EQ(t.duration, c.result->first);
        EXPECT_EQ(t.alignment, c.result->second);
        EXPECT_EQ(t.kind.type, TransitionType::DipToBlack);
        EXPECT_TRUE(t.params.empty());
    }
}

TEST(EditTransitions, TheLengthLimitIsTheOneAnAddedTransitionGets) {
    struct Case {
        Time at;
        std::optional<Time> limit;
    };
    const std::vector<Case> cases = {
        {sec(3), sec(1, 2)},
        {sec(0), sec(3)},
        {sec(6), sec(1)},
        {sec(5), sec(1)},
        {sec(3) + sec(1, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.seconds());
        Project p = cuts();
        EXPECT_EQ(transition_length_limit(track(only_sequence(p), 2).clips, c.at), c.limit);
        if (!c.limit) continue;
        // A request of 60 s is longer than any clip in cuts(), so the stored length is the limit
        // itself and must agree with transition_length_limit.
        ASSERT_TRUE(add_transition(p, 2, c.at, {}, sec(60)));
        EXPECT_EQ(track(only_sequence(p), 2).transitions->back()->duration, *c.limit);
    }
}

TEST(EditTransitions, ANewTransitionReplacesTheOneAtTheSameCutOfItsTrackOnly) {
    Project p = cuts();
    ASSERT_TRUE(add_transition(p, 2, sec(3), {}, sec(1, 4)));
    ASSERT_TRUE(add_transition(p, 3, sec(3), {}, sec(1, 4)));
    ASSERT_TRUE(add_transition(p, 2, sec(0), {}, sec(1, 4)));
    // Ids 21, 22 and 23 went to the three calls above. The replacement at V1's cut draws 24 and
    // does not take over 21.
    ASSERT_EQ(add_transition(p, 2, sec(3), {}, sec(1, 8)), 24u);
    EXPECT_EQ(transition_times(only_sequence(p), 2), (std::vector<Time>{sec(0), sec(3)}));
    EXPECT_EQ(track(only_sequence(p), 2).transitions->back()->duration, sec(1, 8));
    EXPECT_EQ(transition_times(only_sequence(p), 3), std::vector<Time>{sec(3)});

    // Id 22 is V2's transition at 3 s. Removal needs no track, as the id alone finds it.
    EXPECT_TRUE(remove_transition(p, 22));
    EXPECT_TRUE(transition_times(only_sequence(p), 3).empty());
    EXPECT_EQ(remove_transition(p, 22).error(), EditError::Nothing);
    lock(only_sequence_mut(p), 2);
    EXPECT_EQ(remove_transition(p, 24).error(), EditError::Locked);
    EXPECT_EQ(add_transition(p, 2, sec(3), {}, sec(1)).error(), EditError::Locked);
}

TEST(EditEffects, EffectsGoToTheEndOfTheChainWithFreshIds) {
    Project p = cuts();
    // Shows that adding effects to p leaves an earlier copy of the project without them.
    const Project before = p;
    ParamMap params{{"amount", Param::number(3)}};
    EXPECT_EQ(add_effect_to_clips(p, 2, "blur.gaussian", params), 21u);
    EXPECT_EQ(add_effect_to_clips(p, 2, "glow", {}), 22u);
    const std::vector<Effect> effects = *clip(only_sequence(p), 2).effects;
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].kind, "blur.gaussian");
    EXPECT_EQ(effects[0].params, params);
    EXPECT_TRUE(effects[0].enabled);
    EXPECT_EQ(effects[1].id, 22u);
    EXPECT_TRUE(clip(only_sequence(before), 2).effects->empty());

    EXPECT_EQ(add_effect_to_clips(p, 99, "glow", {}).error(), EditError::Nothing);
    lock(only_sequence_mut(p), 2);
    EXPECT_EQ(add_effect_to_clips(p, 2, "glow", {}).error(), EditError::Locked);
}

TEST(EditEffects, TheAnimateSwitchClearsEveryKeyOrAddsOne) {
    Param p = Param::number(99);
    // The keys run 0, 20, 40 at 0, 2 and 4 s, which gives 10 at 1 s. While there are keys, the
    // plain value 99 is not used.
    for (int64_t s : {0, 2, 4}) {
        Keyframe key;
        key.time = sec(s);
        key.value = Value(double(s * 10));
        p.set_key(key);
    }
    // With keys present, the switch stores the value at the given time, 10, before clearing them,
    // so the parameter does not jump back to 99.
    toggle_keyframe(p, sec(1));
    EXPECT_TRUE(p.keys.empty());
    EXPECT_EQ(p.value, Value(10.0));

    // Without keys, the same call adds a single key at 3 s that holds the plain value.
    toggle_keyframe(p, sec(3));
    ASSERT_EQ(p.keys.size(), 1u);
    EXPECT_EQ(p.keys[0].time, sec(3));
    EXPECT_EQ(p.keys[0].value, Value(10.0));
    EXPECT_EQ(p.keys[0].interpolation, Interpolation::Linear);
    EXPECT_EQ(p.keys[0].ease_in, Ease{});
    EXPECT_EQ(p.keys[0].ease_out, Ease{});
}

TEST(EditGeneratorClips, AMatteOverwritesWhatLiesUnderIt) {
    Sequence s = four_tracks();
    add_clip(s, 3, 1, sec(0), sec(10));
    Project p = project_with(s);
    // The matte is 4 s long and covers 2-6 of a clip at 0-10. What remains is a head that keeps id
    // 1 and a tail at 6-10 under a fresh id.
    const auto id = add_generator_clip(p, 3, sec(2), 4, ColorSource{Rgba{1, 0, 0, 1}}, "Red");
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 21u);
    EXPECT_EQ(
        spans(only_sequence(p), 3),
        (std::vector<Span>{{1, sec(0), sec(2)}, {21, sec(2), sec(6)}, {23, sec(6), sec(10)}}));
    // The counter holds the last id drawn, not the next free one. The track shows 21 and 23, so
    // ids are unique but may leave gaps.
    EXPECT_EQ(p.timeline.next_id, 23u);
    const Clip& made = clip(only_sequence(p), 21);
    EXPECT_EQ(made.name, "Red");
    EXPECT_TRUE(std::holds_alternative<ColorSource>(made.source));
    EXPECT_EQ(made.source_in, Time{});

    EXPECT_EQ(add_generator_clip(p, 9, sec(0), 4, AdjustmentSource{}, "").error(),
              EditError::Nothing);
    lock(only_sequence_mut(p), 3);
    EXPECT_EQ(add_generator_clip(p, 3, sec(0), 4, AdjustmentSource{}, "").error(),
              EditError::Locked);
    EXPECT_EQ(add_generator_clip(viewing(p, 9), 2, sec(0), 4, AdjustmentSource{}, "").error(),
              EditError::Nothing);
}

TEST(EditSmallRecords, WithoutASequenceInViewNothingChanges) {
    Project p = cuts();
    // The transition is added while the sequence is in view, so the later removal names an id that
    // really exists and can fail only because of the view.
    const auto transition = add_transition(p, 2, sec(3), {}, sec(1));
    ASSERT_TRUE(transition);
    viewing(p, 9);
    // Taken after the view changes, so the comparison covers just the three refused edits.
    const Project before = p;
    EXPECT_EQ(add_transition(p, 2, sec(3), {}, sec(1)).error(), EditError::Nothing);
    EXPECT_EQ(remove_transition(p, *transition).error(), EditError::Nothing);
    EXPECT_EQ(add_effect_to_clips(p, 2, "glow", {}).error(), EditError::Nothing);
    EXPECT_TRUE(p == before);
}

}  // namespace
}  // namespace document::edit
