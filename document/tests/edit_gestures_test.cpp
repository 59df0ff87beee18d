#include <gtest/gtest.h>

#include <algorithm>

#include "base/testing/log_capture.hpp"
#include "document/edit/gestures.hpp"
#include "edit_fixture.hpp"
#include "editor_double.hpp"

namespace document::edit {
namespace {

using base::Time;
using ui::AppText;
using namespace testing;

// V1: 1 at 0-2 and 2 at 2-4 (linked to A1: 3 at 0-2 by link 9); V2: 4 at 10-14.
Project gesture_fixture() {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2), 9);
    add_clip(s, 2, 2, sec(2), sec(2));
    add_clip(s, 4, 3, sec(0), sec(2), 9);
    add_clip(s, 3, 4, sec(10), sec(4));
    return project_with(s);
}

std::size_t steps(EditorDouble& editor, DocumentId id) {
    return editor.edits(id).history.steps().size();
}

TEST(Gestures, ADragOfSixtyTrimsSixteenMillisecondsApartIsOneUndoStep) {
    EditorDouble editor;
    const DocumentId id = editor.open(gesture_fixture());
    const Project start = editor.project(id);
    for (int i = 1; i <= 60; ++i) {
        apply_trim_drag(editor, AppText::step_trim, start,
                        {4, TrimMode::Plain, TrimEdge::End, sec(14) + sec(i, 30)});
        editor.wait_ms(16);
    }
    EXPECT_EQ(steps(editor, id), 2u);
    EXPECT_EQ(clip(only_sequence(editor.project(id)), 4).end(), sec(16));
    EXPECT_EQ(editor.edits(id).history.steps()[1].label, history::StepLabel(AppText::step_trim));
    EXPECT_EQ(editor.changed.size(), 60u);
    EXPECT_TRUE(editor.toasts.empty());
}

TEST(Gestures, DragsThatFailOnlyShowTheirMessage) {
    base::test::LogCapture log;
    EditorDouble editor;
    Project p = gesture_fixture();
    lock(only_sequence_mut(p), 2);
    const DocumentId id = editor.open(p);
    apply_roll_drag(editor, AppText::step_roll, editor.project(id), 1, sec(3));
    apply_slip_drag(editor, AppText::step_slip, editor.project(id), 77, sec(1));
    apply_roll_drag(editor, AppText::step_roll, editor.project(id), 4, sec(11));
    EXPECT_EQ(editor.toasts, (std::vector<std::string>{"That track is locked. Unlock it first.",
                                                       "There is nothing to change.",
                                                       "There is no cut near the playhead."}));
    EXPECT_TRUE(editor.changed.empty());
    EXPECT_EQ(steps(editor, id), 1u);
    EXPECT_TRUE(log.records().empty());
}

TEST(Gestures, AnUnchangedEditAddsNoStep) {
    EditorDouble editor;
    const DocumentId id = editor.open(gesture_fixture());
    apply_slide_drag(editor, AppText::step_slide, editor.project(id), 4, Time{});
    apply_slip_drag(editor, AppText::step_slip, editor.project(id), 4, Time{});
    EXPECT_EQ(steps(editor, id), 1u);
    EXPECT_TRUE(editor.changed.empty());
    EXPECT_TRUE(editor.toasts.empty());
}

TEST(Gestures, MovesAndSlidesCommitUnderTheirLabels) {
    EditorDouble editor;
    const DocumentId id = editor.open(gesture_fixture());
    const ClipId moved[] = {4};
    EXPECT_TRUE(apply_move_drag(editor, AppText::step_move_clips, editor.project(id),
                                {moved, sec(1), -1, 0}));
    EXPECT_EQ(spans(only_sequence(editor.project(id)), 2).back(), (Span{4, sec(11), sec(15)}));
    EXPECT_FALSE(apply_move_drag(editor, AppText::step_move_clips, editor.project(id),
                                 {moved, sec(-20), 0, 0}));
    EXPECT_EQ(editor.toasts, std::vector<std::string>{"There is no room for that there."});
    editor.wait_ms(1000);
    apply_slide_drag(editor, AppText::step_slide, editor.project(id), 4, sec(1));
    ASSERT_EQ(steps(editor, id), 3u);
    EXPECT_EQ(editor.edits(id).history.steps()[1].label,
              history::StepLabel(AppText::step_move_clips));
    EXPECT_EQ(editor.edits(id).history.steps()[2].label, history::StepLabel(AppText::step_slide));
}

TEST(Gestures, TheRazorSplitsTheLinkedClipsUnlessAltIsHeld) {
    for (const bool with_linked : {true, false}) {
        SCOPED_TRACE(with_linked);
        EditorDouble editor;
        const DocumentId id = editor.open(gesture_fixture());
        editor.edits(id).selection.clips = {4};
        EXPECT_TRUE(split_clip_at_pointer(editor, AppText::step_split, 1, sec(1), with_linked));
        const Sequence& s = only_sequence(editor.project(id));
        EXPECT_EQ(spans(s, 2).size(), 3u);
        EXPECT_EQ(spans(s, 4).size(), with_linked ? 2u : 1u);
        EXPECT_EQ(editor.edits(id).selection.clips, std::vector<ClipId>{4});
        EXPECT_EQ(editor.changed, std::vector<DocumentId>{id});
    }
}

TEST(Gestures, RefusedClicksAreLoggedShownAndRefresh) {
    base::test::LogCapture log;
    EditorDouble editor;
    const DocumentId id = editor.open(gesture_fixture());
    EXPECT_FALSE(split_clip_at_pointer(editor, AppText::step_split, 1, sec(5), true));
    EXPECT_EQ(editor.toasts, std::vector<std::string>{"The playhead is not inside the clip."});
    EXPECT_EQ(editor.changed, std::vector<DocumentId>{id});
    EXPECT_EQ(log.records(), (std::vector<base::test::LogRecord>{
                                 {spdlog::level::info, "vantor_app::editor",
                                  "an edit was refused: The playhead is not inside the clip."}}));
    EXPECT_EQ(steps(editor, id), 1u);
}

TEST(Gestures, TheTypeToolPutsATitleOnTheSecondVideoTrackOrANewOne) {
    struct Case {
        const char* what;
        std::size_t video_tracks;
        Time start;
        std::size_t title_track;  // index in the video list
        std::size_t tracks_after;
    };
    const Case cases[] = {
        {"the second track is free", 2, sec(1), 1, 2},
        {"the second track is taken there", 2, sec(11), 2, 3},
        {"only one video track", 1, sec(1), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = gesture_fixture();
        if (c.video_tracks == 1) make_mut(only_sequence_mut(p).video_tracks).pop_back();
        EditorDouble editor;
        const DocumentId id = editor.open(p);
        add_title_at_pointer(editor, AppText::step_title, c.start, sec(4));
        const Sequence& s = only_sequence(editor.project(id));
        ASSERT_EQ(s.video_tracks->size(), c.tracks_after);
        const Track& track = *(*s.video_tracks)[c.title_track];
        if (c.tracks_after > c.video_tracks) {
            EXPECT_EQ(track.name, "V");
        }
        ASSERT_EQ(editor.edits(id).selection.clips.size(), 1u);
        const Clip& title = clip(s, editor.edits(id).selection.clips[0]);
        EXPECT_TRUE(std::any_of(track.clips.begin(), track.clips.end(),
                                [&](const ClipRef c) { return c->id == title.id; }));
        EXPECT_EQ(title.start, c.start);
        EXPECT_EQ(title.duration, sec(4));
        EXPECT_EQ(title.name, "Your title");
        EXPECT_EQ(editor.edits(id).history.steps().back().label,
                  history::StepLabel(AppText::step_title));
    }
}

TEST(Gestures, NothingHappensWithoutADocumentInViewOrASequenceInView) {
    EditorDouble editor;
    add_title_at_pointer(editor, AppText::step_title, sec(1), sec(4));
    EXPECT_FALSE(split_clip_at_pointer(editor, AppText::step_split, 1, sec(1), true));
    EXPECT_TRUE(editor.toasts.empty());

    Project p = gesture_fixture();
    const DocumentId id = editor.open(viewing(p, 42));
    apply_trim_drag(editor, AppText::step_trim, editor.project(id),
                    {4, TrimMode::Plain, TrimEdge::End, sec(15)});
    EXPECT_EQ(editor.toasts, std::vector<std::string>{"There is nothing to change."});
    EXPECT_EQ(steps(editor, id), 1u);
}

}  // namespace
}  // namespace document::edit
