/*
 * Checks the layout of the search field by rendering it in a test window and reading bounds and
 * child counts from the window's dump. SearchView holds the flags that the field is built from;
 * the test changes them, notifies, lets the window settle and measures again. Positions are
 * expected relative to the neighbouring elements, so the checks do not depend on where the box
 * sits in the window.
 */
#include "shell/search_field.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;
namespace kit = platform::kit;

struct SearchView {
    std::optional<pui::Entity<kit::TextInputState>> input;
    bool empty = true;
    bool with_trailing = false;
    pui::AnyElement render(pui::Window& window, pui::Context<SearchView>& cx) {
        // Made on the first render, where a window is at hand, and kept so that later renders work
        // on the same input state.
        if (!input) input = kit::TextInputState::create(window, cx);
        std::optional<pui::AnyElement> trailing;
        if (with_trailing) trailing = pui::div().id("badge").w(pui::px(24)).h(pui::px(16));
        return pui::div().size_full().p(20).child(
            search_field(*input, "Search the guides and everything else in a very long placeholder",
                         empty, std::move(trailing), window, cx));
    }
};

// The values are used as left edge at 0, width at 2 and height at 3. A missing node records a
// failure and gives four zeros, so the test goes on without reading a null pointer.
std::array<float, 4> bounds(const pui::TestWindow& window, std::string_view id) {
    const base::JsonObject* node = pui::find_dump_node(window.dump(), id);
    EXPECT_NE(node, nullptr) << id;
    std::array<float, 4> b{};
    if (!node) return b;
    const auto& values = *node->find("bounds")->as_array();
    for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<float>(*values[i].as_double());
    return b;
}

// Gives 0 both for a node that is not there and for one without a list of children.
std::size_t children(const pui::TestWindow& window, std::string_view id) {
    const base::JsonObject* node = pui::find_dump_node(window.dump(), id);
    const base::JsonValue* list = node ? node->find("children") : nullptr;
    return list && list->as_array() ? list->as_array()->size() : 0;
}

TEST(SearchField, MeasuresAndChildren) {
    pui::TestApp test;
    pui::WindowOptions options;
    std::optional<pui::Entity<SearchView>> view;
    auto window = pui::open_test_window<SearchView>(test, options, [&](pui::Window&, pui::App& a) {
        // The entity is also kept outside the callback, because the test updates it later.
        view = a.new_entity<SearchView>([](pui::Context<SearchView>&) { return SearchView{}; });
        return *view;
    });
    window.settle();
    const std::string box_id = "search-field";
    const auto box = bounds(window, box_id);
    EXPECT_FLOAT_EQ(box[3], 32);
    const auto icon = bounds(window, box_id + "/search-field-icon");
    EXPECT_FLOAT_EQ(icon[0], box[0] + 1 + 10);  // border, then padding
    EXPECT_FLOAT_EQ(icon[2], 16);
    const auto input = bounds(window, box_id + "/search-field-input");
    EXPECT_FLOAT_EQ(input[0], icon[0] + icon[2] + 6);  // the gap
    // The 11 on the right mirrors the left side: 10 of padding and 1 of border.
    EXPECT_FLOAT_EQ(input[0] + input[2], box[0] + box[2] - 11);
    EXPECT_EQ(children(window, box_id), 2u);
    EXPECT_NE(
        pui::find_dump_node(window.dump(), box_id + "/search-field-input/search-field-placeholder"),
        nullptr);

    // A query hides the placeholder; a trailing element comes third, at the right end.
    test.app().update(*view, [](SearchView& v, pui::Context<SearchView>& cx) {
        v.empty = false;
        v.with_trailing = true;
        cx.notify();
    });
    window.settle();
    EXPECT_EQ(
        pui::find_dump_node(window.dump(), box_id + "/search-field-input/search-field-placeholder"),
        nullptr);
    EXPECT_EQ(children(window, box_id), 3u);
    const auto trailing = bounds(window, box_id + "/search-field-trailing");
    EXPECT_FLOAT_EQ(trailing[0] + trailing[2], box[0] + box[2] - 11);
    EXPECT_FLOAT_EQ(trailing[2], 24);
    const auto narrower = bounds(window, box_id + "/search-field-input");
    // The input gives up the room itself: its right edge moves left by 30, which is the badge's 24
    // and a gap of 6.
    EXPECT_FLOAT_EQ(narrower[0] + narrower[2] + 6, trailing[0]);
}

}  // namespace
}  // namespace shell
