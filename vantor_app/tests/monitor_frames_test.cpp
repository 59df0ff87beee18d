// The monitor's frame requests on the editor in its window: when a request goes out, what its
// result does to the frame slot, and the real render of a sequence and of the source monitor
// against ffmpeg's decode of the same file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/model_use.hpp"
#include "panel_dump.hpp"
#include "project_builder.hpp"
#include "sound_environment.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"
#include "vantor_app/editor/state/monitor/frame_task.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor::monitor {
namespace {

using base::Time;
using testing::EditorWindow;

// A ten-second sequence with a clip of media 100 on V1.
document::Project ten_seconds() {
    // Track 2 is V1 in the builder's default layout and 1000 is the clip's id. The later tests
    // reach the clip's media through id 100, which the builder supplies.
    ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{10});
    return builder.build();
}

// Renders stand-in frames of 4 x 2, or none (all of them, or every second one), and keeps the
// requests.
struct Renders {
    // Test and render callback share this object by pointer, so a test can flip the flags after
    // the callback is installed and the next render obeys them.
    std::vector<MonitorFrameRequest> requests;
    bool give_none = false;
    bool drop_every_other = false;
};

// The callback keeps its own reference to the record. A test may therefore ignore the returned
// pointer, and a render that ends late still has somewhere to write.
std::shared_ptr<Renders> install_renders(EditorWindow& w) {
    auto renders = std::make_shared<Renders>();
    w.app().set_global(
        MonitorFrameServices{[renders](MonitorFrameRequest request) -> std::optional<MonitorFrame> {
            // Recorded before the choice below, so failed renders count too and the size is
            // already this request's number counted from one. With drop_every_other the 1st, 3rd
            // and 5th renders give nothing and the 2nd, 4th and 6th give a frame.
            renders->requests.push_back(request);
            if (renders->give_none || (renders->drop_every_other && renders->requests.size() % 2))
                return std::nullopt;
            // 4 x 2 pixels of four bytes each make the 32 bytes. The width of 4 is what later
            // tests look for to tell that this frame reached the slot.
            return MonitorFrame{std::make_shared<const std::vector<std::uint8_t>>(32, 7), 4, 2};
        }});
    return renders;
}

// Asks without waiting. The render runs as a task, so the recorder sees the request once the test
// lets the tasks run, while the editor's own frame_request state changes at once.
void request(EditorWindow& w) {
    w.run([](EditorCx& cx) { request_monitor_frame(cx); });
}

TEST(MonitorFrames, TheRequestWidthFollowsTheViewerAndPlayback) {
    // The expected widths fit a viewer width doubled and rounded up to a multiple of 64: 412 gives
    // 824, then 832, and 100 gives 200, then 256. The floor is 128, which also catches zero and
    // negative widths. The ceiling is 1920 at rest and 960 while playing, and without a known
    // viewer width the answers are 1600 and 960.
    const struct {
        std::optional<float> viewer;
        bool playing;
        std::uint32_t width;
    } cases[] = {
        {std::nullopt, false, 1600},
        {std::nullopt, true, 960},
        {412, false, 832},
        {412, true, 832},
        {100, false, 256},
        {30, false, 128},
        {0, false, 128},
        {5000, false, 1920},
        {5000, true, 960},
        {-10, false, 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame_request_width(c.viewer, c.playing), c.width)
            << c.viewer.value_or(-1) << " " << c.playing;
}

// Covers both gates of a request. One in flight holds back the next, and after its result an
// unchanged key holds it back too.
TEST(MonitorFrames, ARequestGoesOutOnlyForANewKeyAndAfterTheLastResult) {
    EditorWindow w;
    auto renders = install_renders(w);
    w.open(ten_seconds());
    request(w);
    EXPECT_EQ(w.editor().frame_request.count, 1u);
    EXPECT_TRUE(w.editor().frame_request.in_flight);
    // The playhead moves while the first render is still held, so the next call has a new key but
    // must not send it. Nothing queues the change: after the result lands there is still one
    // request, for time 0, and it takes another call to ask for 5 s.
    w.run([](EditorCx& cx) { cx.editor.active_document()->playhead = Time{5}; });
    request(w);
    EXPECT_EQ(w.editor().frame_request.count, 1u) << "the first request still renders";
    w.test.run_until_parked();
    EXPECT_FALSE(w.editor().frame_request.in_flight);
    ASSERT_EQ(renders->requests.size(), 1u);
    EXPECT_EQ(renders->requests[0].time, Time{0});
    EXPECT_EQ(w.editor().frame_view.presented()->width, 4u);

    // The steps build on each other, each starting from the state the previous one left.
    // Reordering them changes what counts as a new key. The first step changes nothing itself,
    // because the playhead already moved to 5 s above while the last request was for 0.
    const struct {
        const char* name;
        void (*change)(EditorCx&);
        bool asks;
    } steps[] = {
        {"the playhead moved to 5 s", [](EditorCx&) {}, true},
        {"nothing changed", [](EditorCx&) {}, false},
        {"within the same frame",
         [](EditorCx& cx) {
             // At 30 frames a second the frame that starts at 5 s lasts until about 5.033 s, so
             // 5.01 s falls in the same frame and the key stays equal.
             cx.editor.active_document()->playhead = Time{5} + Time{1, 100};
         },
         false},
        {"the next frame",
         [](EditorCx& cx) {
             // One thirtieth of a second past 5 s is exactly the start of the next frame, so the
             // key differs.
             cx.editor.active_document()->playhead = Time{5} + Time{1, 30};
         },
         true},
        {"an edit", [](EditorCx& cx) { ++cx.editor.active_document()->edits.edit_count; }, true},
        {"captions hidden", [](EditorCx& cx) { cx.editor.captions_shown = false; }, true},
        {"a wider viewer",
         [](EditorCx& cx) {
             *cx.editor.viewer_bounds = platform::ui::Bounds{{0, 0}, {412, 300}};
         },
         true},
        {"forgotten", [](EditorCx& cx) { forget_monitor_frame(cx.editor); }, true},
        {"the source monitor",
         [](EditorCx& cx) {
             // Source and source_shown are set together: the first says which media and where, the
             // second puts the source monitor in view. The step after this one dereferences source
             // and relies on it being set here.
             OpenDocument& tab = *cx.editor.active_document();
             tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{2}};
             tab.source_shown = true;
         },
         true},
        {"the source playhead",
         [](EditorCx& cx) { cx.editor.active_document()->source->position = Time{3}; }, true},
    };
    // Starts at one for the request made before the table, so the totals below cover the whole
    // test.
    std::size_t expected = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        w.run([&](EditorCx& cx) { step.change(cx); });
        request(w);
        // Each result has to land before the next step, or the request in flight would hold back
        // the following one and hide whether its key was new.
        w.test.run_until_parked();
        if (step.asks) ++expected;
        EXPECT_EQ(renders->requests.size(), expected);
        EXPECT_EQ(w.editor().frame_request.count, expected);
    }
    // The last request carries what earlier steps left behind: 832 from the 412 wide viewer,
    // captions off from the hidden captions, and 3 s from the moved source playhead.
    const MonitorFrameRequest& last = renders->requests.back();
    EXPECT_EQ(last.kind, FrameKind::Source);
    EXPECT_EQ(last.media, 100u);
    EXPECT_EQ(last.source_position, Time{3});
    EXPECT_EQ(last.width, 832u);
    EXPECT_FALSE(last.captions);
    EXPECT_EQ(last.renderer, renders->requests.front().renderer) << "one renderer for all";
}

TEST(MonitorFrames, StoppingPlaybackAsksForTheFrameAtTheStop) {
    EditorWindow w;
    auto renders = install_renders(w);
    w.open(ten_seconds());
    w.run([](EditorCx& cx) {
        // Asked before playback starts, so there is a request from the resting state before the
        // one made during playback. No viewer width is set in this test, which is why the widths
        // below are 960 playing and 1600 stopped.
        request_monitor_frame(cx);
        start_playback(cx, 2.0);
    });
    w.test.run_until_parked();
    w.run([](EditorCx& cx) {
        request_monitor_frame(cx);
        EXPECT_EQ(cx.editor.frame_request.last->width, 960u);
    });
    w.test.run_until_parked();
    const std::size_t before = renders->requests.size();
    w.run([](EditorCx& cx) {
        stop_playback(cx);
        // Stopping forgets the last key, so the next call asks again even when the playhead has
        // not moved. Without that the picture could stay at the playback width.
        EXPECT_FALSE(cx.editor.frame_request.last);
    });
    request(w);
    // The count has not moved yet because the render is still a waiting task. It grows by exactly
    // one when the tasks run.
    EXPECT_EQ(renders->requests.size(), before);
    w.test.run_until_parked();
    EXPECT_EQ(renders->requests.size(), before + 1);
    EXPECT_EQ(renders->requests.back().width, 1600u);
}

TEST(MonitorFrames, AnEmptySourceResultClearsTheSlotAnEmptyProgramOneKeepsIt) {
    for (const bool source : {false, true}) {
        SCOPED_TRACE(source ? "source" : "program");
        EditorWindow w;
        auto renders = install_renders(w);
        w.open(ten_seconds());
        w.run([source](EditorCx& cx) {
            // A 2 x 2 picture of 16 bytes is put in the slot first. Starting from an empty slot,
            // clearing and keeping would look the same.
            cx.editor.frame_view.present(std::make_shared<const std::vector<std::uint8_t>>(16, 1),
                                         2, 2);
            OpenDocument& tab = *cx.editor.active_document();
            // The source view is set in both rounds and source_shown alone differs, so the outcome
            // depends on the monitor in view and not on whether a source exists.
            tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{2}};
            tab.source_shown = source;
        });
        renders->give_none = true;
        request(w);
        w.test.run_until_parked();
        EXPECT_FALSE(w.editor().frame_request.in_flight);
        EXPECT_EQ(w.editor().frame_view.presented().has_value(), !source);
    }
}

TEST(MonitorFrames, AResultForAClosedWindowIsDropped) {
    EditorWindow w;
    auto renders = install_renders(w);
    w.open(ten_seconds());
    // Held from before the close, so the slot can still be asked afterwards without going through
    // the closed window's editor.
    const gpu_view::FrameView slot = w.editor().frame_view;
    request(w);
    w.app().close_window(w.window->handle().id());
    w.test.run_until_parked();
    // Closing the window does not call the render back: it still runs once, and its result is what
    // gets dropped.
    EXPECT_EQ(renders->requests.size(), 1u);
    EXPECT_FALSE(slot.presented());
}

TEST(MonitorFrames, NothingIsAskedWithoutATabOrASequenceInView) {
    EditorWindow w;
    auto renders = install_renders(w);
    request(w);
    EXPECT_FALSE(wanted_frame(w.editor()));
    document::Project project = ten_seconds();
    // No sequence has the id 999, so the tab is open but has nothing in view. The check for no
    // requests at the end covers this case and the call made before any tab was opened.
    project.active = 999;
    w.open(std::move(project));
    request(w);
    w.test.run_until_parked();
    EXPECT_TRUE(renders->requests.empty());
}

TEST(MonitorFrames, AFrameForAnotherTabOrRevisionIsDropped) {
    struct Case {
        const char* name;
        void (*meanwhile)(EditorCx&);
        bool shown;
    };
    const Case cases[] = {
        {"the tab in view", [](EditorCx&) {}, true},
        {"another tab", [](EditorCx& cx) { activate_tab(cx, 0); }, false},
        {"an edit", [](EditorCx& cx) { ++cx.editor.active_document()->edits.edit_count; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow w;
        auto renders = install_renders(w);
        w.open(ten_seconds(), "First");
        w.open(ten_seconds(), "Second");
        // Sent for the second tab, which is in view because it was opened last. The change that
        // follows happens before the tasks run, so the result arrives in an editor that has moved
        // on.
        request(w);
        w.run([&](EditorCx& cx) { c.meanwhile(cx); });
        w.test.run_until_parked();
        EXPECT_EQ(renders->requests.size(), 1u);
        // A dropped result must still end the request. If in_flight stayed set, no later frame
        // would be asked for.
        EXPECT_FALSE(w.editor().frame_request.in_flight);
        const auto shown = w.editor().frame_view.presented();
        EXPECT_EQ(shown && shown->width == 4u, c.shown);
    }
}

// Reads the number from the text on screen. strtod stops at the space before the unit, so "30 fps"
// gives 30. A missing text would also parse as 0, which is why the ending is checked first.
double shown_rate(EditorWindow& w) {
    w.window->settle();
    const std::string text = testing::dump_text(w.window->dump(), "fps");
    EXPECT_TRUE(text.ends_with(" fps")) << text;
    return std::strtod(text.c_str(), nullptr);
}

// The readout shows the sequence's rate until frames are shown while playing; then how many
// were shown in the last second: with every second render failing, half the rate.
TEST(MonitorFrames, TheRateReadoutCountsTheFramesShownWhilePlaying) {
    testing::NoAudioVariable none("1");
    EditorWindow w;
    auto renders = install_renders(w);
    renders->drop_every_other = true;
    w.open(ten_seconds());
    EXPECT_EQ(shown_rate(w), 30.0);
    w.run([](EditorCx& cx) { start_playback(cx, 1.0); });
    for (int i = 0; i < 90; ++i) {
        w.test.advance_clock(tick_period);
        // Each render ends before the next tick, so the request in flight does not hold the next
        // one back. What lowers the rate is then the failing renders alone: half of 30 is 15, with
        // a margin of 2 for where the one-second window falls.
        w.test.run_until_parked();
    }
    EXPECT_GT(renders->requests.size(), 40u);
    EXPECT_NEAR(shown_rate(w), 15.0, 2.0);
    w.run([](EditorCx& cx) { stop_playback(cx); });
    EXPECT_EQ(shown_rate(w), 30.0);
}

// A people model found damaged (here by a use that checked its file) is reported once, with
// the next monitor frame.
TEST(MonitorFrames, ADamagedPeopleModelIsReportedWithTheNextFrame) {
    namespace mm = ::ml::models;
    base::test::ScratchDir dir;
    mm::Catalogue catalogue;
    mm::Model model;
    model.id = "people";
    model.name = "people-test";
    model.version = "1";
    model.kind = mm::ModelKind::People;
    mm::ModelFile weights;
    weights.name = "model.bin";
    weights.size = 4;
    weights.sha256 = std::string(64, '0');
    model.file.push_back(weights);
    catalogue.model.push_back(model);
    const std::filesystem::path file = mm::model_file_path(dir.path(), model, model.file[0]);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the check below. Four bytes agree with the size in the catalogue, which leaves the checksum
    // as the part that does not fit.
    std::ofstream(file, std::ios::binary) << "abcd";
    // The refused use is what notes the damage. It happens before any window exists, so the editor
    // has to pick the note up later, when it handles a frame.
    ASSERT_FALSE(mm::model_paths_for_use(dir.path(), catalogue, "people"));

    EditorWindow w;
    install_renders(w);
    w.open(ten_seconds());
    request(w);
    w.test.run_until_parked();
    const auto* toasts = w.app().try_global<ui::ToastHost>();
    ASSERT_TRUE(toasts && toasts->current);
    EXPECT_NE(toasts->current->message.find("damaged"), std::string::npos)
        << toasts->current->message;
    // Taking the note also removes it. An empty answer here shows that the frame had already taken
    // it, so a later frame does not report it again.
    EXPECT_FALSE(mm::take_damaged_model("people")) << "taken when shown";
}

// A two-second 320 x 180 movie of one colour, made by ffmpeg, and the colour ffmpeg decodes
// at its centre (B, G, R).
class MonitorFrameFiles : public ::testing::Test {
  protected:
    // Runs once for the suite, so the movie is encoded a single time. The reference colour is read
    // back from the file and not taken from the 0x3366cc given to ffmpeg, because the conversion
    // to yuv420p and the encoding can shift it slightly.
    static void SetUpTestSuite() {
        dir_ = new base::test::ScratchDir;
        const auto made = base::test::run_command(
            "ffmpeg -v error -f lavfi -i color=c=0x3366cc:size=320x180:rate=30:duration=2 "
            "-c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
            movie().string() + "' 2>&1");
        ASSERT_EQ(made.status, 0) << made.output;
        // Crops the one pixel at 160, 90, the middle of 320 x 180, which gives four bytes.
        // Standard error is not merged into the output here as it is above, since a message would
        // mix with the pixel bytes.
        const auto decoded = base::test::run_command(
            "ffmpeg -v error -ss 1 -i '" + movie().string() +
            "' -frames:v 1 -vf format=bgra,crop=1:1:160:90 -f rawvideo -pix_fmt bgra -");
        ASSERT_EQ(decoded.status, 0);
        ASSERT_EQ(decoded.output.size(), 4u);
        centre_ = new std::vector<std::uint8_t>(decoded.output.begin(), decoded.output.end());
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete centre_;
    }
    static std::filesystem::path movie() { return *dir_ / "colour.mp4"; }

    // The project with the movie as media 100 and a clip of it over the first two seconds.
    static DocumentId open(EditorWindow& w) {
        ai::testing::ProjectBuilder builder;
        builder.add(2, 1000, Time{0}, Time{2});
        document::Project project = builder.build();
        // Two make_mut calls are needed, one for the shared media list and one for the shared item
        // in it, before the item's fields can be written.
        document::MediaItem& item =
            document::make_mut(document::make_mut(project.timeline.media)[0]);
        item.path = movie();
        item.duration = Time{2};
        item.rate = document::FrameRate{30, 1};
        const DocumentId id = w.open(std::move(project));
        w.run([](EditorCx& cx) {
            // The cache belongs to the open tab, so its sources can be set only after the project
            // is opened. The playhead goes to 1 s, the time at which the reference pixel was
            // decoded.
            cx.editor.active_document()->media_cache->set_sources({{100, movie()}});
            *cx.editor.viewer_bounds = platform::ui::Bounds{{0, 0}, {412, 300}};
            cx.editor.active_document()->playhead = Time{1};
        });
        return id;
    }

    static void expect_centre(const gpu_view::PresentedFrame& frame) {
        ASSERT_GE(frame.bgra->size(), std::size_t(frame.width) * frame.height * 4);
        // Row height / 2, column width / 2, four bytes a pixel. For 832 x 468 that is (234 x 832 +
        // 416) x 4 = 780416. The size check above keeps this offset inside the buffer.
        const std::uint8_t* p = frame.bgra->data() +
                                (std::size_t(frame.height / 2) * frame.width + frame.width / 2) * 4;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(p[c]), int((*centre_)[c]), 3) << c;
        EXPECT_EQ(p[3], 255);
    }

    static base::test::ScratchDir* dir_;
    static std::vector<std::uint8_t>* centre_;
};
base::test::ScratchDir* MonitorFrameFiles::dir_ = nullptr;
std::vector<std::uint8_t>* MonitorFrameFiles::centre_ = nullptr;

TEST_F(MonitorFrameFiles, TheTickShowsTheSequenceAtThePlayhead) {
    EditorWindow w;
    open(w);
    // No request is made by hand here: one tick of the editor's clock has to ask for the frame.
    w.test.advance_clock(tick_period);
    w.test.run_until_parked();
    const auto frame = w.editor().frame_view.presented();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 832u);
    // 832 comes from the 412 wide viewer set in open, and 832 x 9 / 16 is 468.
    EXPECT_EQ(frame->height, 468u);
    expect_centre(*frame);
}

TEST_F(MonitorFrameFiles, TheSourceMonitorShowsItsMediaAndASoundFileClearsIt) {
    EditorWindow w;
    open(w);
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{1}};
        tab.source_shown = true;
    });
    w.test.advance_clock(tick_period);
    w.test.run_until_parked();
    const auto frame = w.editor().frame_view.presented();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 320u) << "never wider than the file";
    EXPECT_EQ(frame->height, 180u);
    expect_centre(*frame);

    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        document::Project sound = tab.project();
        document::make_mut(document::make_mut(sound.timeline.media)[0]).kind =
            document::MediaKind::Audio;
        // The project is replaced through a new history, and the edit count is raised by hand
        // because it is part of the frame's key. With an unchanged key the tick would ask for
        // nothing and the old picture would stay.
        tab.edits.history = document::history::History(std::move(sound), true);
        ++tab.edits.edit_count;
    });
    w.test.advance_clock(tick_period);
    w.test.run_until_parked();
    EXPECT_FALSE(w.editor().frame_view.presented());
}

}  // namespace
}  // namespace vantor_app::editor::monitor
