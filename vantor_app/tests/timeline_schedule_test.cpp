// The frame-strip fill as the timeline render starts it, on the test clock: one fill at a time
// per tab, and a pair that gave nothing (a file that cannot be opened) left alone for 10 s.

#include <gtest/gtest.h>

#include <chrono>

#include "editor_window_fixture.hpp"
#include "project_builder.hpp"

namespace vantor_app::editor::timeline {
namespace {

using base::Time;
using namespace std::chrono_literals;
using testing::EditorWindow;

// A ten-second clip of media 100 whose path the media cache knows but which does not exist, at
// a zoom of its own (the first fit would change the tiles' level).
void open(EditorWindow& w) {
    ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{10});
    w.open(builder.build());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.media_cache->set_sources({{100, "/media/shot.mov"}});
        // As if the file went after its link was resolved.
        tab.missing_media.clear();
        tab.sequence_fitted = true;
    });
}

void render(EditorWindow& w) {
    w.run([](EditorCx& cx) { cx.notify(); });
    w.window->settle();
}

TEST(TimelineThumbnailSchedule, TheRenderStartsOneFillAndAFruitlessPairWaitsTenSeconds) {
    EditorWindow w;
    w.window->resize({1200, 800});
    open(w);
    const auto tab = [&] { return w.editor().active_document(); };
    render(w);
    EXPECT_TRUE(tab()->frame_strip_fill_running);
    w.test.run_until_parked();
    EXPECT_FALSE(tab()->frame_strip_fill_running);
    ASSERT_EQ(tab()->filled_frame_strips.size(), 1u);
    EXPECT_EQ(tab()->filled_frame_strips.begin()->first.first, 100u);

    w.test.advance_clock(9s);
    render(w);
    EXPECT_FALSE(tab()->frame_strip_fill_running) << "9 s after nothing came";
    w.test.advance_clock(1s);
    render(w);
    EXPECT_TRUE(tab()->frame_strip_fill_running) << "10 s after nothing came";
    w.test.run_until_parked();
}

}  // namespace
}  // namespace vantor_app::editor::timeline
