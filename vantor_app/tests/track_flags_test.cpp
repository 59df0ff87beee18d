// Hiding, muting, soloing and locking tracks: one undo step each, and refusals as toasts.

#include "vantor_app/editor/views/timeline/track_flags.hpp"

#include <gtest/gtest.h>

#include "base/testing/log_capture.hpp"
#include "editor_window_fixture.hpp"
#include "ui/theme/toast.hpp"

namespace vantor_app::editor {
namespace {

using testing::EditorWindow;
using testing::small_project;

// The default tracks: V1 2, V2 3, A1 4, A2 5.
const document::Track& track(const Editor& editor, std::uint64_t id) {
    // Dereferenced twice: once for the shared list and once for the shared sequence in it.
    const auto& sequence = *(*editor.tabs[0].project().timeline.sequences)[0];
    // Track ids are unique across picture and sound, so one id is enough to search both lists.
    for (const auto* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& t : **list)
            if (t->id == id) return *t;
    // Reached only by a wrong id in a test; the exception fails that test instead of handing back
    // a dangling reference.
    throw std::logic_error("no track");
}

TEST(TrackFlags, EachToggleIsOneStep) {
    const struct {
        TrackFlag flag;
        std::uint64_t track;
        // A pointer to the member lets one loop read whichever flag the case toggles.
        bool document::Track::*field;
        const char* label;
    } cases[] = {
        {TrackFlag::Muted, 2, &document::Track::muted, "Show or hide track"},
        {TrackFlag::Muted, 4, &document::Track::muted, "Show or hide track"},
        {TrackFlag::Solo, 5, &document::Track::solo, "Solo"},
        {TrackFlag::Solo, 3, &document::Track::solo, "Solo"},
        {TrackFlag::Locked, 4, &document::Track::locked, "Lock or unlock track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new window for each case, so the history starts with the opened step alone.
        EditorWindow w;
        w.open(small_project());
        w.run([&](EditorCx& cx) { toggle_track_flag(cx, c.track, c.flag); });
        EXPECT_TRUE(track(w.editor(), c.track).*c.field);
        w.run([&](EditorCx& cx) { toggle_track_flag(cx, c.track, c.flag); });
        EXPECT_FALSE(track(w.editor(), c.track).*c.field);
        const auto& steps = w.editor().tabs[0].edits.history.steps();
        // The opened step and two toggles. Switching back is recorded as a step of its own and
        // does not remove the first one.
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(document::history::label_text(steps[1].label), c.label);
        EXPECT_EQ(document::history::label_text(steps[2].label), c.label);
    }
}

TEST(TrackFlags, AMissingTrackIsReportedAndRecordsNoStep) {
    EditorWindow w;
    w.open(small_project());
    base::test::LogCapture log;
    w.run([](EditorCx& cx) { toggle_track_flag(cx, 999, TrackFlag::Locked); });
    // The one step is the opened project; the refused edit added none.
    EXPECT_EQ(w.editor().tabs[0].edits.history.steps().size(), 1u);
    const auto* host = w.app().try_global<ui::ToastHost>();
    ASSERT_TRUE(host && host->current);
    EXPECT_EQ(host->current->message, "There is nothing to change.");
    bool logged = false;
    // Other records may be logged as well, so one match among them is enough.
    for (const auto& r : log.records())
        logged |= r.text == "an edit was refused: There is nothing to change.";
    EXPECT_TRUE(logged);
}

TEST(TrackFlags, NothingWithoutADocument) {
    EditorWindow w;
    EXPECT_TRUE(w.run([](EditorCx& cx) { toggle_track_flag(cx, 2, TrackFlag::Muted); }));
    const auto* host = w.app().try_global<ui::ToastHost>();
    // There may be no toast host at all, or one that shows nothing; both mean that no toast
    // appeared.
    EXPECT_TRUE(!host || !host->current);
}

}  // namespace
}  // namespace vantor_app::editor
