/*
 * Sets an application's menu bar and reads it back, checking that the caller gets copies of its
 * own and that a new bar replaces the old one. The sample bar holds each of the four kinds of
 * entry used here, and the tests reach them by position, so its order is part of what they expect.
 * Actions with a payload show that a copy carries the value along and not just the type.
 */
#include "platform/kit/menus.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_app.hpp"

namespace platform::kit {
namespace {

namespace shell {
LUMORA_ACTIONS(shell, Quit, About)
}  // namespace shell

// An action with a payload, as a menu item of the appearance submenu carries it.
struct SetAppearance final : ui::ActionOf<SetAppearance> {
    static constexpr std::string_view action_name = "shell::SetAppearance";
    explicit SetAppearance(int appearance = 0) : appearance(appearance) {}
    int appearance;
    // Equality looks at the payload, so the copy test can tell Dark, which carries 2, from Light,
    // which carries 1, although both are the same type of action.
    friend bool operator==(const SetAppearance& a, const SetAppearance& b) {
        return a.appearance == b.appearance;
    }
};
LUMORA_REGISTER_ACTION(SetAppearance)

std::vector<Menu> sample_bar() {
    std::vector<MenuItem> appearance;
    appearance.push_back(MenuAction{"Light", std::make_unique<SetAppearance>(1), true});
    appearance.push_back(MenuAction{"Dark", std::make_unique<SetAppearance>(2)});
    std::vector<MenuItem> app_items;
    app_items.push_back(MenuAction{"About", std::make_unique<shell::About>()});
    app_items.push_back(SystemMenu{"Services"});
    app_items.push_back(Submenu{"Appearance", std::move(appearance)});
    app_items.push_back(MenuSeparator{});
    app_items.push_back(MenuAction{"Quit", std::make_unique<shell::Quit>()});
    std::vector<Menu> bar;
    // The five entries are found by index in the copy test: About at 0, Services at 1, Appearance
    // at 2, the separator at 3 and Quit at 4.
    bar.push_back(Menu{"Lumora", std::move(app_items)});
    return bar;
}

TEST(AppMenus, NoneUntilSet) {
    ui::TestApp test;
    // Asking before a bar was set gives an empty list and is no error.
    EXPECT_TRUE(menus(test.app()).empty());
}

TEST(AppMenus, CopiesAreOwnedAndKeepEveryEntry) {
    ui::TestApp test;
    ui::App& app = test.app();
    set_menus(app, sample_bar());
    std::vector<Menu> copy = menus(app);
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].title, "Lumora");
    const auto& items = copy[0].items;
    ASSERT_EQ(items.size(), 5u);
    // std::get throws if the entry is of another kind, so these lines check the kind as well as
    // the text.
    EXPECT_EQ(std::get<MenuAction>(items[0].entry).label, "About");
    EXPECT_EQ(std::get<SystemMenu>(items[1].entry).title, "Services");
    const auto& submenu = std::get<Submenu>(items[2].entry);
    ASSERT_EQ(submenu.items.size(), 2u);
    const auto& dark = std::get<MenuAction>(submenu.items[1].entry);
    EXPECT_TRUE(dark.action->equals(SetAppearance(2)));
    EXPECT_FALSE(dark.action->equals(SetAppearance(1)));
    EXPECT_TRUE(std::get<MenuAction>(submenu.items[0].entry).checked);
    EXPECT_TRUE(std::holds_alternative<MenuSeparator>(items[3].entry));

    // Changing a copy leaves the application's bar as it was.
    std::get<MenuAction>(copy[0].items[0].entry).label = "Changed";
    // Emptying the copy's action leaves the next call to menus with an action that is still set,
    // so the application's bar does not depend on what a caller does to its copy.
    std::get<MenuAction>(copy[0].items[0].entry).action.reset();
    EXPECT_EQ(std::get<MenuAction>(menus(app)[0].items[0].entry).label, "About");
    EXPECT_NE(std::get<MenuAction>(menus(app)[0].items[0].entry).action, nullptr);
}

TEST(AppMenus, EachSetReplacesTheWholeBar) {
    ui::TestApp test;
    ui::App& app = test.app();
    set_menus(app, sample_bar());
    std::vector<Menu> edit;
    // A menu without items is kept as an entry of the bar.
    edit.push_back(Menu{"Edit", {}});
    edit.push_back(Menu{"View", {}});
    set_menus(app, std::move(edit));
    auto bar = menus(app);
    // Two menus and not three: the sample bar is gone, since setting does not append.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].title, "Edit");
    EXPECT_EQ(bar[1].title, "View");
}

}  // namespace
}  // namespace platform::kit
