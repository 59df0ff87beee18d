// The accessibility tree of a frame and its exposure through QAccessible on a live window.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui {
namespace {

// A button, a slider with its value, a tab list with two tabs, a radio group of two, a
// collapsed section and a disabled button.
struct Controls {
    // Made by the test from the window, so that the test can focus the slider later.
    FocusHandle slider_focus;
    // The tests address these children by position: 0 is the button, 1 the slider, 2 the tabs, 3
    // the radio group, 4 the section and 5 the disabled button. Inserting or reordering one shifts
    // those indexes.
    AnyElement render(Window&, Context<Controls>&) {
        auto tab = [](int i, std::string label, bool selected) {
            return div()
                .id(i)
                .w(px(60))
                .h(px(30))
                .role(Role::Tab)
                .accessible_label(std::move(label))
                .selected(selected);
        };
        // Ids 0 and 1 are used for the tabs as well; the parents, which have ids of their own,
        // differ.
        auto radio = [](int i, std::string label, bool selected) {
            return div()
                .id(i)
                .w(px(40))
                .h(px(20))
                .role(Role::RadioButton)
                .accessible_label(std::move(label))
                .selected(selected);
        };
        // Heights matter too: the button is 24 high, so the slider covers y from 24 to 42.
        return div()
            .size_full()
            .flex()
            .flex_col()
            .child(div()
                       .id("play")
                       .w(px(80))
                       .h(px(24))
                       .role(Role::Button)
                       .accessible_label("Play")
                       .accessible_description("Starts playback"))
            .child(div()
                       .id("track")
                       .w(px(200))
                       .h(px(18))
                       .track_focus(slider_focus)
                       .role(Role::Slider)
                       .accessible_label("Volume")
                       .value_text("-6.0 dB")
                       .numeric_value(-6))
            .child(div()
                       .id("tabs")
                       .flex()
                       .role(Role::TabList)
                       .child(tab(0, "Video", true))
                       .child(tab(1, "Audio", false)))
            .child(div()
                       .id("mode")
                       .flex()
                       .role(Role::RadioGroup)
                       .accessible_label("Mode")
                       .child(radio(0, "Fit", false))
                       .child(radio(1, "Fill", true)))
            .child(
                div().id("section").role(Role::Button).accessible_label("Colour").expanded(false))
            .child(div()
                       .id("save")
                       .w(px(60))
                       .h(px(20))
                       .role(Role::Button)
                       .accessible_label("Save")
                       .accessible_disabled());
    }
};

// The title doubles as the key for find_qt_window, so tests that show another view replace it.
WindowOptions options() {
    WindowOptions o;
    o.size = {400, 300};
    o.title = "Controls";
    return o;
}

// Checks the tree directly, without Qt's accessibility classes: nesting, bounds, and the focus
// before and after it moves.
TEST(Accessibility, FrameTreeNestsNodesAndFollowsFocus) {
    TestApp app;
    FocusHandle focus;
    auto window = open_test_window<Controls>(app, options(), [&](Window& w, App& a) {
        // The handle comes from the window, which exists only once the builder runs, so it is
        // copied out for the test.
        focus = w.keyed_focus_handle("slider");
        return a.new_entity<Controls>([&](Context<Controls>&) { return Controls{focus}; });
    });
    window.draw();
    const auto tree = window.window().accessibility_tree();
    // An assertion rather than an expectation, because the lines below index into the roots.
    ASSERT_EQ(tree->roots().size(), 6u);
    const auto& nodes = tree->nodes();
    const AccessibilityNode& tabs = nodes[tree->roots()[2]];
    EXPECT_EQ(tabs.props.role, Role::TabList);
    // Children are indexes into the same node list, not nodes, hence the lookups through `nodes`.
    ASSERT_EQ(tabs.children.size(), 2u);
    EXPECT_EQ(nodes[tabs.children[1]].props.label, "Audio");
    EXPECT_EQ(nodes[tabs.children[1]].parent, tree->roots()[2]);
    const AccessibilityNode& slider = nodes[tree->roots()[1]];
    // The y of 24 is the height of the button above it in the column.
    EXPECT_EQ(slider.bounds, (Bounds{{0, 24}, {200, 18}}));
    // Checked first, so that the later result shows a change.
    EXPECT_FALSE(slider.focused);

    window.window().focus(focus);
    window.draw();
    // Focus shows only in the tree of a newly drawn frame. The index from the old tree still fits,
    // as the view's content is the same.
    EXPECT_TRUE(window.window().accessibility_tree()->nodes()[tree->roots()[1]].focused);
}

// Returns null when no visible top-level window has the title.
QWindow* find_qt_window(const QString& title) {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == title && w->isVisible()) return w;
    }
    return nullptr;
}

// Walks the whole Controls view through the interfaces that assistive technology would use, on a
// real Qt window.
TEST(Accessibility, QAccessibleExposesRolesNamesStatesAndValues) {
    // Qt keeps references to argc and argv for as long as the application object lives and may
    // change them, so they are static and the name is a writable array.
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    // Kept outside the builder so that the slider's focus handle can be read from the view later
    // on.
    Entity<Controls> controls;
    auto handle = app.open_window<Controls>(options(), [&](Window& w, App& a) {
        controls = a.new_entity<Controls>(
            [&](Context<Controls>&) { return Controls{w.keyed_focus_handle("slider")}; });
        return controls;
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    // Frames are drawn from the event loop here, so the test lets it run until the first one
    // exists, for 2 seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = find_qt_window("Controls");
    ASSERT_NE(qt, nullptr);

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qt);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), "Controls");
    // The same six roots as in the frame's own tree, now as children of the window.
    ASSERT_EQ(root->childCount(), 6);

    QAccessibleInterface* button = root->child(0);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Play");
    EXPECT_EQ(button->text(QAccessible::Description), "Starts playback");
    // Pointers are compared, so this holds only if a node is given the same interface on each
    // request.
    EXPECT_EQ(button->parent(), root);
    EXPECT_EQ(root->indexOfChild(button), 0);
    EXPECT_EQ(button->rect().size(), QSize(80, 24));
    // Accessible rectangles are in screen coordinates, so the window's origin is mapped before
    // comparing.
    EXPECT_EQ(button->rect().topLeft(), qt->mapToGlobal(QPoint(0, 0)));

    QAccessibleInterface* slider = root->child(1);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), "Volume");
    // The text shown for the value and the number behind it are separate: value_text gives "-6.0
    // dB" here, numeric_value gives -6 below.
    EXPECT_EQ(slider->text(QAccessible::Value), "-6.0 dB");
    EXPECT_TRUE(slider->state().focusable);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), -6.0);
    // A node without a numeric value must not claim to offer one.
    EXPECT_EQ(button->valueInterface(), nullptr);

    QAccessibleInterface* tabs = root->child(2);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    ASSERT_EQ(tabs->childCount(), 2);
    EXPECT_EQ(tabs->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(tabs->child(0)->text(QAccessible::Name), "Video");
    EXPECT_TRUE(tabs->child(0)->state().selected);
    EXPECT_FALSE(tabs->child(1)->state().selected);
    EXPECT_EQ(tabs->child(1)->parent(), tabs);
    // The child is requested a second time, so parent and index must agree across separate
    // lookups.
    EXPECT_EQ(tabs->indexOfChild(tabs->child(1)), 1);

    QAccessibleInterface* group = root->child(3);
    // A radio group has the general grouping role in Qt, and its buttons carry the more exact one.
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Mode");
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(1)->role(), QAccessible::RadioButton);
    EXPECT_EQ(group->child(1)->text(QAccessible::Name), "Fill");
    // The chosen radio button reports itself through the selected state, just as a tab does.
    EXPECT_TRUE(group->child(1)->state().selected);

    QAccessibleInterface* section = root->child(4);
    // expanded(false) says two things: that the section can open, and that it is closed now.
    EXPECT_TRUE(section->state().expandable);
    EXPECT_FALSE(section->state().expanded);

    // What cannot be used says so: the AT-SPI bridge then leaves out "enabled" and "sensitive".
    EXPECT_FALSE(button->state().disabled);
    EXPECT_TRUE(root->child(5)->state().disabled);

    const QPoint inside = qt->mapToGlobal(QPoint(10, 30));
    // The point (10, 30) lies below the button, which ends at 24, and above the slider's lower
    // edge at 42.
    EXPECT_EQ(root->childAt(inside.x(), inside.y()), slider);

    // The focus follows the window's.
    const std::uint64_t before = window->frame_number();
    window->focus(app.read(controls).slider_focus);
    // The frame number was read before the focus moved, so a frame drawn right after the call is
    // not missed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > before; }, 2000));
    // The interface obtained before the change is asked again, so it has to report the current
    // frame and not the one it was made in.
    EXPECT_TRUE(slider->state().focused);
    EXPECT_EQ(root->focusChild(), slider);

    window->remove();
    app.update([](App&) {});
}

// One node, with a value or without.
struct Meter {
    // Starts false, so the first frame shows the node without a value; the test then flips it.
    bool valued = false;
    AnyElement render(Window&, Context<Meter>&) {
        Div node = div().id("meter").w(px(60)).h(px(10)).accessible_label("Level");
        // The builder call takes the Div by move, so the result is assigned back to it.
        if (valued) node = std::move(node).numeric_value(0.5);
        return div().size_full().child(std::move(node));
    }
};

// Assistive technology keeps what an object offers: a node that gains a value is a new object.
TEST(Accessibility, ANodeThatGainsAValueIsANewInterfaceWithIt) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    Entity<Meter> meter;
    WindowOptions o = options();
    // A title of its own keeps the lookup from finding a Controls window.
    o.title = "Meter";
    auto handle = app.open_window<Meter>(o, [&](Window&, App& a) {
        meter = a.new_entity<Meter>([](Context<Meter>&) { return Meter{}; });
        return meter;
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(find_qt_window("Meter"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1);
    // The id is remembered instead of the pointer, because the old interface may be gone after the
    // change and its address used again.
    const QAccessible::Id before = QAccessible::uniqueId(root->child(0));
    EXPECT_EQ(root->child(0)->valueInterface(), nullptr);

    const std::uint64_t frame = window->frame_number();
    app.update(meter, [](Meter& m, Context<Meter>& cx) {
        m.valued = true;
        // Tells the app that the view changed; the wait below counts on the frame this leads to.
        cx.notify();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > frame; }, 2000));
    // The child has to be fetched again: the interface seen before the change is not the one that
    // has the value.
    QAccessibleInterface* after = root->child(0);
    EXPECT_NE(QAccessible::uniqueId(after), before);
    ASSERT_NE(after->valueInterface(), nullptr);
    EXPECT_EQ(after->valueInterface()->currentValue().toDouble(), 0.5);
    // Looked up once more with no frame in between, so the replacement must happen once and not on
    // each request.
    EXPECT_EQ(QAccessible::uniqueId(root->child(0)), QAccessible::uniqueId(after))
        << "kept while it keeps its value";

    window->remove();
    app.update([](App&) {});
}

// A message shown as an alert, when there is one.
struct Alerts {
    // Empty means that no alert is shown.
    std::string message;
    AnyElement render(Window&, Context<Alerts>&) {
        // With an empty message the child is left out altogether, so the frame has no alert node
        // rather than one with an empty label.
        return div().size_full().when(!message.empty(), [&](Div d) {
            return std::move(d).child(
                div().id("toast").w(px(200)).h(px(40)).role(Role::Alert).accessible_label(message));
        });
    }
};

// The alerts a frame announces: those whose message the frame before did not show.
TEST(Accessibility, AnAlertIsAnnouncedOnceWhenItAppears) {
    // Runs on the test window, where a frame is drawn only when the test asks, so each step
    // compares exactly two known frames.
    TestApp app;
    Entity<Alerts> alerts;
    auto window = open_test_window<Alerts>(app, options(), [&](Window&, App& a) {
        alerts = a.new_entity<Alerts>([&](Context<Alerts>&) { return Alerts{}; });
        return alerts;
    });
    // Null for the first call, so an alert in the very first frame counts as new.
    std::shared_ptr<const AccessibilityTree> before;
    // Shows a message, draws one frame and returns the labels of the alerts that are new against
    // the frame of the previous call.
    auto announced = [&](std::string message) {
        app.app().update(alerts, [&](Alerts& s, Context<Alerts>& cx) {
            s.message = std::move(message);
            cx.notify();
        });
        window.draw();
        const auto tree = window.window().accessibility_tree();
        std::vector<std::string> told;
        for (std::size_t i : tree->new_alerts(before.get())) told.push_back(tree->nodes()[i].props.label);
        // Replaced only after the comparison; setting it earlier would compare the tree with
        // itself.
        before = tree;
        return told;
    };
    using Told = std::vector<std::string>;
    EXPECT_EQ(announced("Saved"), Told{"Saved"});
    EXPECT_EQ(announced("Saved"), Told{}) << "a frame that still shows it";
    // The node keeps its id "toast" and only its text changes, so this shows that alerts are told
    // apart by message and not by node.
    EXPECT_EQ(announced("Exported"), Told{"Exported"});
    // Removing the alert announces nothing, and leaves a frame without it for the next step to
    // compare with.
    EXPECT_EQ(announced(""), Told{});
    EXPECT_EQ(announced("Exported"), Told{"Exported"}) << "shown again after it went";
}

// On the desktop's accessibility bridge an alert is an alert message named by its text.
TEST(Accessibility, QAccessibleShowsAnAlertAsAnAlertMessage) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    WindowOptions o = options();
    o.title = "Alerts";
    auto handle = app.open_window<Alerts>(o, [&](Window&, App& a) {
        // The message is there from the first frame, so no update is needed before looking at the
        // tree.
        return a.new_entity<Alerts>([&](Context<Alerts>&) { return Alerts{"Saved"}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(find_qt_window("Alerts"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 1);
    // Role and name are checked on the node itself; the label set from the message becomes the
    // accessible name.
    EXPECT_EQ(root->child(0)->role(), QAccessible::AlertMessage);
    EXPECT_EQ(root->child(0)->text(QAccessible::Name), "Saved");

    window->remove();
    app.update([](App&) {});
}

// Texts painted in nodes and outside them: one that fits, one shortened behind "…", one clipped
// by its box, two lines of a wrapped text and a heading outside every node.
struct Texts {
    // The heading is a plain text and no node, so the accessible children are 0 "fits", 1 "short",
    // 2 "clipped" and 3 "note". The text size of 13 set here is the one the test measures with.
    AnyElement render(Window&, Context<Texts>&) {
        // Sets the label only; the painted text is added separately by each use. A later w()
        // replaces the width of 200.
        auto button = [](const char* id, std::string label) {
            return div().id(id).w(px(200)).h(px(24)).role(Role::Button).accessible_label(label);
        };
        return div()
            .size_full()
            .flex()
            .flex_col()
            .text_size(13)
            .child("Heading")
            .child(button("fits", "Open").child("Open"))
            .child(button("short", "Project settings")
                       .w(px(60))
                       .child(div().min_w(px(0)).truncate().child("Project settings")))
            .child(button("clipped", "Export").w(px(20)).overflow_hidden().whitespace_nowrap().child(
                "Export"))
            .child(div()
                       .id("note")
                       .w(px(60))
                       .role(Role::Generic)
                       .accessible_label("Note")
                       .child("one two three"));
    }
};

// The widths of `text`'s characters whose rectangles are not empty, and how many are empty.
std::pair<int, int> shown_width(QAccessibleTextInterface* text, int from, int to) {
    QRect all;
    int hidden = 0;
    for (int i = from; i < to; ++i) {
        const QRect r = text->characterRect(i);
        if (r.isNull()) ++hidden;
        // An empty rectangle leaves the union as it is. For wrapped text the union spans the
        // lines, so its width is that of the widest extent and not the sum of the characters.
        all |= r;
    }
    return {all.width(), hidden};
}

// Compares the character rectangles with widths measured independently by Qt, for text that fits,
// is shortened, is clipped and is wrapped.
TEST(Accessibility, QAccessibleTextGivesPaintedTextsWhereEachCharacterIsShown) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    WindowOptions o = options();
    o.title = "Texts";
    auto handle = app.open_window<Texts>(o, [&](Window&, App& a) {
        return a.new_entity<Texts>([&](Context<Texts>&) { return Texts{}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = find_qt_window("Texts");
    ASSERT_NE(qt, nullptr);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qt);
    ASSERT_NE(root, nullptr);
    // Four and not five: the heading belongs to no node.
    ASSERT_EQ(root->childCount(), 4);

    // Has to describe the same font as the window's text, or the expected widths mean nothing; 13
    // pixels matches the view's text size.
    QFont font({QStringLiteral("Inter"), QStringLiteral("sans-serif")});
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    auto needs = [&](const char* text) { return metrics.horizontalAdvance(QString(text)); };

    // Outside every node: the window's text.
    ASSERT_NE(root->textInterface(), nullptr);
    EXPECT_EQ(root->textInterface()->text(0, root->textInterface()->characterCount()), "Heading");

    QAccessibleTextInterface* fits = root->child(0)->textInterface();
    ASSERT_NE(fits, nullptr);
    ASSERT_EQ(fits->characterCount(), 4);
    EXPECT_EQ(fits->text(0, 4), "Open");
    auto [fits_width, fits_hidden] = shown_width(fits, 0, 4);
    EXPECT_EQ(fits_hidden, 0);
    // The rectangles are in whole pixels while the font's advance is fractional, hence the
    // tolerance of 2.
    EXPECT_NEAR(fits_width, needs("Open"), 2);
    EXPECT_TRUE(root->child(0)->rect().contains(fits->characterRect(0)));
    // Set to -1 so that values left untouched by the call would fail the checks.
    int start = -1, end = -1;
    // Asked at character 1, yet the range covers the whole word, since its format does not change:
    // 0 up to, not including, 4.
    const QString attributes = fits->attributes(1, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    // Points are 1/72 inch and pixels 1/96, so 13 px is 13 * 72 / 96 = 9.75 pt.
    EXPECT_TRUE(attributes.contains("font-size:9.75pt;")) << attributes.toStdString();
    EXPECT_TRUE(attributes.contains("font-weight:400;")) << attributes.toStdString();
    EXPECT_TRUE(attributes.contains("font-family:")) << attributes.toStdString();

    // Shortened: the whole text, its tail without rectangles.
    QAccessibleTextInterface* shortened = root->child(1)->textInterface();
    ASSERT_NE(shortened, nullptr);
    EXPECT_EQ(shortened->text(0, shortened->characterCount()), "Project settings");
    EXPECT_FALSE(shortened->characterRect(0).isNull());
    // "Project settings" has 16 characters, so 15 is the last one, which is cut off.
    EXPECT_TRUE(shortened->characterRect(15).isNull());
    auto [short_width, short_hidden] = shown_width(shortened, 0, 16);
    EXPECT_GT(short_hidden, 0);
    // The visible part has to stay within the 60 px button.
    EXPECT_LE(short_width, 60);

    // Clipped by its 20 px box: what lies outside has no rectangle, the rest is cut at the box.
    QAccessibleTextInterface* clipped = root->child(2)->textInterface();
    ASSERT_NE(clipped, nullptr);
    auto [clipped_width, clipped_hidden] = shown_width(clipped, 0, 6);
    EXPECT_GT(clipped_hidden, 0);
    EXPECT_LE(clipped_width, 20);
    // Guards the test itself: if the word fitted in 20 px, nothing would be clipped.
    EXPECT_GT(needs("Export"), 20);

    // Wrapped in 60 px: every word shown, on more than one line.
    QAccessibleTextInterface* note = root->child(3)->textInterface();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(0, note->characterCount()), "one two three");
    // This is the extent over all lines together, so no line may be wider than the box.
    EXPECT_LE(shown_width(note, 0, 13).first, 60);
    for (int i = 0; i < 13; ++i) {
        // Characters 3 and 7 are the spaces in "one two three"; a space where the line breaks may
        // have no rectangle, so they are not checked.
        if (i != 3 && i != 7) {
            EXPECT_FALSE(note->characterRect(i).isNull()) << i;
        }
    }
    // The last letter sits lower than the first, which proves that the text really wrapped.
    EXPECT_GT(note->characterRect(12).top(), note->characterRect(0).top());

    window->remove();
    app.update([](App&) {});
}

// Controls paints no text and only sets labels. The button is named "Play" and still has no
// characters, so a label does not count as text.
TEST(Accessibility, EveryNodeHasATextInterfaceEmptyWithoutText) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    auto handle = app.open_window<Controls>(options(), [&](Window& w, App& a) {
        return a.new_entity<Controls>(
            [&](Context<Controls>&) { return Controls{w.keyed_focus_handle("slider")}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(find_qt_window("Controls"));
    ASSERT_NE(root, nullptr);
    QAccessibleInterface* button = root->child(0);
    ASSERT_NE(button->textInterface(), nullptr);
    EXPECT_EQ(button->textInterface()->characterCount(), 0);
    // Index 0 is already past the end of an empty text; the answer has to be an empty rectangle.
    EXPECT_TRUE(button->textInterface()->characterRect(0).isNull());

    window->remove();
    app.update([](App&) {});
}

}  // namespace
}  // namespace platform::ui
