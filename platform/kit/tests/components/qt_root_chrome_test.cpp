// The window chrome of a kit Root in real Qt windows on the offscreen platform: frameless
// windows draw the window controls and resize edges, LUMORA_SSD=1 keeps the desktop's
// decorations and draws none.

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <memory>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {
namespace {

struct Blank {
    ui::AnyElement render(ui::Window&, ui::Context<Blank>&) { return ui::div().size_full(); }
};

// Whether the first frame of a new window with a kit Root has the chrome's controls and edges.
std::pair<bool, bool> chrome_of_new_window(ui::App& app) {
    ui::WindowOptions options;
    options.size = {320, 200};
    auto handle = app.open_window<Root>(options, [](ui::Window& w, ui::App& a) {
        w.set_dump_enabled(true);
        auto blank = a.new_entity<Blank>([](ui::Context<Blank>&) { return Blank{}; });
        return Root::create(ui::AnyView(blank), a);
    });
    EXPECT_TRUE(handle);
    if (!handle) return {false, false};
    ui::Window* window = app.find_window(handle->id());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    const bool controls = ui::find_dump_node(window->dump(), "kit-root/window-controls/close");
    const bool edges = ui::find_dump_node(window->dump(), "kit-root/resize-edges");
    app.close_window(handle->id());
    return {controls, edges};
}

TEST(QtRootChrome, FramelessWindowsDrawTheChromeAndNoneUnderServerDecorations) {
    static int argc = 1;
    static char name[] = "platform_kit_tests";
    static char* argv[] = {name, nullptr};
    ui::Application app(std::make_unique<ui::QtPlatform>(argc, argv), asset_source());
    init(app);
    unsetenv("LUMORA_SSD");
    EXPECT_EQ(chrome_of_new_window(app), std::make_pair(true, true));
    setenv("LUMORA_SSD", "1", 1);
    EXPECT_EQ(chrome_of_new_window(app), std::make_pair(false, false));
    unsetenv("LUMORA_SSD");
}

}  // namespace
}  // namespace platform::kit
