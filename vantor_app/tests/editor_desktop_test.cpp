// The editor as a real window on Qt's offscreen platform, driven by QTest's presses, moves,
// releases, wheel turns and keys: a clip moved onto the cut before it (the snap line showing
// while the button is held), its end trimmed, a title dragged on the monitor picture, each
// workspace, the help column, a tool, the monitor and a tab switched. The window runs at one and
// two device pixels a point, light and dark; each state's picture, its last frame drawn at that
// ratio, is against its golden, and what the live window holds for the screen (Qt's grab of its
// pixels) is that picture; after every switch the window's accessible tree, as QAccessible hands it
// to screen readers, names the controls and marks the chosen one.

#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "document/edit/lookups.hpp"
#include "document/title_spec.hpp"
#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "golden_picture.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/test_app.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using base::Time;

constexpr std::uint64_t kFirst = 6, kSecond = 7, kTitle = 8;

// "Aurora Trip" at 25 fps: on V1 a blue colour clip from 0 to 3 s and an orange one from 5 to
// 8 s, on V2 the title "Aurora" from 1 to 4 s.
document::Project desktop_project() {
    document::Project p = testing::small_project("Aurora Trip");
    document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    s.video = document::VideoFormat{1920, 1080, {25, 1}};
    const auto place = [&](std::size_t track, document::Clip clip) {
        document::Track& t = document::make_mut(document::make_mut(s.video_tracks)[track]);
        ASSERT_TRUE(t.insert_clip(clip).has_value());
    };
    document::Clip first = document::Clip::create(
        kFirst, document::ColorSource{{0.15f, 0.35f, 0.8f, 1}}, Time{0}, Time{3});
    first.name = "Sky";
    place(0, first);
    document::Clip second = document::Clip::create(
        kSecond, document::ColorSource{{0.95f, 0.55f, 0.1f, 1}}, Time{5}, Time{3});
    second.name = "Sunset";
    place(0, second);
    document::Clip title = document::Clip::create(
        kTitle,
        document::TitleSource{
            document::write_title_spec(document::TitleSpec::default_with_text("Aurora"))},
        Time{1}, Time{3});
    title.name = "Aurora";
    place(1, title);
    p.timeline.next_id = kTitle + 1;
    return p;
}

// The node of the window's accessible tree with that role and name, depth first.
QAccessibleInterface* accessible(QAccessibleInterface* node, QAccessible::Role role,
                                 const QString& name) {
    if (!node) return nullptr;
    if (node->role() == role && node->text(QAccessible::Name) == name) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = accessible(node->child(i), role, name)) return found;
    return nullptr;
}

// The editor in a Qt window of 1100 x 700 points at `scale` device pixels a point, as the
// program opens it, with the tabs "Second" and "Aurora Trip" (in view).
struct DesktopEditor {
    static inline int argc = 1;
    static inline char name[] = "vantor_app_tests";
    static inline char* argv[] = {name, nullptr};

    float scale;
    std::string look;
    testing::ScopedDataHome data;
    std::optional<pui::Application> app;
    std::shared_ptr<EditorApplication> application = std::make_shared<EditorApplication>();
    std::optional<pui::WindowHandle<platform::kit::Root>> handle;
    QWindow* qt = nullptr;

    DesktopEditor(float scale_, ui::Appearance appearance)
        : scale(scale_), look(appearance == ui::Appearance::Dark ? "dark" : "light") {
        // Qt reads the scale when its application starts, so the earlier tests' one goes; no
        // animation changes a picture.
        pui::end_shared_qt_application();
        ::setenv("QT_SCALE_FACTOR", scale == 2 ? "2" : "1", 1);
        ::setenv("LUMORA_REDUCE_MOTION", "1", 1);
        app.emplace(std::make_unique<pui::QtPlatform>(argc, argv),
                    std::make_unique<ui::AppAssets>(platform::kit::asset_source()));
        shell::set_app(shell::lumora_identity());
        shell::install_app_hooks(*app, application->hooks());
        testing::bind_as_the_bootstrap_does(*app);
        ui::set_appearance(appearance, *app);
        pui::WindowOptions options;
        options.size = {1100, 700};
        options.title = "Lumora desktop test";
        handle = *app->open_window<platform::kit::Root>(options, [&](pui::Window& w, pui::App& a) {
            return platform::kit::Root::create(application->open_root(w, a, {}), a);
        });
        app->set_global(shell::MainWindow{*handle});
        window().set_dump_enabled(true);
        for (const char* tab : {"Second", "Aurora Trip"}) {
            EditorContinuation("test step", std::nullopt, [&](EditorCx& cx) {
                add_tab(cx, tab, std::nullopt,
                        document::history::History(std::string(tab) == "Second"
                                                       ? testing::small_project("Second")
                                                       : desktop_project(),
                                                   true),
                        {});
            })(*app);
        }
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->title() == "Lumora desktop test" && w->isVisible()) qt = w;
        settle();
        // 100 points a second from 0: a frame is 4 points, so whole points are whole frames.
        EditorContinuation("test step", std::nullopt, [](EditorCx& cx) {
            OpenDocument& doc = *cx.editor.active_document();
            doc.sequence_fitted = true;
            doc.zoom = 100;
            doc.scroll = 0;
            cx.notify();
        })(*app);
        settle();
    }
    ~DesktopEditor() {
        if (handle && app->find_window(handle->id())) app->close_window(handle->id());
        ::unsetenv("QT_SCALE_FACTOR");
        ::unsetenv("LUMORA_REDUCE_MOTION");
    }

    pui::Window& window() { return *app->find_window(handle->id()); }
    const Editor& editor() { return app->read(*editor_window_global(*app)->editor.upgrade()); }
    const OpenDocument& tab() { return *editor().active_document(); }
    const document::Sequence& sequence() { return *active_sequence(tab().project()); }
    document::ClipRef clip(std::uint64_t id) {
        return *document::edit::find_clip(sequence().video_tracks, sequence().audio_tracks, id);
    }

    // Waits until the window has drawn everything asked of it and the monitor's frame is in:
    // no new frame and no frame job for a while, however long a loaded machine takes.
    void settle() {
        int quiet = 0;
        auto last = window().frame_number();
        for (int i = 0; i < 1500 && quiet < 5; ++i) {
            QTest::qWait(20);
            const auto now = window().frame_number();
            quiet = now == last && !editor().frame_request.in_flight ? quiet + 1 : 0;
            last = now;
        }
        ASSERT_EQ(quiet, 5) << "the window never came to rest";
    }

    // The window point of a time on a track's row (window-relative, in points).
    QPoint on_track(Time t, std::uint64_t track) {
        const auto& bounds = editor().timeline_bounds;
        EXPECT_TRUE(bounds && *bounds);
        const pui::Point origin = (*bounds)->origin;
        const std::optional<TimelineRows> rows = active_timeline_rows(editor());
        EXPECT_TRUE(rows);
        const auto row = std::ranges::find(rows->rows, track, &TimelineRow::track_id);
        EXPECT_NE(row, rows->rows.end());
        const float x = origin.x + track_header_width + x_of_time(active_span(editor()), t);
        const float y = origin.y + timeline_ruler_height + row->top + row->height / 2;
        return QPoint(int(std::lround(x)), int(std::lround(y)));
    }
    // The centre of the element whose global id ends with `suffix` in the last frame.
    QPoint centre_of(std::string_view suffix) {
        const auto b = testing::dump_bounds(window().dump(), suffix);
        EXPECT_TRUE(b) << suffix;
        if (!b) return {};
        return QPoint(int((*b)[0] + (*b)[2] / 2), int((*b)[1] + (*b)[3] / 2));
    }
    // The centre of the accessible node with that role and name.
    QPoint centre_of(QAccessible::Role role, const char* name) {
        QAccessibleInterface* node = accessible(root(), role, QString::fromUtf8(name));
        EXPECT_TRUE(node) << name;
        if (!node) return {};
        return qt->mapFromGlobal(node->rect().center());
    }
    QAccessibleInterface* root() { return QAccessible::queryAccessibleInterface(qt); }

    // Where the pointer rests between steps, in every workspace: the empty middle of the top
    // bar, left of the workspace switch.
    QPoint rest() { return QPoint(300, 23); }

    void press(QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(qt, Qt::LeftButton, keys, at);
    }
    // Moves with the button held, in steps of 4 points, as a hand does.
    void drag_to(QPoint from, QPoint to) {
        const int steps = std::max(1, int(std::hypot(to.x() - from.x(), to.y() - from.y()) / 4));
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            QMouseEvent move(QEvent::MouseMove, QPointF(at), qt->mapToGlobal(QPointF(at)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(qt, &move);
        }
    }
    void release(QPoint at) { QTest::mouseRelease(qt, Qt::LeftButton, {}, at); }
    void click(QPoint at) {
        QTest::mouseClick(qt, Qt::LeftButton, {}, at);
        QTest::mouseMove(qt, rest());
        settle();
    }

    // The live window's pixels as Qt holds them for the screen. Qt's offscreen screen hands
    // out the window's size in device pixels from the top left, so at two device pixels a
    // point this is the top left quarter of the window.
    pui::Pixmap live_picture() {
        const QImage image = qt->screen()
                                 ->grabWindow(qt->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        pui::Pixmap out;
        out.width = std::uint32_t(image.width());
        out.height = std::uint32_t(image.height());
        out.bgra.resize(std::size_t(out.width) * out.height * 4);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(out.bgra.data() + std::size_t(y) * out.width * 4, image.constScanLine(y),
                        std::size_t(out.width) * 4);
        return out;
    }
    // The window's last frame drawn at its device pixel ratio against its golden
    // "desktop-<state>-<look>[@2x]"; the live pixels, kept by partial repaints, must equal it.
    void expect_picture(const std::string& state) {
        SCOPED_TRACE(state);
        ASSERT_EQ(window().scale_factor(), scale);
        const pui::Pixmap full = pui::render_scene(window().scene(), window().viewport_size(),
                                                   scale, pui::transparent_black());
        ASSERT_EQ(full.width, std::uint32_t(1100 * scale));
        const pui::Pixmap live = live_picture();
        ASSERT_EQ(live.width, 1100u);
        ASSERT_EQ(live.height, 700u);
        pui::Pixmap corner = live;
        for (std::uint32_t y = 0; y < live.height; ++y)
            std::memcpy(corner.bgra.data() + std::size_t(y) * live.width * 4,
                        full.bgra.data() + std::size_t(y) * full.width * 4,
                        std::size_t(live.width) * 4);
        EXPECT_TRUE(pui::matches_golden(live, corner)) << "the live pixels are not the frame";
        vantor_app::testing::expect_golden(
            full, "desktop-" + state + "-" + look + (scale == 2 ? "@2x" : ""));
    }

    // The accessible radio button of that name is checked, and so are none of the `others`.
    void expect_checked(const char* name, std::initializer_list<const char*> others) {
        QAccessibleInterface* on =
            accessible(root(), QAccessible::RadioButton, QString::fromUtf8(name));
        ASSERT_TRUE(on) << name;
        EXPECT_TRUE(on->state().checkable) << name;
        EXPECT_TRUE(on->state().checked) << name;
        for (const char* other : others) {
            QAccessibleInterface* off =
                accessible(root(), QAccessible::RadioButton, QString::fromUtf8(other));
            ASSERT_TRUE(off) << other;
            EXPECT_FALSE(off->state().checked) << other;
        }
    }
};

void walk(DesktopEditor& d) {
    const std::uint64_t v1 = (*d.sequence().video_tracks)[0]->id;
    const std::uint64_t v2 = (*d.sequence().video_tracks)[1]->id;
    QTest::mouseMove(d.qt, d.rest());
    d.settle();
    d.expect_picture("move-before");

    // The orange clip grabbed at 6.5 s and carried 1.96 s left: its start, at 3.04 s, snaps to
    // the blue clip's end at 3 s, and the snap line shows while the button is held.
    const QPoint grab = d.on_track(Time{13, 2}, v1);
    const QPoint drop = d.on_track(Time{454, 100}, v1);
    d.press(grab);
    d.drag_to(grab, drop);
    d.settle();
    EXPECT_TRUE(d.editor().pending_drag);
    EXPECT_EQ(d.clip(kSecond).start(), Time{3});
    d.expect_picture("move-during");
    d.release(drop);
    QTest::mouseMove(d.qt, d.rest());
    d.settle();
    EXPECT_FALSE(d.editor().pending_drag);
    EXPECT_EQ(d.clip(kSecond).start(), Time{3});
    EXPECT_EQ(d.clip(kSecond)->duration, Time{3});
    d.expect_picture("move-after");

    // Its end, now at 6 s, trimmed 1 s back; the playhead waits on its last frame.
    const QPoint edge = d.on_track(Time{6}, v1);
    const QPoint trimmed = d.on_track(Time{5}, v1);
    d.press(edge);
    d.drag_to(edge, trimmed);
    d.settle();
    d.expect_picture("trim-during");
    d.release(trimmed);
    QTest::mouseMove(d.qt, d.rest());
    d.settle();
    EXPECT_EQ(d.clip(kSecond).start(), Time{3});
    EXPECT_EQ(d.clip(kSecond)->duration, Time{2});
    EXPECT_EQ(d.tab().playhead, (Time{5} - Time{1, 25}));
    d.expect_picture("trim-after");

    // Ctrl+Z takes the trim back, Ctrl+Shift+Z gives it again.
    QTest::keyClick(d.qt, Qt::Key_Z, Qt::ControlModifier);
    d.settle();
    EXPECT_EQ(d.clip(kSecond)->duration, Time{3});
    QTest::keyClick(d.qt, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    d.settle();
    EXPECT_EQ(d.clip(kSecond)->duration, Time{2});

    // The title selected, the playhead on it at 2 s by a click on the ruler, and its picture
    // dragged 96 points right and 54 down on the monitor.
    d.click(d.on_track(Time{5, 2}, v2));
    const QPoint ruler = d.on_track(Time{2}, v2);
    d.click(QPoint(ruler.x(), int((*d.editor().timeline_bounds)->origin.y + 10)));
    EXPECT_EQ(d.tab().playhead, Time{2});
    const auto spec_before =
        document::read_title_spec(std::get<document::TitleSource>(d.clip(kTitle)->source).fields);
    d.expect_picture("viewer-before");
    const QPoint picture = d.centre_of("viewer");
    d.press(picture);
    d.drag_to(picture, picture + QPoint(96, 54));
    d.settle();
    EXPECT_TRUE(d.editor().pending_drag);
    d.expect_picture("viewer-during");
    d.release(picture + QPoint(96, 54));
    QTest::mouseMove(d.qt, d.rest());
    d.settle();
    const auto spec_after =
        document::read_title_spec(std::get<document::TitleSource>(d.clip(kTitle)->source).fields);
    EXPECT_GT(spec_after.x, spec_before.x);
    EXPECT_GT(spec_after.y, spec_before.y);
    d.expect_picture("viewer-after");

    // Each workspace by its segment, found by name; the bus marks the one chosen.
    const char* workspaces[] = {"Colour", "Sound", "Captions", "Edit"};
    const char* names[] = {"colour", "sound", "captions", "edit"};
    for (std::size_t i = 0; i < 4; ++i) {
        d.click(d.centre_of(QAccessible::RadioButton, workspaces[i]));
        EXPECT_EQ(std::size_t(d.editor().workspace), (i + 1) % 4);
        std::vector<const char*> others;
        for (const char* w : workspaces)
            if (w != workspaces[i]) others.push_back(w);
        d.expect_checked(workspaces[i], {others[0], others[1], others[2]});
        d.expect_picture(std::string("workspace-") + names[i]);
    }

    // The help column opens from its button and closes again.
    d.click(d.centre_of(QAccessible::Button, "Help"));
    EXPECT_TRUE(d.editor().help_shown);
    d.expect_picture("help");
    d.click(d.centre_of(QAccessible::Button, "Help"));
    EXPECT_FALSE(d.editor().help_shown);

    // A tool by its segment, and by its key from the timeline: the bus marks the chosen tool.
    d.click(d.centre_of(QAccessible::RadioButton, "Split"));
    EXPECT_EQ(d.editor().tool, EditorTool::Razor);
    d.expect_checked("Split", {"Select"});
    d.click(d.on_track(Time{15, 2}, v2));
    QTest::keyClick(d.qt, Qt::Key_V);
    d.settle();
    EXPECT_EQ(d.editor().tool, EditorTool::Select);
    d.expect_checked("Select", {"Split"});

    // Ctrl and the wheel over the timeline zoom in.
    const double zoom = d.tab().zoom;
    const QPoint over = d.on_track(Time{2}, v1);
    QWheelEvent wheel(QPointF(over), d.qt->mapToGlobal(QPointF(over)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(d.qt, &wheel);
    d.settle();
    EXPECT_GT(d.tab().zoom, zoom);

    // A media item joins the project; a double click on its card shows it in the source
    // monitor, and the monitor switch goes back to the timeline and to the source again. The
    // window is widened first: at 1100 points the monitor's row holds the switch in its menu.
    d.qt->resize(1500, 800);
    EditorContinuation("test step", std::nullopt, [](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        document::Project project = tab.project();
        document::MediaItem item;
        item.id = kTitle + 1;
        item.name = "Harbour.mov";
        item.kind = document::MediaKind::Video;
        item.duration = Time{10};
        document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
        project.timeline.next_id = kTitle + 2;
        EXPECT_TRUE(commit_edit(cx, tab, ui::AppText::step_import, std::move(project), {}));
    })(*d.app);
    d.settle();
    QTest::mouseDClick(d.qt, Qt::LeftButton, {}, d.centre_of(QAccessible::Button, "Harbour.mov"));
    d.settle();
    EXPECT_TRUE(d.tab().source_shown);
    d.expect_checked("Source", {"Timeline"});
    d.click(d.centre_of(QAccessible::RadioButton, "Timeline"));
    EXPECT_FALSE(d.tab().source_shown);
    d.expect_checked("Timeline", {"Source"});
    d.click(d.centre_of(QAccessible::RadioButton, "Source"));
    EXPECT_TRUE(d.tab().source_shown);
    d.expect_checked("Source", {"Timeline"});

    // The other tab, by its name: the bus marks it selected and the first not.
    d.click(d.centre_of(QAccessible::PageTab, "Second"));
    EXPECT_EQ(d.tab().name, "Second");
    QAccessibleInterface* second = accessible(d.root(), QAccessible::PageTab, "Second");
    QAccessibleInterface* first = accessible(d.root(), QAccessible::PageTab, "Aurora Trip");
    ASSERT_TRUE(second && first);
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(first->state().selected);
}

TEST(EditorDesktop, DragsSwitchesAndTheirPicturesAtOneAndTwoPixelsAPoint) {
    for (const float scale : {1.f, 2.f}) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            SCOPED_TRACE(std::to_string(int(scale)) + "x " +
                         (appearance == ui::Appearance::Dark ? "dark" : "light"));
            DesktopEditor d(scale, appearance);
            ASSERT_NE(d.qt, nullptr);
            ASSERT_EQ(d.qt->devicePixelRatio(), scale);
            walk(d);
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor
