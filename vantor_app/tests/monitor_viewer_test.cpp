// The monitor viewer: the frame's image and its cache, the empty state, the timecodes, the
// controls by mode, and pictures of its states in light and dark at 1x and 2x.

#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "golden_picture.hpp"
#include "panel_dump.hpp"
#include "gpu/device.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/renderer.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor_canvas.hpp"
#include "vantor_app/editor/views/monitor/controls.hpp"
#include "vantor_app/editor/views/monitor/viewer.hpp"
#include "vantor_app/editor/views/view_controls.hpp"
#include "vantor_app/editor/window/dispatch.hpp"

namespace vantor_app::editor::monitor {
namespace {

namespace pui = platform::ui;
using base::Time;
using testing::EditorWindow;

// A window whose root is the viewer of the editor, binding the editor's action listeners as the
// editor's own root does, so that the actions its controls dispatch reach the editor.
struct ViewerHost {
    // Held weakly, so the host does not keep the editor alive; render() therefore has to cope with
    // an update that yields nothing.
    pui::WeakEntity<Editor> editor;
    pui::AnyElement render(pui::Window& window, pui::Context<ViewerHost>& cx) {
        // The viewer is built inside an update of the editor, since render_viewer needs an
        // EditorCx made from the editor, this window and the editor's own context. If the update
        // gives no element, an empty div takes its place and the window still draws.
        auto element = editor.update(cx, [&](Editor& e, pui::Context<Editor>& ecx) {
            EditorCx ex(e, window, ecx);
            return render_viewer(ex);
        });
        return bind_action_listeners(pui::div().size_full().flex_col().child(
                                         element ? std::move(*element) : pui::div().into_element()),
                                     editor, editor_action_handlers())
            .into_element();
    }
};

// Opens a second window in the app of `w`, so a change made through w.run() is what this window
// draws. The window is resized but not settled: callers settle it before they read its dump or
// send it input.
pui::TestWindow open_viewer(EditorWindow& w, pui::Size size) {
    pui::TestWindow window = pui::open_test_window<ViewerHost>(
        w.test, pui::WindowOptions{}, [&](pui::Window&, pui::App& a) {
            return a.new_entity<ViewerHost>(
                [&](pui::Context<ViewerHost>&) { return ViewerHost{w.global().editor}; });
        });
    window.resize(size);
    return window;
}

// Whether the last frame holds an element whose own id is `id`.
bool shows(const base::JsonValue& node, std::string_view id) {
    // Walks the JSON dump of the element tree, depth first. Visibility is not looked at, so an
    // element whose style hides it counts as shown; drawn_bounds() below is the stricter search.
    const base::JsonObject* object = node.as_object();
    if (!object) return false;
    if (const base::JsonValue* own = object->find("id"); own && own->as_string()) {
        const std::string& global = *own->as_string();
        // Ids in the dump are paths joined by slashes. The slash in front of `id` makes the whole
        // last segment match: "bar/src-in" holds "src-in", while "bar/my-src-in" does not.
        if (global == id || global.ends_with("/" + std::string(id))) return true;
    }
    if (const base::JsonValue* children = object->find("children"))
        for (const base::JsonValue& child : *children->as_array())
            if (shows(child, id)) return true;
    return false;
}

// A 320 x 180 picture: a horizontal ramp of red over a vertical one of blue, a white frame.
std::shared_ptr<const std::vector<std::uint8_t>> test_picture(std::uint32_t w, std::uint32_t h) {
    // Four bytes a pixel and no padding between rows. The width is widened to size_t before the
    // multiplication, so the product is not taken in 32 bits.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            // In a picture 32 wide, the pixel at x 5, y 2 starts at byte (2 * 32 + 5) * 4 = 276.
            std::uint8_t* p = bytes->data() + (std::size_t(y) * w + x) * 4;
            // The frame is 4 pixels thick on each side, which leaves 24 x 10 pixels of ramp in a
            // 32 x 18 picture. A crop or a shift of the picture shows as a missing or uneven
            // border.
            const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            // The bytes are in the order blue, green, red, alpha, as the bgra field of a frame
            // expects. Blue grows downwards and red to the right, so swapped channels or a flipped
            // picture look different. At half the height of 180 rows, blue is 255 * 90 / 180 =
            // 127.
            p[0] = edge ? 255 : std::uint8_t(255 * y / h);
            p[1] = edge ? 255 : 40;
            p[2] = edge ? 255 : std::uint8_t(255 * x / w);
            p[3] = 255;
        }
    return bytes;
}

// One clip with id 1000 that starts at 0 and lasts 10 s. The project's media item has id 100 and
// lasts 600 s, far longer than the clip, so the tests can tell the source's total from the
// sequence's.
document::Project ten_seconds() {
    ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{10});
    return builder.build();
}

// Ten seconds whose media item is a still picture, which has no duration as probed.
document::Project still_picture() {
    document::Project project = ten_seconds();
    // The media list and the item in it each need their own make_mut before the item can be
    // changed. This first item is the one the tests load into the source monitor as media 100.
    document::MediaItem& item = document::make_mut(document::make_mut(project.timeline.media)[0]);
    item.name = "still.png";
    item.kind = document::MediaKind::Image;
    item.duration = Time{};
    return project;
}

TEST(MonitorViewer, TheFrameBecomesAnImageOncePerGeneration) {
    EditorWindow w;
    w.run([](EditorCx& cx) {
        Editor& editor = cx.editor;
        // With no frame presented there is no image to make, and the result is empty.
        EXPECT_FALSE(fallback_image(editor, std::nullopt));
        editor.frame_view.present(test_picture(32, 18), 32, 18);
        const auto first = fallback_image(editor, editor.frame_view.presented());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->width(), 32u);
        EXPECT_EQ(fallback_image(editor, editor.frame_view.presented()), first)
            << "the same generation makes no new image";
        // The same pixels are presented again, yet the image must differ from the first. What
        // renews the cached image is the new generation that present() gives the frame, not a
        // comparison of its bytes.
        editor.frame_view.present(test_picture(32, 18), 32, 18);
        EXPECT_NE(fallback_image(editor, editor.frame_view.presented()), first);
    });
    // A 4 x 3 frame needs 48 bytes and this buffer has 10. frame_image() still returns an image of
    // the stated size, so a caller gets something to lay out even when the pixels do not fit the
    // frame's sides.
    const auto short_buffer = std::make_shared<std::vector<std::uint8_t>>(10, 200);
    const auto blank =
        frame_image({.bgra = short_buffer, .width = 4, .height = 3, .generation = 1});
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width(), 4u);
    EXPECT_EQ(blank->height(), 3u);
    const auto zero = frame_image({.bgra = short_buffer, .width = 0, .height = 3, .generation = 1});
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->width(), 1u) << "a zero side counts as 1";
}

// The empty state needs a tab, the program monitor and a sequence without length; the frame the
// monitor renders of such a sequence (black) does not hide it. (It did: a new project showed a
// black picture where its "Import" should be.)
TEST(MonitorViewer, AnEmptySequenceShowsTheEmptyStateWhateverFrameTheMonitorHolds) {
    EditorWindow w;
    w.run([](EditorCx& cx) { EXPECT_FALSE(viewer_is_empty(cx.editor)) << "no tab"; });
    w.open(testing::small_project());
    w.run([](EditorCx& cx) {
        EXPECT_TRUE(viewer_is_empty(cx.editor)) << "an empty sequence";
        cx.editor.frame_view.present(test_picture(32, 18), 32, 18);
        EXPECT_TRUE(viewer_is_empty(cx.editor)) << "an empty sequence's frame";
    });
    pui::TestWindow viewer = open_viewer(w, {824, 540});
    viewer.settle();
    EXPECT_TRUE(shows(viewer.dump(), "viewer-empty"));
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // Showing a source ends the empty state although the sequence still has no length, because
        // the viewer then stands for the source monitor.
        tab.source = SourceView{.media = 9, .in = {}, .out = {}, .position = {}};
        tab.source_shown = true;
        EXPECT_FALSE(viewer_is_empty(cx.editor)) << "the source shown";
    });
    w.open(ten_seconds());
    w.run([](EditorCx& cx) { EXPECT_FALSE(viewer_is_empty(cx.editor)) << "ten seconds"; });
}

TEST(MonitorViewer, TimecodesCountTheMonitorInViewAtTheSequenceRate) {
    EditorWindow w;
    w.run([](EditorCx& cx) { EXPECT_FALSE(viewer_times(cx.editor)); });
    w.open(testing::small_project());
    w.run([](EditorCx& cx) {
        const auto times = viewer_times(cx.editor);
        ASSERT_TRUE(times);
        EXPECT_EQ(times->position, "00:00:00:00");
        EXPECT_EQ(times->total, "00:00:00:00");
    });
    w.open(ten_seconds());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // 81/2 s is 40.5 s, which at 30 frames a second reads as 40 s and 15 frames. The playhead
        // lies far past the end of the 10 s sequence, so this also shows that the position is not
        // clamped to the total.
        tab.playhead = Time{81, 2};
        EXPECT_EQ(viewer_times(cx.editor)->position, "00:00:40:15");
        EXPECT_EQ(viewer_times(cx.editor)->total, "00:00:10:00");
        // With the source shown, both timecodes change over together: the position is the source's
        // 1 s instead of the playhead's 40.5 s, and the total is the 600 s of media 100, or ten
        // minutes.
        tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{1}};
        tab.source_shown = true;
        EXPECT_EQ(viewer_times(cx.editor)->position, "00:00:01:00");
        EXPECT_EQ(viewer_times(cx.editor)->total, "00:10:00:00");
        // No media item has the id 5. The times are still given, with a total of zero, so the
        // viewer can go on drawing when the item behind a source has been removed.
        tab.source->media = 5;
        EXPECT_EQ(viewer_times(cx.editor)->total, "00:00:00:00") << "the source is gone";
    });
    // A still picture has no duration of its own; the source monitor counts the 5 s it plays.
    w.open(still_picture());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{1}};
        tab.source_shown = true;
        EXPECT_EQ(viewer_times(cx.editor)->total, "00:00:05:00");
        // Playback has to use the same 5 s as the timecode; otherwise the monitor would stop at
        // another place than the total it shows.
        EXPECT_EQ(play_range(cx.editor), std::pair(Time{0}, Time{5}));
    });
}

// The total is kept per revision: it follows each edit and its undo, also a ripple that moves
// the clips after the cut.
TEST(MonitorViewer, TheTotalFollowsEditsAndUndo) {
    // Two clips end to end: 1000 from 0 to 10 s and 1001 from 10 to 15 s. Removing either one
    // gives a different total, 10 s or 5 s, so a total left over from an earlier revision is
    // noticed.
    ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{10});
    builder.add(2, 1001, Time{10}, Time{5});
    EditorWindow w;
    w.open(builder.build());
    const auto total = [&] {
        std::string text;
        w.run([&](EditorCx& cx) { text = viewer_times(cx.editor)->total; });
        return text;
    };
    // Selects the given clips and runs the command on them. An empty list leaves the selection as
    // it is, which is what the undo steps want, as they need no clips.
    const auto run = [&](std::vector<std::uint64_t> clips, void (*command)(EditorCx&)) {
        w.run([&](EditorCx& cx) {
            if (!clips.empty()) set_selection(cx, {std::nullopt, std::nullopt, clips});
            command(cx);
        });
    };
    EXPECT_EQ(total(), "00:00:15:00");
    run({1001}, on_ripple_delete);
    EXPECT_EQ(total(), "00:00:10:00");
    run({}, on_undo);
    EXPECT_EQ(total(), "00:00:15:00");
    // Deleting the first clip without closing the gap would leave the end of the second at 15 s. A
    // total of 5 s therefore proves that the ripple moved the clip.
    run({1000}, on_ripple_delete);
    EXPECT_EQ(total(), "00:00:05:00") << "the later clip moved to the start";
    run({}, on_undo);
    EXPECT_EQ(total(), "00:00:15:00");
}

TEST(MonitorViewer, TheControlsFollowTheModeAndTheInterface) {
    // One state of the monitor and the ids of controls that must be in its tree. Loaded and shown
    // are separate flags: a loaded source brings the choice of monitor, and a shown one brings the
    // source's own controls.
    struct Case {
        const char* name;
        bool advanced;
        bool source_loaded;
        bool source_shown;
        std::vector<std::string> ids;
    };
    // The frame rate and the master meter are in every row. The marks, lift, extract, frame export
    // and safe areas belong to the advanced program monitor, while the source's controls are the
    // same in both modes.
    const Case cases[] = {
        {"simple program", false, false, false, {"fps", "master-meter"}},
        {"simple with a source", false, true, false, {"fps", "monitor-which", "master-meter"}},
        {"advanced program",
         true,
         false,
         false,
         {"fps", "mark-in", "mark-out", "lift", "extract", "export-frame", "safe-areas",
          "master-meter"}},
        {"simple source",
         false,
         true,
         true,
         {"fps", "monitor-which", "source-scrub", "src-in", "src-out", "src-insert",
          "src-overwrite", "master-meter"}},
        {"advanced source",
         true,
         true,
         true,
         {"fps", "monitor-which", "source-scrub", "src-in", "src-out", "src-insert",
          "src-overwrite", "master-meter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that neither the mode nor a loaded source carries over
        // from the case before.
        EditorWindow w;
        ui::set_advanced_mode(c.advanced, w.app());
        w.open(ten_seconds());
        w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            if (c.source_loaded)
                tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = {}};
            tab.source_shown = c.source_shown;
        });
        pui::TestWindow viewer = open_viewer(w, {1400, 500});
        viewer.settle();
        for (const std::string& id : c.ids) EXPECT_TRUE(shows(viewer.dump(), id)) << id;
        // A screen reader finds the choice between the source and the timeline by its name.
        if (c.source_loaded) {
            EXPECT_EQ(pui::dump_accessible_text(testing::dump_node(viewer.dump(), "monitor-which"),
                                                "label"),
                      "Viewer");
        }
        // Three ids stand for their groups, and one that the case does not list must be missing.
        // The simple program lists none of them, so there all three are checked; the advanced
        // program lists "mark-in", so there the other two are.
        for (const char* absent : {"mark-in", "monitor-which", "src-in"}) {
            if (std::ranges::find(c.ids, absent) == c.ids.end()) {
                EXPECT_FALSE(shows(viewer.dump(), absent)) << absent;
            }
        }
    }
}

// The source monitor's position slider seeks the source: a press and drag on its track, the
// arrow keys by one frame of the sequence, a typed time, and a time before the start giving 0.
TEST(MonitorViewer, ThePositionSliderSeeksTheSource) {
    EditorWindow w;
    // Bound before any input, because the test later drives the slider and its text field by
    // keystrokes.
    w.app().bind_keys(platform::kit::key_bindings());
    w.open(ten_seconds());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = {}};
        tab.source_shown = true;
    });
    pui::TestWindow viewer = open_viewer(w, {1400, 500});
    viewer.settle();
    // Settles the window before it reads, so that input sent just before has taken effect. Each
    // check of the position below relies on this.
    const auto position = [&] {
        viewer.settle();
        return w.editor().active_document()->source->position;
    };
    const auto track = testing::dump_bounds(viewer.dump(), "source-scrub/track");
    ASSERT_TRUE(track);
    const float y = float((*track)[1] + (*track)[3] / 2);
    // Turns a share of the track into a window coordinate from the bounds [x, y, w, h]. On a track
    // at x 100 that is 400 wide, a share of 0.25 would be 200.
    const auto x = [&](double share) { return float((*track)[0] + (*track)[2] * share); };
    // The press lands at a quarter and the drag ends at half. A slider that took the press and
    // ignored the drag would stay near 150 s and fail the check for 300 s.
    viewer.simulate_mouse_down({x(0.25), y});
    viewer.settle();
    viewer.simulate_mouse_move({x(0.5), y}, pui::MouseButton::left());
    viewer.simulate_mouse_up({x(0.5), y});
    const Time dragged = position();
    EXPECT_NEAR(dragged.seconds(), 300, 5) << "half of the 600 s item";
    // Converting to a frame number at 30 a second and back returns the same time only if it lies
    // on a frame. A position of 300.01 s, for instance, would come back changed.
    EXPECT_EQ(dragged, base::frames_to_time(30, 1, base::time_to_frames(30, 1, dragged, true)))
        << "on the sequence's frame grid";
    EXPECT_EQ(w.editor().active_document()->playhead, Time{}) << "the sequence stays";

    ASSERT_TRUE(viewer.simulate_keystrokes("right"));
    EXPECT_EQ(position(), dragged + (Time{1, 30}));
    // The earlier step to the right left the source one frame after `dragged`, so two steps to the
    // left end one frame before it.
    ASSERT_TRUE(viewer.simulate_keystrokes("left left"));
    EXPECT_EQ(position(), dragged - (Time{1, 30}));

    // The typed texts are keystrokes parted by spaces: "1 2 . 5" enters 12.5, which is 25/2 s, and
    // "- 1" enters -1, which is held at the start.
    for (const auto& [typed, expected] :
         {std::pair{"1 2 . 5", Time{25, 2}}, std::pair{"- 1", Time{}}}) {
        SCOPED_TRACE(typed);
        const auto value = testing::dump_bounds(viewer.dump(), "source-scrub/value");
        ASSERT_TRUE(value);
        // A click on the value opens it for typing, and cmd-a then selects the old text so that
        // the new one replaces it. The bounds are read anew in each round, as the slider has been
        // redrawn since.
        viewer.simulate_click({float((*value)[0] + (*value)[2] / 2),
                               float((*value)[1] + (*value)[3] / 2)});
        viewer.settle();
        ASSERT_TRUE(viewer.simulate_keystrokes(std::string("cmd-a ") + typed + " enter"));
        EXPECT_EQ(position(), expected);
    }
    // The handler is called directly here, so the limit at 0 is checked without the slider or its
    // text field in between.
    w.run([](EditorCx& cx) { on_source_scrub(cx, -1.0); });
    EXPECT_EQ(position(), Time{});
}

TEST(MonitorViewer, ChoosingTheTimelineStopsTheSourceFirst) {
    EditorWindow w;
    w.open(ten_seconds());
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = {}};
        tab.source_shown = true;
        start_playback(cx, 2.0);
        // Playback has to be running before the pick; without this check the test would also pass
        // if it had never started.
        ASSERT_TRUE(cx.editor.playing());
        // Index 1 is the timeline, the same number as the segment "/monitor-which/1" that the
        // narrow window test clicks.
        on_monitor_pick(cx, 1);
        EXPECT_FALSE(cx.editor.playing());
        EXPECT_FALSE(cx.editor.active_document()->source_shown);
    });
}

bool invisible(const base::JsonObject& node) {
    const base::JsonValue* style = node.find("style");
    // A node is hidden only if its style says visible: false. A missing style, a missing field or
    // a value that is no boolean counts as visible.
    const base::JsonValue* visible =
        style && style->as_object() ? style->as_object()->find("visible") : nullptr;
    return visible && visible->as_bool() && !*visible->as_bool();
}

// Gives an empty vector for a node without bounds, which is why drawn_right_edge() checks for four
// numbers before it adds x and width.
std::vector<double> bounds_of(const base::JsonObject& node) {
    std::vector<double> b;
    if (const base::JsonValue* bounds = node.find("bounds"); bounds && bounds->as_array())
        for (const base::JsonValue& v : *bounds->as_array()) b.push_back(*v.as_double());
    return b;
}

// The bounds [x, y, w, h] of the first drawn element (none of its own or its ancestors'
// invisible) whose global id ends with `suffix`, depth first.
std::optional<std::vector<double>> drawn_bounds(const base::JsonValue& node,
                                                std::string_view suffix) {
    // A hidden node ends the search of its whole subtree. Unlike shows(), this compares a bare
    // suffix, so callers put a slash in front of the name to match a whole segment.
    const base::JsonObject* o = node.as_object();
    if (!o || invisible(*o)) return std::nullopt;
    if (const base::JsonValue* id = o->find("id");
        id && id->as_string() && id->as_string()->ends_with(suffix))
        return bounds_of(*o);
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (auto found = drawn_bounds(child, suffix)) return found;
    return std::nullopt;
}

// The right edge of every drawn element in the node's subtree, at least `edge`.
double drawn_right_edge(const base::JsonValue& node, double edge = 0) {
    // The largest edge so far is handed from child to child: with children that end at 500 and 620
    // the result is 620. A hidden node adds nothing, and neither do its children.
    const base::JsonObject* o = node.as_object();
    if (!o || invisible(*o)) return edge;
    if (const std::vector<double> b = bounds_of(*o); b.size() == 4)
        edge = std::max(edge, b[0] + b[2]);
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            edge = drawn_right_edge(child, edge);
    return edge;
}

// Narrow windows with the source shown: the transport's controls stay inside the monitor's
// column, whose more button opens the hidden ones, and its "Timeline" there switches the monitor.
// (At 960 px the more button lay under the inspector, where a click reaches the inspector.)
TEST(MonitorViewer, TheTransportStaysInItsColumnInNarrowWindows) {
    for (const bool advanced : {false, true}) {
        for (const float width : {1100.f, 1024.f, 960.f}) {
            SCOPED_TRACE(std::to_string(int(width)) + (advanced ? " advanced" : " simple"));
            EditorWindow w({}, true);
            ui::set_advanced_mode(advanced, w.app());
            w.window->resize({width, 700});
            w.open(ten_seconds());
            w.run([](EditorCx& cx) {
                OpenDocument& tab = *cx.editor.active_document();
                tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = {}};
                tab.source_shown = true;
                // The tab was changed directly and not through a command, so the window is told to
                // draw again before it is settled.
                cx.notify();
            });
            w.window->settle();
            const auto column = testing::dump_bounds(w.window->dump(), "/monitor-column");
            ASSERT_TRUE(column);
            const base::JsonObject* transport = testing::dump_node(w.window->dump(), "transport");
            ASSERT_TRUE(transport);
            // Hidden controls are left out of this edge, so those that moved behind the more
            // button do not count against the column.
            EXPECT_LE(drawn_right_edge(base::JsonValue(*transport)), (*column)[0] + (*column)[2])
                << "a control lies beyond the monitor's column";
            // Clicks the middle of a drawn element, or returns false if none is drawn, so that the
            // caller can say which control was missing. It takes a fresh dump each time because
            // the click before may have changed the layout.
            const auto click = [&](std::string_view suffix) {
                const auto box = drawn_bounds(w.window->dump(), suffix);
                if (!box) return false;
                w.window->simulate_click(
                    {float((*box)[0] + (*box)[2] / 2), float((*box)[1] + (*box)[3] / 2)});
                w.window->settle();
                return true;
            };
            // What is drawn decides the path, not the width: if the choice of monitor is on the
            // bar it is clicked there, and otherwise the more button has to bring it up first.
            if (!drawn_bounds(w.window->dump(), "/monitor-which")) {
                ASSERT_TRUE(click("/transport-tools-more-button")) << "no more button";
            }
            ASSERT_TRUE(click("/monitor-which/1")) << "no Timeline segment";
            EXPECT_FALSE(w.editor().active_document()->source_shown)
                << "a click on Timeline left the source shown";
        }
    }
}

// A 1024 px window showing a still picture in the source monitor, its 5 s as the total, the
// source controls behind the transport's more button inside the monitor's column.
TEST(MonitorViewer, PicturesOfANarrowWindowWithAStillInTheSourceMonitor) {
    for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
        EditorWindow w({}, true);
        ui::set_appearance(appearance, w.app());
        ui::set_advanced_mode(true, w.app());
        w.window->resize({1024, 700});
        w.open(still_picture());
        w.run([](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{1}};
            tab.source_shown = true;
            cx.editor.frame_view.present(test_picture(320, 180), 320, 180);
            cx.notify();
        });
        w.test.run_until_parked();
        w.window->settle();
        // The item's own duration is zero, so this text shows that the 5 s a still plays reach the
        // drawn label and not just viewer_times().
        EXPECT_EQ(testing::dump_text(w.window->dump(), "of-total"), "of 00:00:05:00");
        const auto more = drawn_bounds(w.window->dump(), "/transport-tools-more-button");
        const auto column = testing::dump_bounds(w.window->dump(), "/monitor-column");
        ASSERT_TRUE(more && column);
        EXPECT_LE((*more)[0] + (*more)[2], (*column)[0] + (*column)[2]);
        vantor_app::testing::expect_golden(
            *w.window, std::string("editor-narrow-source-") +
                           (appearance == ui::Appearance::Dark ? "dark" : "light"));
    }
}

enum class Shot { Empty, Frame, Playing, Guides, Source };

void stage(EditorWindow& w, Shot shot) {
    // Only the guides need the advanced mode, which is where the safe areas control appears. The
    // mode is set in both directions, so a shot does not depend on what was set before.
    ui::set_advanced_mode(shot == Shot::Guides, w.app());
    w.open(shot == Shot::Empty ? testing::small_project() : ten_seconds());
    w.run([shot](EditorCx& cx) {
        Editor& editor = cx.editor;
        OpenDocument& tab = *editor.active_document();
        if (shot != Shot::Empty) editor.frame_view.present(test_picture(320, 180), 320, 180);
        tab.playhead = Time{3};
        if (shot == Shot::Playing) {
            editor.loop = true;
            start_playback(cx, 2.0);
            // Set by hand after playback has started, with the left channel at full and the right
            // at half, so that the picture shows a meter whose two bars differ.
            editor.playback_sound->master_left = 1.0f;
            editor.playback_sound->master_right = 0.5f;
        }
        if (shot == Shot::Guides) editor.safe_areas = true;
        if (shot == Shot::Source) {
            // 12 s lies past the end of the 10 s sequence but well inside the 600 s source, so the
            // picture shows the source's own position.
            tab.source = SourceView{.media = 100, .in = {}, .out = {}, .position = Time{12}};
            tab.source_shown = true;
        }
    });
}

// Five states in two appearances give ten pictures, and the plain frame adds one at 2x for each
// appearance, named for example "viewer-frame-dark-2x".
TEST(MonitorViewer, PicturesOfTheViewerInLightAndDark) {
    const struct {
        Shot shot;
        const char* name;
    } shots[] = {{Shot::Empty, "viewer-empty"},
                 {Shot::Frame, "viewer-frame"},
                 {Shot::Playing, "viewer-playing"},
                 {Shot::Guides, "viewer-guides"},
                 {Shot::Source, "viewer-source"}};
    for (const auto& s : shots) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            EditorWindow w({}, true);
            ui::set_appearance(appearance, w.app());
            stage(w, s.shot);
            pui::TestWindow viewer = open_viewer(w, {824, 540});
            w.test.run_until_parked();
            viewer.settle();
            const std::string name =
                std::string(s.name) + (appearance == ui::Appearance::Dark ? "-dark" : "-light");
            vantor_app::testing::expect_golden(viewer, name);
            if (s.shot == Shot::Frame) {
                // Taken after the 1x picture, since the new scale stays with the window.
                viewer.set_scale(2);
                viewer.settle();
                vantor_app::testing::expect_golden(viewer, name + "-2x", 2);
            }
        }
    }
}

// On a device that only reads back (lavapipe), the GPU path the canvas forces and the image path
// place and colour the frame alike, at 1x and 2x.
TEST(MonitorViewer, TheForcedGpuPathShowsThePictureAsTheImagePathDoes) {
    const auto& device = gpu::gpu_device();
    if (!device || !device->read_back_only) GTEST_SKIP() << "needs a device that only reads back";
    EditorWindow w({}, true);
    stage(w, Shot::Frame);
    pui::TestWindow viewer = open_viewer(w, {824, 540});
    base::test::ScratchDir dir;
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        viewer.set_scale(scale);
        std::vector<std::filesystem::path> pictures;
        for (const bool gpu : {false, true}) {
            // Starts as the opposite of what is expected. If the update never ran its function,
            // the value would stay wrong and the check below would fail instead of passing
            // unnoticed.
            bool drawn_by_gpu = !gpu;
            w.run([&](EditorCx& cx) {
                (void)cx.app().update(cx.editor.monitor_canvas,
                                      [&](MonitorCanvas& monitor, pui::Context<MonitorCanvas>&) {
                                          // The flag is set before gpu_draws_monitor() is asked,
                                          // in the same update, so the answer is for the path the
                                          // next frame takes.
                                          monitor.force_gpu = gpu;
                                          drawn_by_gpu = gpu_draws_monitor(monitor);
                                      });
                cx.notify();
            });
            EXPECT_EQ(drawn_by_gpu, gpu);
            w.test.run_until_parked();
            viewer.settle();
            // The image path is drawn first, so pictures[0] is the image and pictures[1] the
            // GPU's. The second scale writes over both files, which have been compared by then.
            pictures.push_back(dir / (std::string(gpu ? "gpu" : "image") + ".png"));
            ASSERT_TRUE(pui::write_png(viewer.render(scale), pictures.back()));
        }
        // The comparison runs in a Python script outside the test. Its error output is joined to
        // the normal output, so that a failure message shows what the script said.
        const auto run = base::test::run_command(
            std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/pictures_alike.py '" +
            pictures[0].string() + "' '" + pictures[1].string() + "' 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        int largest = 0, off = 0;
        // The script prints two numbers, the largest difference of a level and the count of pixels
        // beyond one level: "1 0" passes and "3 12" fails. Both must be read, as zeros left from
        // the start would look like a match.
        ASSERT_EQ(std::sscanf(run.output.c_str(), "%d %d", &largest, &off), 2) << run.output;
        EXPECT_LE(largest, 1) << off << " pixels differ by more than a level";
    }
}

}  // namespace
}  // namespace vantor_app::editor::monitor
