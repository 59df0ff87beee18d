/*
 * Checks how the user's choice of appearance and the desktop's light or dark setting combine into
 * the kit's theme mode. The tests set up a fresh app, change the choice or report a desktop
 * setting, and then read the mode back from the Theme global or the theme colours.
 */
#include "ui/theme/appearance.hpp"

#include <gtest/gtest.h>

#include "platform/kit/theme.hpp"
#include "platform/ui/test_app.hpp"
#include "ui/theme/colours.hpp"

namespace ui {
namespace {

using platform::kit::Theme;
using System = platform::ui::Appearance;

TEST(Appearance, TheChoiceAndTheDesktopSetTheKitMode) {
    // A fixed choice ignores the desktop, so its rows expect no later refresh. With System, a
    // refresh is due only when the mode flips: Dark then Light starts dark, ends light and counts
    // one, while Dark then Dark counts none. The last row sends an unknown byte through the same
    // path.
    const struct {
        Appearance choice;
        System system_at_choice;
        System system_later;
        bool dark_at_choice;
        bool dark_later;
        int refreshes_later;  // theme notifications on the later desktop change
    } cases[] = {
        {Appearance::Light, System::Dark, System::Dark, false, false, 0},
        {Appearance::Light, System::Light, System::Dark, false, false, 0},
        {Appearance::Dark, System::Light, System::Light, true, true, 0},
        {Appearance::System, System::Dark, System::Dark, true, true, 0},
        {Appearance::System, System::Dark, System::Light, true, false, 1},
        {Appearance::System, System::Light, System::Dark, false, true, 1},
        {appearance_from_byte(7), System::Dark, System::Light, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.choice) * 100 + int(c.system_at_choice) * 10 + int(c.system_later));
        platform::ui::TestApp test;
        platform::ui::App& app = test.app();
        test.platform().set_appearance(c.system_at_choice);
        set_appearance(c.choice, app);
        EXPECT_EQ(app.global<AppearanceSetting>().appearance, c.choice);
        EXPECT_EQ(Theme::global(app).is_dark(), c.dark_at_choice);
        EXPECT_EQ(theme_colours(app).dark, c.dark_at_choice);
        // Finishes the work of the first switch before the observer is added, so that the count
        // covers the later desktop change alone.
        test.run_until_parked();

        int refreshes = 0;
        auto subscription = app.observe_global<Theme>([&](platform::ui::App&) { ++refreshes; });
        test.platform().set_appearance(c.system_later);
        follow_system_appearance(c.system_later, app);
        test.run_until_parked();
        EXPECT_EQ(Theme::global(app).is_dark(), c.dark_later);
        EXPECT_EQ(refreshes, c.refreshes_later);
    }
}

TEST(Appearance, ChoosingSystemAgainFollowsTheDesktopAtOnce) {
    platform::ui::TestApp test;
    platform::ui::App& app = test.app();
    test.platform().set_appearance(System::Dark);
    set_appearance(Appearance::Light, app);
    EXPECT_FALSE(Theme::global(app).is_dark());
    // No desktop change is reported here, so the switch itself has to read the platform's current
    // setting.
    set_appearance(Appearance::System, app);
    EXPECT_TRUE(Theme::global(app).is_dark());
}

TEST(Appearance, WithoutAChoiceTheDesktopRules) {
    platform::ui::TestApp test;
    // The platform's own appearance is left as it was, so the dark mode has to come from the
    // argument.
    follow_system_appearance(System::Dark, test.app());
    EXPECT_TRUE(Theme::global(test.app()).is_dark());
    // Compares addresses: the dark table itself is expected, not a copy with equal colours.
    EXPECT_EQ(&theme_colours(test.app()), &dark_theme_colours());
}

TEST(Appearance, PreferenceBytesAboveTwoCountAsSystem) {
    EXPECT_EQ(appearance_from_byte(0), Appearance::System);
    EXPECT_EQ(appearance_from_byte(1), Appearance::Light);
    EXPECT_EQ(appearance_from_byte(2), Appearance::Dark);
    // 3 is the first value past the known ones and 255 the largest a byte can hold.
    for (int byte : {3, 7, 128, 255})
        EXPECT_EQ(appearance_from_byte(std::uint8_t(byte)), Appearance::System) << byte;
}

}  // namespace
}  // namespace ui
