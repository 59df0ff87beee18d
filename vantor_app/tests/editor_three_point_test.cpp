// Insert, Overwrite, Lift and Extract on the editor, and the In and Out marks they read: the
// lengths the marks give (checked against python3's fractions), what moves on which track, and
// the toasts when a source or a range is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "vantor_app/editor/commands/marks.hpp"
#include "vantor_app/editor/commands/three_point.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::Placed;
using testing::ProjectBuilder;
using testing::Time;

// The toast texts are compared in full, so a change of wording in the commands has to be made here
// too.
const std::string kNoSource = "First open a file from the media panel.";
const std::string kNoRange = "First set In and Out (I and O).";

// The project with a 640 x 480 picture, media 101, beside media 100.
document::Project project_with_still(const ProjectBuilder& b) {
    // The still gets no duration, so a placement without marks cannot take its length from the
    // media and needs a default.
    document::Project p = b.build();
    document::MediaItem still;
    still.id = 101;
    still.name = "still.png";
    still.kind = document::MediaKind::Image;
    still.width = 640;
    still.height = 480;
    document::make_mut(p.timeline.media).push_back(document::share(std::move(still)));
    return p;
}

TEST(EditorThreePoint, PlacementsTakeTheirLengthFromTheMarks) {
    struct Case {
        const char* name;
        SourceView source;
        std::optional<base::TimeRange> range;
        Time playhead;
        // The new picture clip's start and length, as python3 reckons it.
        Time start;
        // A python expression, evaluated by `python_fraction`, so the expected length comes from
        // exact arithmetic outside the code under test.
        std::string length;
        bool sound;
    };
    // Media 100 lasts 600 s: from position 100 there are 500 s left, and from a source In of 599
    // just 1 s of the 5 s range. With a sequence range the clip starts at the range's start, 1,
    // and not at the playhead, 3. A range of 1/7 s is 4.29 frames at 30 per second; adding a half
    // and rounding down gives 4 frames, or 2/15 s.
    const std::vector<Case> cases{
        {"no marks: the rest of the media",
         {100, {}, {}, Time{100}},
         {},
         Time{3},
         Time{3},
         "500",
         true},
        {"source In and Out", {100, Time{7}, Time{9}, Time{0}}, {}, Time{3}, Time{3}, "2", true},
        {"a still without marks lasts 5 s",
         {101, {}, {}, Time{0}},
         {},
         Time{3},
         Time{3},
         "5",
         false},
        {"the sequence range with only a source In, on whole frames",
         {100, Time{7}, {}, Time{0}},
         base::TimeRange{Time{1}, Time{1, 7}},
         Time{3},
         Time{1},
         "math.floor(F(1, 7) * 30 + F(1, 2)) / F(30)",
         true},
        {"less media after the source In than the range",
         {100, Time{599}, {}, Time{0}},
         base::TimeRange{Time{1}, Time{5}},
         Time{3},
         Time{1},
         "1",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        // The range goes into the builder before the window is made, so setting it does not count
        // as an edit.
        if (c.range) b.sequence().in_out = c.range;
        CommandWindow f(project_with_still(b));
        f.show_source(c.source);
        f.at(c.playhead);
        f.command(on_overwrite_edit);
        ASSERT_EQ(f.track(2).clips.size(), 1u) << f.toast().value_or("");
        const document::ClipRef picture = f.track(2).clips[0];
        EXPECT_EQ(picture.start(), c.start);
        EXPECT_EQ(testing::fraction_text(picture->duration), testing::python_fraction(c.length));
        // Without a source In the clip starts at the source's own position, 100 in the first case.
        EXPECT_EQ(picture->source_in, c.source.in.value_or(c.source.position));
        // Track 5 takes the sound. The still has none, so that track must stay empty.
        EXPECT_EQ(f.track(5).clips.size(), c.sound ? 1u : 0u);
        std::vector<std::uint64_t> placed{picture->id};
        if (c.sound) {
            // Two unset links would compare equal as well, so the next line also checks that there
            // is a link.
            EXPECT_EQ(f.track(5).clips[0]->link, picture->link);
            EXPECT_TRUE(picture->link);
            placed.push_back(f.track(5).clips[0]->id);
        }
        EXPECT_EQ(f.selected(), placed);
        EXPECT_FALSE(f.tab().source_shown) << "the monitor shows the sequence";
    }
}

TEST(EditorThreePoint, InsertPushesLaterClipsAndOverwriteClearsUnderTheNewOne) {
    struct Case {
        void (*command)(EditorCx&);
        std::vector<std::pair<Time, Time>> v1;
    };
    // Pairs are start and length. The clip from 0 to 10 is cut at 3 and the new one fills 3 to 5.
    // Insert moves the remaining 7 s to start at 5; Overwrite drops the 2 s underneath and leaves
    // 5 s, so the track still ends at 10.
    const std::vector<Case> cases{
        {on_insert_edit, {{Time{0}, Time{3}}, {Time{3}, Time{2}}, {Time{5}, Time{7}}}},
        {on_overwrite_edit, {{Time{0}, Time{3}}, {Time{3}, Time{2}}, {Time{5}, Time{5}}}},
    };
    for (const Case& c : cases) {
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{10});
        CommandWindow f(b);
        f.show_source({100, Time{0}, Time{2}, Time{0}});
        f.at(Time{3});
        f.command(c.command);
        EXPECT_EQ(f.spans(2), c.v1);
        EXPECT_EQ(f.steps(), 1u);
        // Placing a clip does not use up the source or its marks, so the command can be repeated
        // without marking again.
        f.command(c.command);
        EXPECT_EQ(f.steps(), 2u) << "the same source range goes in again";
    }
}

TEST(EditorThreePoint, WithoutASourceNothingIsPlaced) {
    ProjectBuilder b;
    // With a range present, the source is the one thing missing, and the toast has to name it.
    b.sequence().in_out = base::TimeRange{Time{1}, Time{2}};
    CommandWindow f(b);
    f.command(on_insert_edit);
    EXPECT_EQ(f.toast(), kNoSource);
    EXPECT_EQ(f.steps(), 0u);
}

TEST(EditorThreePoint, LiftLeavesTheGapAndExtractClosesItOnUnlockedTracks) {
    struct Case {
        void (*command)(EditorCx&);
        std::vector<std::pair<Time, Time>> v1;
        bool range_kept;
    };
    // The range starts at 2 and lasts 2 s. Both commands leave 0 to 2 and the 6 s after 4; Lift
    // keeps that rest at 4, and Extract moves it back to 2.
    const std::vector<Case> cases{
        {on_lift, {{Time{0}, Time{2}}, {Time{4}, Time{6}}}, true},
        {on_extract, {{Time{0}, Time{2}}, {Time{2}, Time{6}}}, false},
    };
    for (const Case& c : cases) {
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{10});
        b.add(3, 20, Time{6}, Time{2});
        // The clip on this track lies after the range, so closing the gap here as well would move
        // it from 6 to 4. The lock has to prevent that.
        b.lock(3);
        b.sequence().in_out = base::TimeRange{Time{2}, Time{2}};
        CommandWindow f(b);
        f.select_clips({10});
        const std::string before = f.json();
        f.command(c.command);
        EXPECT_EQ(f.spans(2), c.v1);
        EXPECT_EQ(f.clips(3), (std::vector<Placed>{{20, Time{6}, Time{2}}})) << "locked";
        EXPECT_EQ(f.sequence().in_out.has_value(), c.range_kept);
        EXPECT_TRUE(f.selected().empty());

        // Again at once: a Lift finds nothing left, an Extract has no range any more.
        f.command(c.command);
        // The repeat must not add an empty step, or the single undo below would not get back to
        // the start.
        EXPECT_EQ(f.steps(), 1u);
        EXPECT_EQ(f.toast(), c.range_kept ? std::nullopt : std::optional(kNoRange));

        f.command(on_undo);
        EXPECT_EQ(f.json(), before);
        // The command emptied the selection, and undo brings it back together with the project.
        EXPECT_EQ(f.selected(), std::vector<std::uint64_t>{10});
    }
}

TEST(EditorThreePoint, LiftWithoutARangeOrATabSaysSo) {
    CommandWindow f;
    f.command(on_lift);
    EXPECT_EQ(f.toast(), kNoRange);
    EXPECT_EQ(f.steps(), 0u);
    // Clears the first toast, so that the same text below can only come from `on_extract`.
    f.dismiss_toast();
    f.run([](EditorCx& cx) {
        cx.editor.active_tab.reset();
        on_extract(cx);
    });
    EXPECT_EQ(f.toast(), kNoRange);
}

TEST(EditorMarks, TheSequenceRangeFollowsThePlayhead) {
    using Range = std::optional<std::pair<Time, Time>>;
    // Ranges are written here as start and end, while `TimeRange` holds start and length;
    // `between` and `ends_of` convert.
    struct Case {
        const char* name;
        Range before;
        bool out;
        Time playhead;
        Range after;
    };
    // The single clip makes the sequence end at 60. An In at 25 passes the old Out at 20, so the
    // end goes to 60. An Out at 5 before the In at 10 leaves no valid range and clears it, as does
    // a mark that would give a range of no length, such as In at 60.
    const std::vector<Case> cases{
        {"In without marks reaches the end", {}, false, Time{10}, {{Time{10}, Time{60}}}},
        {"Out without marks starts at 0", {}, true, Time{20}, {{Time{0}, Time{20}}}},
        {"Out after In", {{Time{10}, Time{60}}}, true, Time{20}, {{Time{10}, Time{20}}}},
        {"In after the Out moves the end to the sequence's end",
         {{Time{10}, Time{20}}},
         false,
         Time{25},
         {{Time{25}, Time{60}}}},
        {"Out before the In clears", {{Time{10}, Time{20}}}, true, Time{5}, {}},
        {"In at the sequence's end clears", {}, false, Time{60}, {}},
        {"In past the sequence's end clears", {}, false, Time{70}, {}},
        {"Out at 0 clears", {}, true, Time{0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{60});
        if (c.before)
            b.sequence().in_out = base::TimeRange::between(c.before->first, c.before->second);
        CommandWindow f(b);
        f.at(c.playhead);
        f.command(c.out ? on_mark_out : on_mark_in);
        EXPECT_EQ(testing::ends_of(f.sequence().in_out), c.after);
        // A command that leaves the range as it was adds no undo step: In at 60 without marks goes
        // from no range to no range.
        EXPECT_EQ(f.steps(), c.before == c.after ? 0u : 1u);
    }
}

TEST(EditorMarks, TheShownSourceTakesTheMarksWithoutAStep) {
    ProjectBuilder b;
    b.sequence().in_out = base::TimeRange{Time{1}, Time{2}};
    CommandWindow f(b);
    f.show_source({100, {}, {}, Time{8}});
    f.command(on_mark_in);
    // `show_source` replaces the whole view, so the In just set is passed along. The position
    // moves from 8 to 3, which puts the Out before the In.
    f.show_source({100, f.tab().source->in, {}, Time{3}});
    f.command(on_mark_out);
    EXPECT_EQ(f.tab().source->in, Time{8});
    EXPECT_EQ(f.tab().source->out, Time{3}) << "an Out before the In is kept";
    // The sequence's range, 1 to 3, stays untouched while the source is shown.
    EXPECT_EQ(testing::ends_of(f.sequence().in_out), std::pair(Time{1}, Time{3}));
    f.command(on_clear_in_out);
    EXPECT_FALSE(f.tab().source->in);
    EXPECT_FALSE(f.tab().source->out);
    EXPECT_TRUE(f.sequence().in_out);
    EXPECT_EQ(f.steps(), 0u);

    // The source view shown but empty: Clear takes the sequence's range.
    f.run([](EditorCx& cx) { cx.editor.active_document()->source.reset(); });
    f.command(on_clear_in_out);
    EXPECT_FALSE(f.sequence().in_out);
    // Source marks are view state and leave no step, but the sequence's range is part of the
    // project, so clearing it can be undone.
    EXPECT_EQ(f.steps(), 1u);
}

TEST(EditorMarks, MarkClipTakesTheTargetsClipThenAnyTracks) {
    struct Case {
        const char* name;
        std::optional<std::uint64_t> video_target;
        Time playhead;
        std::optional<std::pair<Time, Time>> range;
    };
    // At 5 both clips are under the playhead, so the target decides. Track 4 is empty, so the
    // search falls back to track 2. At 7 only the locked clip remains, and marking it is allowed
    // since the clip itself does not change. At 9 the clip from 4 to 9 has ended, because the end
    // is exclusive.
    const std::vector<Case> cases{
        {"the target's clip", 3, Time{5}, {{Time{4}, Time{9}}}},
        {"the first video track without targets", {}, Time{5}, {{Time{0}, Time{6}}}},
        {"another track where the target is empty", 4, Time{5}, {{Time{0}, Time{6}}}},
        {"a locked track counts", {}, Time{7}, {{Time{4}, Time{9}}}},
        {"the end is not in the clip", {}, Time{9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.add(2, 10, Time{0}, Time{6});
        b.add(3, 20, Time{4}, Time{5});
        b.lock(3);
        CommandWindow f(b);
        f.run([&](EditorCx& cx) {
            cx.editor.active_document()->target_video_track = c.video_target;
            // Clearing the audio target leaves the video target as the one that steers the search.
            cx.editor.active_document()->target_audio_track.reset();
        });
        f.at(c.playhead);
        f.command(on_mark_clip);
        if (!c.range) {
            EXPECT_EQ(f.toast(), "There is no clip at the playhead.");
            EXPECT_EQ(f.steps(), 0u);
            continue;
        }
        ASSERT_TRUE(f.sequence().in_out);
        EXPECT_EQ(f.sequence().in_out->start, c.range->first);
        EXPECT_EQ(f.sequence().in_out->end(), c.range->second);
        // In and Out are set in one step labelled after the In, so the single undo below removes
        // both.
        EXPECT_EQ(document::history::label_text(f.tab().edits.history.steps().back().label),
                  "Mark In");
        f.command(on_undo);
        EXPECT_FALSE(f.sequence().in_out);
    }
}

}  // namespace
}  // namespace vantor_app::editor
