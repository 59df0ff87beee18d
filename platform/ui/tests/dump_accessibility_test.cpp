// The element-tree dump carries each element's accessibility properties: its role, label and
// description, the states it sets and its value.

#include <gtest/gtest.h>

#include "base/json_write.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;

// An element writes just the properties it was given, so a reader of the dump can tell a state
// that is off from one that does not apply.
TEST(Dump, AccessibilityFieldsOfElements) {
    TestApp app;
    TestWindow window = open_tree(app, {300, 100}, [](Window&, App&) -> AnyElement {
        return div()
            .flex_row()
            .child(div().id("volume").w(px(100)).h(px(18)).role(Role::Slider).accessible_label("Volume").value_text(
                "-6.0 dB").numeric_value(-6))
            .child(div().id("section").w(px(50)).h(px(18)).role(Role::Button).accessible_label("Colour")
                       .accessible_description("Shows the colour settings").expanded(false))
            .child(div().id("tab").w(px(50)).h(px(18)).role(Role::Tab).selected(true).checked(false))
            .child(div().id("plain").w(px(50)).h(px(18)));
    });
    auto a11y = [&](std::string_view id) { return find_dump_node(window.dump(), id)->find("accessibility"); };
    // The number -6 is written as -6.0, apart from the text "-6.0 dB" meant for reading aloud or
    // showing.
    EXPECT_EQ(base::write_json(*a11y("volume")),
              R"({"role":"slider","label":"Volume","value_text":"-6.0 dB","value":-6.0})");
    // A state set to false is still written, here as "expanded":false; leaving the call out would
    // leave the key out.
    EXPECT_EQ(base::write_json(*a11y("section")),
              R"({"role":"button","label":"Colour","description":"Shows the colour settings","expanded":false})");
    EXPECT_EQ(base::write_json(*a11y("tab")), R"({"role":"tab","selected":true,"checked":false})");
    // An element that sets none of these has no accessibility object at all, rather than an empty
    // one.
    EXPECT_EQ(a11y("plain"), nullptr);
}

}  // namespace
}  // namespace platform::ui
