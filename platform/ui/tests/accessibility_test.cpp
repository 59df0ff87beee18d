// The accessibility tree of a frame and its exposure through QAccessible on a live window.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui {
namespace {

// A button, a slider with its value, a tab list with two tabs and a radio group of two.
struct Controls {
    FocusHandle slider_focus;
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
        auto radio = [](int i, std::string label, bool selected) {
            return div()
                .id(i)
                .w(px(40))
                .h(px(20))
                .role(Role::RadioButton)
                .accessible_label(std::move(label))
                .selected(selected);
        };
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
                div().id("section").role(Role::Button).accessible_label("Colour").expanded(false));
    }
};

WindowOptions options() {
    WindowOptions o;
    o.size = {400, 300};
    o.title = "Controls";
    return o;
}

TEST(Accessibility, FrameTreeNestsNodesAndFollowsFocus) {
    TestApp app;
    FocusHandle focus;
    auto window = open_test_window<Controls>(app, options(), [&](Window& w, App& a) {
        focus = w.keyed_focus_handle("slider");
        return a.new_entity<Controls>([&](Context<Controls>&) { return Controls{focus}; });
    });
    window.draw();
    const auto tree = window.window().accessibility_tree();
    ASSERT_EQ(tree->roots().size(), 5u);
    const auto& nodes = tree->nodes();
    const AccessibilityNode& tabs = nodes[tree->roots()[2]];
    EXPECT_EQ(tabs.props.role, Role::TabList);
    ASSERT_EQ(tabs.children.size(), 2u);
    EXPECT_EQ(nodes[tabs.children[1]].props.label, "Audio");
    EXPECT_EQ(nodes[tabs.children[1]].parent, tree->roots()[2]);
    const AccessibilityNode& slider = nodes[tree->roots()[1]];
    EXPECT_EQ(slider.bounds, (Bounds{{0, 24}, {200, 18}}));
    EXPECT_FALSE(slider.focused);

    window.window().focus(focus);
    window.draw();
    EXPECT_TRUE(window.window().accessibility_tree()->nodes()[tree->roots()[1]].focused);
}

QWindow* find_qt_window(const QString& title) {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == title && w->isVisible()) return w;
    }
    return nullptr;
}

TEST(Accessibility, QAccessibleExposesRolesNamesStatesAndValues) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    Entity<Controls> controls;
    auto handle = app.open_window<Controls>(options(), [&](Window& w, App& a) {
        controls = a.new_entity<Controls>(
            [&](Context<Controls>&) { return Controls{w.keyed_focus_handle("slider")}; });
        return controls;
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = find_qt_window("Controls");
    ASSERT_NE(qt, nullptr);

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qt);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), "Controls");
    ASSERT_EQ(root->childCount(), 5);

    QAccessibleInterface* button = root->child(0);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Play");
    EXPECT_EQ(button->text(QAccessible::Description), "Starts playback");
    EXPECT_EQ(button->parent(), root);
    EXPECT_EQ(root->indexOfChild(button), 0);
    EXPECT_EQ(button->rect().size(), QSize(80, 24));
    EXPECT_EQ(button->rect().topLeft(), qt->mapToGlobal(QPoint(0, 0)));

    QAccessibleInterface* slider = root->child(1);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), "Volume");
    EXPECT_EQ(slider->text(QAccessible::Value), "-6.0 dB");
    EXPECT_TRUE(slider->state().focusable);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), -6.0);
    EXPECT_EQ(button->valueInterface(), nullptr);

    QAccessibleInterface* tabs = root->child(2);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    ASSERT_EQ(tabs->childCount(), 2);
    EXPECT_EQ(tabs->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(tabs->child(0)->text(QAccessible::Name), "Video");
    EXPECT_TRUE(tabs->child(0)->state().selected);
    EXPECT_FALSE(tabs->child(1)->state().selected);
    EXPECT_EQ(tabs->child(1)->parent(), tabs);
    EXPECT_EQ(tabs->indexOfChild(tabs->child(1)), 1);

    QAccessibleInterface* group = root->child(3);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Mode");
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(1)->role(), QAccessible::RadioButton);
    EXPECT_EQ(group->child(1)->text(QAccessible::Name), "Fill");
    EXPECT_TRUE(group->child(1)->state().selected);

    QAccessibleInterface* section = root->child(4);
    EXPECT_TRUE(section->state().expandable);
    EXPECT_FALSE(section->state().expanded);

    const QPoint inside = qt->mapToGlobal(QPoint(10, 30));
    EXPECT_EQ(root->childAt(inside.x(), inside.y()), slider);

    // The focus follows the window's.
    const std::uint64_t before = window->frame_number();
    window->focus(app.read(controls).slider_focus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > before; }, 2000));
    EXPECT_TRUE(slider->state().focused);
    EXPECT_EQ(root->focusChild(), slider);

    window->remove();
    app.update([](App&) {});
}

}  // namespace
}  // namespace platform::ui
