#pragma once
// Component tests: a test app with the kit set up, a window whose kit Root holds a view that
// renders the tree the test builds, lookups in its dump, and the golden-image check.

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
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit::testing {

struct KitApp {
    ui::TestApp test{0, asset_source()};
    KitApp() { init(test.app()); }
    ui::App& app() { return test.app(); }
};

// The root view: build(Window&, App&) -> AnyElement every frame.
struct TreeView {
    ui::Fn<ui::AnyElement(ui::Window&, ui::App&)> build;
    ui::AnyElement render(ui::Window& window, ui::Context<TreeView>& cx) {
        return build(window, cx);
    }
};

// The window keeps the desktop's decorations unless it is to be frameless, so that no window
// chrome lies over the components under test.
inline ui::TestWindow open_tree(KitApp& kit, ui::Size size,
                                ui::Fn<ui::AnyElement(ui::Window&, ui::App&)> build,
                                bool frameless = false) {
    ui::WindowOptions options;
    options.size = size;
    options.transparent_title_bar = frameless;
    ui::TestWindow window =
        ui::open_test_window<Root>(kit.test, options, [&](ui::Window&, ui::App& a) {
            auto content = a.new_entity<TreeView>(
                [&](ui::Context<TreeView>&) { return TreeView{std::move(build)}; });
            return Root::create(ui::AnyView(content), a);
        });
    window.settle();
    return window;
}

// [x, y, w, h] of the element with that global id in the last frame; NaNs when absent.
inline std::array<float, 4> bounds_of(const ui::TestWindow& window, std::string_view id) {
    const base::JsonObject* node = ui::find_dump_node(window.dump(), id);
    if (!node) {
        ADD_FAILURE() << "no element " << id;
        return {NAN, NAN, NAN, NAN};
    }
    const base::JsonArray& b = *node->find("bounds")->as_array();
    return {float(*b[0].as_double()), float(*b[1].as_double()), float(*b[2].as_double()),
            float(*b[3].as_double())};
}

// Compares the window's last frame at a scale with tests/data/goldens/<name>.png; with
// LUMORA_UPDATE_GOLDENS set it writes the golden first.
inline void expect_golden(const ui::TestWindow& window, const std::string& name, float scale = 1) {
    const std::filesystem::path path =
        std::filesystem::path(LUMORA_TEST_DATA) / "goldens" / (name + ".png");
    ui::Pixmap pixels = window.render(scale);
    if (std::getenv("LUMORA_UPDATE_GOLDENS")) {
        ASSERT_TRUE(ui::write_png(pixels, path));
    }
    auto golden = ui::read_png(path);
    ASSERT_TRUE(golden) << golden.error();
    ui::PixmapDifference d = ui::compare(pixels, *golden, 2);
    EXPECT_TRUE(ui::matches_golden(pixels, *golden))
        << name << ": " << d.differing << " pixels differ, by up to " << int(d.largest);
}

}  // namespace platform::kit::testing
