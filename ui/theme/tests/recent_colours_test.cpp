#include "ui/theme/recent_colours.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_app.hpp"

namespace ui {
namespace {

TEST(RecentColours, WithoutAStoreOrItsOperationsTheSlotsAreEmptyAndASaveGoesNowhere) {
    platform::ui::TestApp test;
    RecentColours colours;
    colours[0] = std::array<std::uint8_t, 3>{1, 2, 3};
    for (const bool installed : {false, true}) {
        if (installed) test.app().set_global(RecentColorsStore{});
        save_recent_colours(colours, test.app());
        EXPECT_EQ(load_recent_colours(test.app()), RecentColours{}) << installed;
    }
}

}  // namespace
}  // namespace ui
