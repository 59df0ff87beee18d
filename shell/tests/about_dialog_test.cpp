/*
 * Opens the about dialog over a blank window and checks that exactly one dialog is up, which texts
 * it draws, how wide it is and how it is named to assistive technology.
 */
#include "shell/settings/about_dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kit/components/root.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "widget_window.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
namespace wt = ui::widgets::testing;

TEST(AboutDialog, ShowsTheLogoNameAndVersionOnTheDialogLayerNamedAsItsMenuItem) {
    // The identity comes first, as the name and version expected below belong to it.
    set_app(lumora_identity());
    wt::WidgetApp widgets;
    auto window = wt::open_tree(widgets, {760, 540}, [](pui::Window&, pui::App&) {
        return pui::AnyElement(pui::div().size_full());
    });
    open_about_dialog(window.window(), widgets.app());
    window.settle();
    EXPECT_EQ(platform::kit::Root::read(window.window(), widgets.app()).dialog_count(), 1u);
    const auto texts = wt::drawn_texts(window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Lumora"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Version 1.2.1"), texts.end());
    // Element 2 of the bounds is the width. The constant is an upper limit, so a narrower dialog
    // passes too.
    EXPECT_LE(wt::bounds_of(window, "about-dialog")[2], kAboutDialogWidth);
    const base::JsonObject* dialog = wt::find_node(window.dump(), "kit-dialog");
    EXPECT_EQ(pui::dump_accessible_text(dialog, "role"), "dialog");
    EXPECT_EQ(pui::dump_accessible_text(dialog, "label"), "About Lumora");
}

}  // namespace
}  // namespace shell::settings
