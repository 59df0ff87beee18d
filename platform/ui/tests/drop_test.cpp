// External file drops: a QDropEvent with file URLs reaches the hovered drop target with its
// paths, and the drag-over style shows while the files are over it.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

// Serves as the drag-over border and as the mark that the test looks for in the drawn scene.
const Hsla kHighlight = rgb(0x3080ff);

// Writes what it receives through pointers to the test's own variables, so the test can read the
// result without reaching into the view. Those variables must live as long as drops can arrive.
struct StartScreen {
    std::vector<std::filesystem::path>* dropped;
    int* drops;
    // The border has its width of 2 from the start and is merely transparent, so the drag-over
    // style changes its colour and leaves the layout alone.
    AnyElement render(Window&, Context<StartScreen>&) {
        return div().size_full().child(
            div()
                .id("start-main")
                .w(px(120))
                .h(px(80))
                .border(2)
                .border_color(transparent_black())
                .drag_over<ExternalPaths>([](Style s) {
                    // Receives the element's style and returns the changed one, which applies
                    // while dragged files are over the element.
                    s.border_color = kHighlight;
                    return s;
                })
                .on_drop<ExternalPaths>([dropped = dropped, drops = drops](const ExternalPaths& p, Window&, App&) {
                    *dropped = p.paths;
                    ++*drops;
                }));
    }
};

// Reads the scene as last drawn. After an event the answer is out of date until another frame has
// been drawn, so callers wait for a higher frame number first.
bool highlighted(const Window& window) {
    for (const Quad* q : window.scene().all<Quad>()) {
        if (q->border_color == kHighlight) return true;
    }
    return false;
}

TEST(Drop, QtFileDropReachesTheTargetWithTheDragOverStyleMeanwhile) {
    // Static because Qt's application object keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    WindowOptions options;
    options.size = {300, 200};
    options.title = "Drop pad";
    std::vector<std::filesystem::path> dropped;
    int drops = 0;
    auto handle = app.open_window<StartScreen>(options, [&](Window&, App& a) {
        return a.new_entity<StartScreen>([&](Context<StartScreen>&) { return StartScreen{&dropped, &drops}; });
    });
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Drop pad" && w->isVisible()) qt = w;
    }
    ASSERT_NE(qt, nullptr);
    EXPECT_FALSE(highlighted(*window));

    QMimeData mime;
    // The space in the first name shows that the target gets a file path and not URL text, where
    // it would read %20.
    mime.setUrls({QUrl::fromLocalFile("/tmp/a clip.mov"), QUrl::fromLocalFile("/tmp/b.wav")});
    // The drag is made by hand and sent straight to the window, so no real pointer takes part.
    // (40, 40) lies within the 120 by 80 target.
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The number is taken after the event was delivered, so any higher one belongs to a frame
    // drawn with the drag in place.
    const std::uint64_t frame = window->frame_number();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > frame; }, 2000));
    EXPECT_TRUE(highlighted(*window));

    // Outside the target: no highlight, and a drop there does nothing.
    QDragMoveEvent away(QPoint(250, 150), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &away);
    // (250, 150) is inside the 300 by 200 window and outside the target, so the window takes the
    // event but no listener is hit.
    QDropEvent miss(QPointF(250, 150), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &miss);
    EXPECT_EQ(drops, 0);

    // The missed drop ended that drag, so the files have to enter again before they can be dropped
    // on the target.
    QDragEnterEvent again(QPoint(40, 40), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &again);
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(qt, &drop);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropped, (std::vector<std::filesystem::path>{"/tmp/a clip.mov", "/tmp/b.wav"}));
    const std::uint64_t after = window->frame_number();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > after; }, 2000));
    // The drop also ends the drag-over style, which shows in the next frame.
    EXPECT_FALSE(highlighted(*window));
    app.close_window(handle->id());
}

TEST(Drop, TheDeepestHoveredTargetTakesTheDrop) {
    TestApp app;
    // Shared, because the listeners built in the tree hold it too and write to the same log that
    // the test reads.
    auto log = std::make_shared<std::vector<std::string>>();
    TestWindow window = testing::open_tree(app, {300, 200}, [log](Window&, App&) -> AnyElement {
        // Makes a drop listener that logs its element's name and the number of paths, for example
        // "bin 1".
        auto target = [log](std::string name) {
            return [log, name](const ExternalPaths& p, Window&, App&) {
                log->push_back(name + " " + std::to_string(p.paths.size()));
            };
        };
        return div()
            .id("root")
            .size_full()
            .on_drop<ExternalPaths>(target("root"))
            .child(div().id("bin").w(px(100)).h(px(100)).on_drop<ExternalPaths>(target("bin")));
    });
    window.simulate_drop({50, 50}, {"/tmp/x.mov"});
    window.simulate_drop({200, 150}, {"/tmp/x.mov", "/tmp/y.mov"});
    // (50, 50) lies in both the bin and the root around it, and just the bin logs it: the drop
    // does not go on to the parent. (200, 150) lies outside the bin, so the root takes those two
    // paths.
    EXPECT_EQ(*log, (std::vector<std::string>{"bin 1", "root 2"}));
    // No dragged value stays behind once the drop has been handled.
    EXPECT_EQ(window.window().dragged_type(), std::nullopt);
    // Nested ids are joined with a slash to find the element in the dump, where a drop listener is
    // named with the type it accepts.
    const base::JsonObject* bin = find_dump_node(window.dump(), "root/bin");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(*(*bin->find("listeners")->as_array())[0].as_string(), "drop:ExternalPaths");
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// The payload of a drag. Its type pairs on_drag with on_drop, and the item number shows that the
// same value arrives.
struct MediaDrag {
    int item;
};

// Used by the drag preview alone, so a quad of this colour in the scene is the preview.
const Hsla kLabelColor = rgb(0x224466);

struct DragLabel {
    AnyElement render(Window&, Context<DragLabel>&) { return div().w(px(60)).h(px(20)).bg(kLabelColor); }
};

TEST(Drag, TypedDragShowsItsPreviewAndDropsOnlyOnATarget) {
    TestApp app;
    auto got = std::make_shared<std::vector<int>>();
    auto clicks = std::make_shared<int>(0);
    TestWindow window = testing::open_tree(app, {300, 200}, [got, clicks](Window&, App&) -> AnyElement {
        // The clip has a click listener and a drag, so a press on it can turn into either. It
        // covers 0 to 50 on both axes, and the timeline starts at (100, 100).
        return div()
            .size_full()
            .child(div().id("clip").w(px(50)).h(px(50)).on_click([clicks](const ClickEvent&, Window&, App&) {
                ++*clicks;
            }).on_drag<MediaDrag>(
                MediaDrag{7}, [](const MediaDrag&, Window&, App& a) -> AnyView {
                    return a.new_entity<DragLabel>([](Context<DragLabel>&) { return DragLabel{}; });
                }))
            .child(div().id("timeline").absolute().left(px(100)).top(px(100)).w(px(200)).h(px(100)).on_drop<MediaDrag>(
                [got](const MediaDrag& d, Window&, App&) { got->push_back(d.item); }));
    });
    // Finds the preview by its colour in the last drawn scene; empty means that no preview was
    // drawn.
    auto preview = [&]() -> std::optional<Bounds> {
        for (const Quad* q : window.scene().all<Quad>()) {
            if (q->background.solid == kLabelColor) return q->bounds;
        }
        return std::nullopt;
    };
    window.simulate_mouse_down({10, 10});
    window.simulate_mouse_move({12, 11}, MouseButton::left());  // within the threshold
    EXPECT_FALSE(window.window().is_dragging());
    window.simulate_mouse_move({150, 150}, MouseButton::left());
    window.settle();
    // The preview's top left corner follows the pointer, and its size is the label's own 60 by 20.
    EXPECT_EQ(preview(), (Bounds{{150, 150}, {60, 20}}));
    window.simulate_mouse_up({150, 150});
    window.settle();
    EXPECT_EQ(*got, std::vector<int>{7});
    EXPECT_EQ(preview(), std::nullopt);
    // The drop ended the press on the source: a later release there is no click of it.
    window.simulate_mouse_down({250, 20});
    window.simulate_mouse_up({10, 10});
    EXPECT_EQ(*clicks, 0);

    // Outside every target, or cancelled, nothing is dropped.
    window.simulate_mouse_down({10, 10});
    // Far enough to start a drag, and at x = 60 already outside the clip and not yet on the
    // timeline.
    window.simulate_mouse_move({60, 20}, MouseButton::left());
    window.simulate_mouse_up({60, 20});
    window.simulate_mouse_down({10, 10});
    window.simulate_mouse_move({150, 150}, MouseButton::left());
    // Cancelled while over the timeline. The release there would deliver a second 7 if the drag
    // were still on, but the list keeps its single entry.
    window.window().cancel_drag();
    window.simulate_mouse_up({150, 150});
    EXPECT_EQ(*got, std::vector<int>{7});
    EXPECT_EQ(*(*find_dump_node(window.dump(), "timeline")->find("listeners")->as_array())[0].as_string(),
              "drop:MediaDrag");
}

}  // namespace
}  // namespace platform::ui
