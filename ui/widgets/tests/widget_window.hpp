#pragma once
// Widget tests: an application with the kit and the program's themes, a window whose kit Root
// holds a view that renders the tree the test builds, lookups in its dump and golden pictures.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/overrides.hpp"

namespace ui::widgets::testing {

namespace pui = platform::ui;

struct WidgetApp {
    pui::TestApp test{0, std::make_unique<AppAssets>(platform::kit::asset_source())};
    explicit WidgetApp(bool dark = false) {
        platform::kit::init(test.app());
        EXPECT_TRUE(install_program_themes(test.app()));
        set_appearance(dark ? Appearance::Dark : Appearance::Light, test.app());
    }
    pui::App& app() { return test.app(); }
};

// The root view: build(Window&, App&) -> AnyElement every frame.
struct TreeView {
    pui::Fn<pui::AnyElement(pui::Window&, pui::App&)> build;
    pui::AnyElement render(pui::Window& window, pui::Context<TreeView>& cx) {
        return build(window, cx);
    }
};

inline pui::TestWindow open_tree(WidgetApp& widgets, pui::Size size,
                                 pui::Fn<pui::AnyElement(pui::Window&, pui::App&)> build,
                                 bool settle = true) {
    pui::WindowOptions options;
    options.size = size;
    options.transparent_title_bar = false;  // the desktop's decorations: no window controls
    pui::TestWindow window = pui::open_test_window<platform::kit::Root>(
        widgets.test, options, [&](pui::Window&, pui::App& a) {
            auto content = a.new_entity<TreeView>(
                [&](pui::Context<TreeView>&) { return TreeView{std::move(build)}; });
            return platform::kit::Root::create(pui::AnyView(content), a);
        });
    if (settle) window.settle();
    return window;
}

// The dump node whose global id ends with `id` ("…/slider/track"), depth first.
const base::JsonObject* find_node(const base::JsonValue& dump, std::string_view id);

// [x, y, w, h] of the element whose global id ends with `id`; NaNs when absent.
std::array<float, 4> bounds_of(const pui::TestWindow& window, std::string_view id);
// The centre of that element; aborts the test when it is absent.
pui::Point centre_of(const pui::TestWindow& window, std::string_view id);
// A left click at the centre of that element.
inline void click(pui::TestWindow& window, std::string_view id) {
    window.simulate_click(centre_of(window, id));
}
bool has_node(const pui::TestWindow& window, std::string_view id);
// The texts drawn in the last frame, in paint order.
std::vector<std::string> drawn_texts(const pui::TestWindow& window);

// Compares the window's last frame at a scale with tests/data/goldens/<name>.png; with
// LUMORA_UPDATE_GOLDENS set it writes the golden first.
void expect_golden(const pui::TestWindow& window, const std::string& name, float scale = 1);

}  // namespace ui::widgets::testing
