#pragma once
// A window whose root view renders whatever tree the test builds, and lookups in its dump.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui::testing {

// The root view: build(Window&, App&) -> AnyElement every frame.
struct TreeView {
    Fn<AnyElement(Window&, App&)> build;
    AnyElement render(Window& window, Context<TreeView>& cx) { return build(window, cx); }
};

inline TestWindow open_tree(TestApp& app, Size size, Fn<AnyElement(Window&, App&)> build) {
    WindowOptions options;
    options.size = size;
    TestWindow window = open_test_window<TreeView>(app, options, [&](Window&, App& a) {
        return a.new_entity<TreeView>([&](Context<TreeView>&) { return TreeView{std::move(build)}; });
    });
    window.draw();
    return window;
}

// [x, y, w, h] of the element with that global id; NaNs when absent.
inline std::array<double, 4> bounds_of(const TestWindow& window, std::string_view id) {
    const base::JsonObject* node = find_dump_node(window.dump(), id);
    if (!node) {
        ADD_FAILURE() << "no element " << id;
        return {NAN, NAN, NAN, NAN};
    }
    const base::JsonArray& b = *node->find("bounds")->as_array();
    return {*b[0].as_double(), *b[1].as_double(), *b[2].as_double(), *b[3].as_double()};
}

}  // namespace platform::ui::testing
